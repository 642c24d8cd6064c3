/*
 * Two buttons export every profile to an exchange file and import profiles from one. Export posts
 * the current row, asks for a path and writes the exchange form of the table atomically. Import is
 * offered only once SetTableWriter gives a writer. It reads at most the size limit plus one byte,
 * parses the profiles and asks whether to replace or merge. It then posts the current row, hands
 * table, profiles, mode and writer to the import routine, and refreshes the model even when
 * writing failed. Files come from a replaceable chooser; by default the dialogs reopen in the
 * folder of the last chosen file.
 */
#include "profiles/widgets/profile_exchange_buttons.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

#include "profiles/atomic_file.h"
#include "profiles/profile_exchange.h"
#include "profiles/profile_file_error.h"
#include "profiles/profile_transfer.h"
#include "profiles/widgets/memdata_model.h"
#include "shell/widgets/message_boxes.h"

namespace quorvane {

namespace {

// Shared by the save and the open dialog.
const QString kFilter = QStringLiteral("Quorvane-Profile (*.json);;Alle Dateien (*)");
// An exchange file holds profiles, not pictures: a larger one is not read.
constexpr qint64 kMaxExchangeFileSize = 64 * 1024 * 1024;

// Replace all, merge, or nothing; nothing is the default, so a stray Enter changes no profile.
std::optional<TImportMode> AskImportMode(QWidget* parent, int count) {
  // NoButton, so the box offers only the three buttons added below.
  QMessageBox box(QMessageBox::Question, QStringLiteral("Profile importieren"),
                  QStringLiteral("Die Datei enthält %1 Profile. Sollen sie alle Profile ersetzen oder die "
                                 "vorhandenen ergänzen (gleiche Titel werden ersetzt)?")
                      .arg(count),
                  QMessageBox::NoButton, parent);
  QPushButton* replace = box.addButton(QStringLiteral("Alle ersetzen"), QMessageBox::DestructiveRole);
  QPushButton* merge = box.addButton(QStringLiteral("Ergänzen"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
  // Enter and Esc both land on "Abbrechen"; anything but the two other buttons yields nullopt.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == replace) return TImportMode::Replace;
  if (box.clickedButton() == merge) return TImportMode::Merge;
  return std::nullopt;
}

}  // namespace

TProfileExchangeButtons::TProfileExchangeButtons(TMemDataModel& model, QWidget* parent)
    : QWidget(parent), model_(model), lastFolder_(QDir::homePath()) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* importButton = new QPushButton(QStringLiteral("Profile i&mportieren…"), this);
  importButton->setObjectName(QStringLiteral("ImportProfilesButton"));
  importButton->setToolTip(
      QStringLiteral("Übernimmt Profile aus einer Datei, die ein anderer Arbeitsplatz exportiert hat"));
  // Stays disabled until SetTableWriter supplies a writer.
  importButton->setEnabled(false);
  connect(importButton, &QPushButton::clicked, this, &TProfileExchangeButtons::ImportProfiles);
  importButton_ = importButton;
  auto* exportButton = new QPushButton(QStringLiteral("Profile exp&ortieren…"), this);
  exportButton->setObjectName(QStringLiteral("ExportProfilesButton"));
  exportButton->setToolTip(QStringLiteral("Schreibt alle Profile mit ihren Scanner-Einstellungen in eine Datei"));
  connect(exportButton, &QPushButton::clicked, this, &TProfileExchangeButtons::ExportProfiles);
  layout->addWidget(importButton);
  layout->addWidget(exportButton);
}

void TProfileExchangeButtons::SetTableWriter(std::function<void()> writeTable) {
  writeTable_ = std::move(writeTable);
  // An empty function disables import again.
  importButton_->setEnabled(static_cast<bool>(writeTable_));
}

QString TProfileExchangeButtons::ChooseFile(bool forSaving) {
  // A supplied chooser replaces both dialogs, and lastFolder_ is then left untouched.
  if (chooseFile_) return chooseFile_(forSaving);
  const QString file =
      forSaving ? QFileDialog::getSaveFileName(this, QStringLiteral("Profile exportieren"),
                                               lastFolder_ + QStringLiteral("/quorvane-profile.json"), kFilter)
                : QFileDialog::getOpenFileName(this, QStringLiteral("Profile importieren"), lastFolder_, kFilter);
  // A cancelled dialog returns an empty name and keeps the remembered folder.
  if (!file.isEmpty()) lastFolder_ = QFileInfo(file).absolutePath();
  return file;
}

void TProfileExchangeButtons::ExportProfiles() {
  // Posting before reading model_.Table() puts the current row's unposted changes into the export.
  model_.Post();
  const QString file = ChooseFile(true);
  if (file.isEmpty()) return;
  try {
    // Only TProfileWriteError is turned into a message; any other exception leaves this method.
    WriteFileAtomically(file, WriteProfileExchange(::quorvane::ExportedProfiles(model_.Table())));
  } catch (const TProfileWriteError& error) {
    ShowMessageBox(this, QStringLiteral("Die Profile wurden nicht exportiert: ") + QString::fromUtf8(error.what()));
  }
}

void TProfileExchangeButtons::ImportProfiles() {
  // Guards a direct call while the button is disabled.
  if (!writeTable_) return;
  const QString file = ChooseFile(false);
  if (file.isEmpty()) return;
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly)) {
    ShowMessageBox(this, QStringLiteral("Die Datei \"%1\" lässt sich nicht öffnen: %2").arg(file, input.errorString()));
    return;
  }
  // Reading one byte past the limit tells an oversized file apart without reading all of it: a
  // file of exactly 64 MiB yields 67,108,864 bytes and passes, and any larger file yields
  // 67,108,865 and is refused.
  const QByteArray bytes = input.read(kMaxExchangeFileSize + 1);
  std::vector<TExchangedProfile> profiles;
  try {
    // Thrown into the same handler, so a too-large file and an unreadable one get the same message
    // and leave the profiles unchanged.
    if (bytes.size() > kMaxExchangeFileSize) throw TProfileExchangeError("zu groß für eine Profildatei");
    profiles = ReadProfileExchange(bytes);
  } catch (const TProfileExchangeError& error) {
    ShowMessageBox(this, QStringLiteral("Die Datei \"%1\" wird nicht übernommen, die Profile bleiben unverändert.\n%2")
                             .arg(file, QString::fromUtf8(error.what())));
    return;
  }
  const std::optional<TImportMode> mode = AskImportMode(this, static_cast<int>(profiles.size()));
  if (!mode) return;
  // Posting only after the user chose a mode means a cancelled import posts nothing.
  model_.Post();
  try {
    ::quorvane::ImportProfiles(model_.Table(), profiles, *mode, writeTable_);
  } catch (const TProfileWriteError& error) {
    ShowMessageBox(this, QStringLiteral("Die Profile wurden nicht gespeichert: ") + QString::fromUtf8(error.what()));
  }
  // Runs after a failed write too, so the views show the table as the import left it.
  model_.Refresh();
}

}  // namespace quorvane
