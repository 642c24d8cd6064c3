#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QPalette>

#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <optional>

#include "shell/client_routines.h"
#include "app/form_placement.h"
#include "shell/log.h"
#include "shell/widgets/message_boxes.h"
#include "app/update_check.h"
#include "profiles/profile_store.h"
#include "profiles/new_profile.h"
#include "profiles/widgets/gear_picture.h"
#include "profiles/widgets/memdata_model.h"
#include "profiles/widgets/profile_editor.h"
#include "profiles/widgets/tile_board.h"
#include "profiles/widgets/windows_color.h"
#include "scan/barcodes/page_code_reader.h"
#include "scan/job/scan_job.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/scan_view.h"

namespace quorvane {
namespace {

const QString kCaption = QStringLiteral("Quorvane 3.7");
constexpr int kProfileGroup = 0;
constexpr int kSettingsGroup = 1;
constexpr int kScanTimerMs = 25;
constexpr int kUpdateTimerMs = 10000;
constexpr int kMinThumbnail = 60;
constexpr int kMaxThumbnail = 600;

}  // namespace

TMainWindow::TMainWindow(TProfileStore& dm, QWidget* parent)
    : QMainWindow(parent),
      profiles_(dm),
      scannerUi_(this),
      scannerList_(scannerUi_),
      memDataModel_(new TMemDataModel(dm.MemData, this)),
      updateCheck_(new TUpdateCheck(ReadUpdateServerUrl(), this)) {
  setObjectName(QStringLiteral("MainFm"));
  setWindowTitle(kCaption);
  resize(859, 742);

  addProfileAction_ = new QAction(QStringLiteral("Neuer Vantel Button"), this);
  addProfileAction_->setObjectName(QStringLiteral("AddProfileAction"));
  connect(addProfileAction_, &QAction::triggered, this, [this] { RunGuarded([this] { AddProfile(); }); });
  fullScreenAction_ = new QAction(QStringLiteral("Vollbild"), this);
  fullScreenAction_->setObjectName(QStringLiteral("FullScreenAction"));
  fullScreenAction_->setShortcut(QKeySequence(Qt::Key_F11));
  fullScreenAction_->setShortcutContext(Qt::ApplicationShortcut);
  connect(fullScreenAction_, &QAction::triggered, this, &TMainWindow::ToggleFullScreen);
  addAction(fullScreenAction_);

  tileBoard_ = new TTileBoard(kCaption, this);
  tileBoard_->setObjectName(QStringLiteral("TileBoard"));
  connect(tileBoard_, &TTileBoard::CloseRequested, this, &QWidget::close);
  setCentralWidget(tileBoard_);

  scanView_ = new TScanView(pages_, this);
  scanView_->hide();
  profileEditor_ = new TProfileEditor(*memDataModel_, this);
  profileEditor_->hide();
  profileEditor_->SetAddAction(addProfileAction_);
  connect(profileEditor_, &TProfileEditor::ScannerSettingsRequested, this,
          [this] { RunGuarded([this] { CaptureScannerSettings(); }); });
  connect(profileEditor_->ScannerComboBox(), &QComboBox::activated, this,
          [this](int index) { scannerList_.SetCurrentIndex(index); });

  settingsTile_ = tileBoard_->AddTile(kSettingsGroup);
  settingsTile_->setObjectName(QStringLiteral("SettingsTile"));
  settingsTile_->SetPicture(GearPicture(320, Qt::white));
  settingsTile_->SetColor(palette().color(QPalette::Highlight));
  settingsTile_->SetDetailCaption(QStringLiteral("Einstellungen"));
  settingsTile_->SetDetailPage(profileEditor_);
  settingsTile_->OnActivateDetail = [this](TTileItem&) { memDataModel_->Refresh(); };
  settingsTile_->OnDeactivateDetail = [this](TTileItem& tile) {
    return LeaveProfileEditor(tile);
  };

  scanTimer_.setSingleShot(true);
  scanTimer_.setInterval(kScanTimerMs);
  connect(&scanTimer_, &QTimer::timeout, this, &TMainWindow::RunScanJob);
  updateTimer_.setSingleShot(true);
  updateTimer_.setInterval(kUpdateTimerMs);
  connect(&updateTimer_, &QTimer::timeout, this, &TMainWindow::CheckForUpdate);
}

TMainWindow::~TMainWindow() { StoreWindowState(); }

bool TMainWindow::Initialize() {
  backup_ = ReadBackupSettings(GetProgramFolder() + QStringLiteral("/Vantel.ini"));
  job_ = std::make_unique<TScanJob>(profiles_, pages_, *this, backup_, [this] { return scannerList_.Source(); });
  if (!IsBarcodePluginAvailable()) {
    ShowMessageBox(nullptr, QStringLiteral("This application requires the barcode plugin"));
    return false;
  }
  return true;
}

void TMainWindow::setVisible(bool visible) {
  // The first show runs PrepareFirstShow before the window appears, so a restored
  // placement is the first thing the user sees.
  if (visible && !shown_) {
    shown_ = true;
    PrepareFirstShow();
  }
  QMainWindow::setVisible(visible);
}

void TMainWindow::PrepareFirstShow() {
  RebuildTiles();
  connect(&profiles_.MemData, &TMemData::AfterDelete, this, &TMainWindow::ProfileDeleted, Qt::UniqueConnection);
  RestoreFormPlacement(*this);
  setWindowTitle(kCaption);
  FillScannerComboBox();
  // Once per start: the timer stops itself when it fires.
  updateTimer_.start();
}

void TMainWindow::FillScannerComboBox() {
  scannerList_.FillScannerList();
  QComboBox* combo = profileEditor_->ScannerComboBox();
  const QSignalBlocker quiet(combo);
  combo->clear();
  combo->addItems(scannerList_.Items());
  combo->setCurrentIndex(scannerList_.CurrentIndex());
}

void TMainWindow::closeEvent(QCloseEvent* event) { ConfirmClose(event); }

void TMainWindow::ConfirmClose(QCloseEvent* event) {
  bool left = false;
  if (!RunGuarded([this, &left] { left = tileBoard_->DeactivateDetail(); }) || !left) {
    event->ignore();
    return;
  }
  SetLastScanner(scannerList_.CurrentText());
  updateCheck_->Abort();
  event->accept();
}

void TMainWindow::StoreWindowState() {
  if (shown_) StoreFormPlacement(*this);
}

void TMainWindow::ToggleFullScreen() {
  if (isMaximized()) {
    showNormal();
  } else {
    showMaximized();
  }
}

void TMainWindow::RebuildTiles() {
  tileBoard_->RemoveGroupTiles(kProfileGroup);
  TMemData& table = profiles_.MemData;
  for (table.First(); !table.Eof(); table.Next()) {
    TTileItem* tile = tileBoard_->AddTile(kProfileGroup);
    tile->SetTag(profiles_.MemDataID.AsInteger());
    tile->SetDetailCaption(profiles_.MemDataTitel.AsString());
    tile->setText(profiles_.MemDataTitel.AsString());
    tile->SetColor(profiles_.MemDataVantelColor.IsNull() ? QColor() : FromWindowsColor(profiles_.MemDataVantelColor.AsInteger()));
    tile->SetDetailPage(scanView_);
    tile->OnActivateDetail = [this](TTileItem& item) { StartScanJob(item); };
    tile->OnDeactivateDetail = [this](TTileItem& item) { return MayLeaveScanView(item); };
  }
  table.First();
  memDataModel_->Refresh();
}

void TMainWindow::ProfileDeleted() { RebuildTiles(); }

void TMainWindow::AddProfile() {
  InsertNewProfile(profiles_.MemData);
  RebuildTiles();
}

void TMainWindow::StartScanJob(TTileItem& tile) {
  ShowStatus(QStringLiteral("Neuer Scan Auftrag, ") + tile.DetailCaption());
  if (!profiles_.MemData.Locate(tile.Tag())) return;
  scanTimer_.start();
  scanView_->SetThumbnailSize(std::clamp(profiles_.MemDataPreviewSize.AsInteger(), kMinThumbnail, kMaxThumbnail));
}

bool TMainWindow::MayLeaveScanView(TTileItem&) {
  scanTimer_.stop();
  return !ScanInProgress();
}

bool TMainWindow::LeaveProfileEditor(TTileItem&) {
  return RunGuarded([this] {
    if (!profiles_.MemData.Modified()) return;
    profiles_.MemData.Post();
    WriteLogMsg(QStringLiteral("Modified - ") + profiles_.MemDataTitel.AsString());
    RebuildTiles();
  });
}

void TMainWindow::RunScanJob() {
  scanTimer_.stop();
  RunGuarded([this] { job_->RunScanJob(); });
  // The job closes its page itself; after an error it may still be open.
  if (!ScanInProgress()) tileBoard_->DeactivateDetail();
  scanView_->SyncPages();
}

bool TMainWindow::ScanInProgress() const { return job_ && job_->ScanInProgress(); }

void TMainWindow::CheckForUpdate() {
  updateTimer_.stop();
  updateCheck_->CheckForUpdate();
}

void TMainWindow::CaptureScannerSettings() {
  const QVariant stored = profiles_.MemData.Value(pfSettings);
  const std::optional<QByteArray> block =
      scannerList_.CaptureScannerSettings(stored.isValid() ? std::optional<QByteArray>(stored.toByteArray()) : std::nullopt);
  if (!block) return;
  memDataModel_->SetFieldValue(pfSettings, *block);
  memDataModel_->Post();
}

bool TMainWindow::RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowMessageBox(this, QString::fromUtf8(error.what()));
  }
  return false;
}

void TMainWindow::ShowStatus(const QString& text) {
  scanView_->SetStatusText(text);
  ProcessMessages();
}

void TMainWindow::ShowMessage(const QString& text) {
  scanView_->SyncPages();
  ShowMessageBox(this, text);
}

void TMainWindow::ProcessMessages() {
  scanView_->SyncPages();
  QCoreApplication::processEvents();
}

void TMainWindow::SetBusyCursor(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

TFileNameAnswer TMainWindow::AskFileNameDialog(const QString& fileName, bool showCustomerNumber) {
  scanView_->SyncPages();
  if (!fileNameDlg_) return {};
  return fileNameDlg_->Ask(fileName, showCustomerNumber);
}

void TMainWindow::PageListChanged() { scanView_->SyncPages(); }

void TMainWindow::JobClosed() { tileBoard_->DeactivateDetail(); }

}  // namespace quorvane
