/*
 * Keeps extra options per profile ID in a small line-based UTF-8 file in the data folder. Each
 * read parses the whole file into a map by ID. Each change reads every entry, alters one ID and
 * rewrites the whole file atomically, so the other profiles' entries survive. When the file does
 * not exist yet, options kept by older versions in the settings store are written to the file and
 * then deleted from the store. An unreadable file reads as no options, but changes to it are
 * refused.
 */
#include "profiles/profile_options.h"

#include <QFile>
#include <QStringList>

#include <map>
#include <optional>

#include "shell/client_routines.h"
#include "shell/settings_store.h"
#include "shell/log.h"
#include "profiles/atomic_file.h"
#include "profiles/profile_file_error.h"

namespace quorvane {

namespace {

using TOptionsById = std::map<int, TProfileOptions>;

// Where older versions kept the options, one group per profile ID.
const QString kStoreGroup = QStringLiteral("Profiles");

QString OptionsFileName() { return DataFolder() + QStringLiteral("/Vantel.opt"); }

QString SwitchText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Trimming first means "" and "  " both become the default list.
TProfileOptions Normalised(TProfileOptions options) {
  options.OcrLanguages = options.OcrLanguages.trimmed();
  if (options.OcrLanguages.isEmpty()) options.OcrLanguages = kDefaultOcrLanguages;
  return options;
}

// Unknown keys are ignored. A switch is on only for the exact text "1", so "true" reads as off. A
// key repeated under one ID takes its last value.
void SetOption(TProfileOptions& options, const QString& key, const QString& value) {
  if (key == QLatin1String("Ocr")) options.Ocr = value == QLatin1String("1");
  if (key == QLatin1String("OcrLanguages")) options.OcrLanguages = value;
  if (key == QLatin1String("AutoRotate")) options.AutoRotate = value == QLatin1String("1");
  if (key == QLatin1String("Deskew")) options.Deskew = value == QLatin1String("1");
  if (key == QLatin1String("PdfA")) options.PdfA = value == QLatin1String("1");
}

// "[ID]" starts a profile's lines, "Name=Wert" follows; anything else is skipped.
TOptionsById ParseOptions(const QString& text) {
  TOptionsById all;
  TProfileOptions* current = nullptr;
  for (const QString& rawLine : text.split(u'\n')) {
    const QString line = rawLine.trimmed();
    // A header that is not an integer, such as "[abc]", clears current, so the lines after it are
    // skipped up to the next valid header. A repeated ID keeps filling the same entry.
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      bool ok = false;
      const int id = line.mid(1, line.size() - 2).trimmed().toInt(&ok);
      current = ok ? &all[id] : nullptr;
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    // equals > 0 skips lines without a key, such as "=1". The comment line at the top sets nothing
    // unless its text before '=' is a known key.
    if (current && equals > 0) SetOption(*current, line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
  }
  // Done after parsing, so an entry without an OcrLanguages line keeps the struct default and one
  // with an empty value gets the default.
  for (auto& [id, options] : all) options = Normalised(options);
  return all;
}

QByteArray FormatOptions(const TOptionsById& all) {
  QString text = QStringLiteral("; Optionen der Profile aus Vantel.dat, je Profilnummer\n");
  // std::map runs in ascending ID order, so the file lists profiles sorted by ID whatever order
  // they changed in.
  for (const auto& [id, options] : all) {
    text += QStringLiteral("\n[%1]\nOcr=%2\nOcrLanguages=%3\nAutoRotate=%4\nDeskew=%5\nPdfA=%6\n")
                .arg(id)
                .arg(SwitchText(options.Ocr), options.OcrLanguages, SwitchText(options.AutoRotate),
                     SwitchText(options.Deskew), SwitchText(options.PdfA));
  }
  return text.toUtf8();
}

void WriteAll(const TOptionsById& all) {
  const QString path = OptionsFileName();
  try {
    WriteFileAtomically(path, FormatOptions(all));
  } catch (const TProfileWriteError& error) {
    // The low-level reason goes only to the log; the caller gets a German message naming the file.
    WriteLogMsg(QStringLiteral("Profile options could not be saved - %1").arg(QString::fromUtf8(error.what())));
    throw TProfileWriteError(
        QStringLiteral("Die Optionen der Profile konnten nicht in \u201e%1\u201c gespeichert werden.")
            .arg(path)
            .toStdString());
  }
}

TOptionsById ReadStore() {
  TOptionsById all;
  for (const QString& group : StoredSettingGroups(kStoreGroup)) {
    bool ok = false;
    const int id = group.toInt(&ok);
    if (!ok) continue;
    TProfileOptions& options = all[id];
    // PdfA is not read from the store, so moved options start with it off.
    for (const char* key : {"Ocr", "OcrLanguages", "AutoRotate", "Deskew"}) {
      const QString name = QString::fromLatin1(key);
      SetOption(options, name, ReadStoredSetting(kStoreGroup + u'/' + group, name).trimmed());
    }
    options = Normalised(options);
  }
  return all;
}

// The options older versions kept in the settings store, shared by every
// data folder: the first data folder without a file of its own takes them.
TOptionsById MoveFromStore() {
  const TOptionsById all = ReadStore();
  if (all.empty()) return all;
  try {
    WriteAll(all);
  } catch (const TProfileWriteError&) {
    return all;  // they stay in the store for the next try
  }
  DeleteStoredSettingGroup(kStoreGroup);
  WriteLogMsg(QStringLiteral("Profile options moved from the settings store to %1").arg(OptionsFileName()));
  return all;
}

// nullopt when the file is there but cannot be read.
std::optional<TOptionsById> ReadAll() {
  QFile file(OptionsFileName());
  // Only a missing file consults the old store; an existing empty file parses to no options.
  if (!file.exists()) return MoveFromStore();
  if (!file.open(QIODevice::ReadOnly)) {
    WriteLogMsg(QStringLiteral("Profile options could not be read - %1: %2").arg(file.fileName(), file.errorString()));
    return std::nullopt;
  }
  return ParseOptions(QString::fromUtf8(file.readAll()));
}

// What a change starts from: the other profiles' options must not be lost.
TOptionsById ReadAllForChange() {
  std::optional<TOptionsById> all = ReadAll();
  if (!all) {
    throw TProfileWriteError(
        QStringLiteral("Die Optionen der Profile in \u201e%1\u201c k\u00f6nnen nicht gelesen werden; sie bleiben, wie "
                       "sie sind.")
            .arg(OptionsFileName())
            .toStdString());
  }
  return *std::move(all);
}

}  // namespace

TProfileOptions ReadProfileOptions(int profileId) {
  // An unreadable file gives all options off here rather than an error; only changes refuse it.
  const TOptionsById all = ReadAll().value_or(TOptionsById{});
  const auto found = all.find(profileId);
  return found == all.end() ? TProfileOptions{} : found->second;
}

void WriteProfileOptions(int profileId, const TProfileOptions& options) {
  TOptionsById all = ReadAllForChange();
  all[profileId] = Normalised(options);
  WriteAll(all);
}

void ResetProfileOptions(int profileId) {
  TOptionsById all = ReadAllForChange();
  // An ID without an entry writes nothing, although reading may already have moved options from
  // the store.
  if (all.erase(profileId) > 0) WriteAll(all);
}

}  // namespace quorvane
