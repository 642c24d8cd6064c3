#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QPalette>

#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <optional>

#include "shell/client_routines.h"
#include "app/form_placement.h"
#include "shell/log.h"
#include "shell/widgets/message_boxes.h"
#include "app/update_check.h"
#include "profiles/data_module.h"
#include "profiles/new_profile.h"
#include "profiles/widgets/gear_picture.h"
#include "profiles/widgets/memdata_model.h"
#include "profiles/widgets/profile_editor.h"
#include "profiles/widgets/tile_board.h"
#include "profiles/widgets/windows_color.h"
#include "scan/barcodes/page_code_reader.h"
#include "scan/job/scan_job.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/scan_view.h"

namespace quorvane {
namespace {

const QString kCaption = QStringLiteral("Quorvane 3.7");
constexpr int kProfileGroup = 0;
constexpr int kSettingsGroup = 1;
constexpr int kScanTimerMs = 25;
constexpr int kUpdateTimerMs = 10000;
constexpr int kScannerListPollMs = 50;
constexpr int kMinThumbnail = 60;
constexpr int kMaxThumbnail = 600;

}  // namespace

TMainFm::TMainFm(TDM& dm, QWidget* parent)
    : QMainWindow(parent),
      dm_(dm),
      scannerUi_(this),
      scannerList_(scannerUi_),
      memDataModel_(new TMemDataModel(dm.MemData, this)),
      updateCheck_(new TUpdateCheck(ReadUpdateServerUrl(), this)) {
  setObjectName(QStringLiteral("MainFm"));
  setWindowTitle(kCaption);
  resize(859, 742);

  acAddVantelButton_ = new QAction(QStringLiteral("Neuer Vantel Button"), this);
  acAddVantelButton_->setObjectName(QStringLiteral("acAddVantelButton"));
  connect(acAddVantelButton_, &QAction::triggered, this, [this] { RunGuarded([this] { acAddVantelButtonExecute(); }); });
  acFullScreen_ = new QAction(QStringLiteral("Vollbild"), this);
  acFullScreen_->setObjectName(QStringLiteral("acFullScreen"));
  acFullScreen_->setShortcut(QKeySequence(Qt::Key_F11));
  acFullScreen_->setShortcutContext(Qt::ApplicationShortcut);
  connect(acFullScreen_, &QAction::triggered, this, &TMainFm::acFullScreenExecute);
  addAction(acFullScreen_);

  dxTileControl_ = new TTileBoard(kCaption, this);
  dxTileControl_->setObjectName(QStringLiteral("dxTileControl"));
  connect(dxTileControl_, &TTileBoard::CloseRequested, this, &QWidget::close);
  setCentralWidget(dxTileControl_);

  panel1_ = new TScanView(pages_, this);
  panel1_->hide();
  connect(panel1_, &TScanView::CancelRequested, this, [this] {
    if (job_) job_->CancelScan();
  });
  propertiePanel_ = new TProfileEditor(*memDataModel_, this);
  propertiePanel_->hide();
  propertiePanel_->SetAddAction(acAddVantelButton_);
  connect(propertiePanel_, &TProfileEditor::ScannerSettingsRequested, this,
          [this] { RunGuarded([this] { CaptureScannerSettings(); }); });
  connect(propertiePanel_->ScannerComboBox(), &QComboBox::activated, this,
          [this](int index) { scannerList_.SetCurrentIndex(index); });

  dxTileControl1Item2_ = dxTileControl_->AddTile(kSettingsGroup);
  dxTileControl1Item2_->setObjectName(QStringLiteral("dxTileControl1Item2"));
  dxTileControl1Item2_->SetPicture(GearPicture(320, Qt::white));
  dxTileControl1Item2_->SetColor(palette().color(QPalette::Highlight));
  dxTileControl1Item2_->SetDetailCaption(QStringLiteral("Einstellungen"));
  dxTileControl1Item2_->SetDetailPage(propertiePanel_);
  dxTileControl1Item2_->OnActivateDetail = [this](TTileItem&) {
    memDataModel_->Refresh();
    FillScannerComboBox();
  };
  dxTileControl1Item2_->OnDeactivateDetail = [this](TTileItem& tile) {
    return dxTileControl1Item2DeactivateDetail(tile);
  };

  scanTimer_.setSingleShot(true);
  scanTimer_.setInterval(kScanTimerMs);
  connect(&scanTimer_, &QTimer::timeout, this, &TMainFm::ScanTimerTimer);
  // Polls the scanner listing that runs beside the shown window.
  scannerListTimer_.setInterval(kScannerListPollMs);
  connect(&scannerListTimer_, &QTimer::timeout, this, [this] {
    if (scannerList_.ListingReady()) FillScannerComboBox();
  });
  updateTimer_.setSingleShot(true);
  updateTimer_.setInterval(kUpdateTimerMs);
  connect(&updateTimer_, &QTimer::timeout, this, &TMainFm::UpdateTimerTimer);
  dm_.OnSaveError = [this](const QString& text) { ShowMessageBox(this, text); };
}

TMainFm::~TMainFm() {
  dm_.OnSaveError = nullptr;
  FormDestroy();
}

bool TMainFm::FormCreate() {
  backup_ = ReadBackupSettings(GetProgramFolder() + QStringLiteral("/Vantel.ini"));
  job_ = std::make_unique<TScanJob>(dm_, pages_, *this, backup_, [this] { return scannerList_.Source(); });
  if (!IsBarcodePluginAvailable()) {
    ShowMessageBox(nullptr, QStringLiteral("This application requires the barcode plugin"));
    return false;
  }
  return true;
}

void TMainFm::setVisible(bool visible) {
  // The first show runs FormShow before the window appears, so a restored
  // placement is the first thing the user sees.
  if (visible && !shown_) {
    shown_ = true;
    FormShow();
  }
  QMainWindow::setVisible(visible);
}

void TMainFm::FormShow() {
  RebuildTiles();
  connect(&dm_.MemData, &TMemData::AfterDelete, this, &TMainFm::MemDataAfterDelete, Qt::UniqueConnection);
  RestoreFormPlacement(*this);
  setWindowTitle(kCaption);
  // Listing the scanners can take seconds: the window shows meanwhile, and
  // whatever needs the list waits for it.
  scannerList_.StartListing();
  scannerListTimer_.start();
  // Once per start: the timer stops itself when it fires.
  updateTimer_.start();
  // Pages a crash left behind are offered once the window is up.
  QTimer::singleShot(0, this, &TMainFm::OfferUnsavedPages);
}

void TMainFm::OfferUnsavedPages() {
  for (const TUnsavedJob& unsaved : FindUnsavedJobs(JobFoldersRoot())) {
    std::unique_ptr<TPageStore> store;
    try {
      store = std::make_unique<TPageStore>(unsaved.Folder);
    } catch (const std::exception& error) {
      WriteLogMsg(QStringLiteral("Job folder %1 not taken over: %2").arg(unsaved.Folder, QString::fromLocal8Bit(error.what())));
      continue;
    }
    const QString question =
        QStringLiteral("Beim letzten Scan wurden %1 Seiten nicht gespeichert. Jetzt speichern?").arg(unsaved.PageCount);
    if (!AskYesNo(this, question)) {
      WriteLogMsg(QStringLiteral("Unsaved pages declined - ") + unsaved.Folder);
      store->RemoveFolder();
      continue;
    }
    RecoverPages(std::move(store));
  }
}

void TMainFm::RecoverPages(std::unique_ptr<TPageStore> store) {
  TTileItem* tile = nullptr;
  for (TTileItem* candidate : dxTileControl_->GroupTiles(kProfileGroup)) {
    if (candidate->Tag() == store->Info().ProfileId) tile = candidate;
  }
  if (!tile) {
    // Without its profile there is no folder to save into: the pages wait for the next start.
    const QString text = QStringLiteral("Das Profil \u201e%1\u201c der ungespeicherten Seiten gibt es nicht mehr. "
                                        "Die Seiten werden beim n\u00e4chsten Start wieder angeboten.")
                             .arg(store->Info().Title);
    WriteLogMsg(text);
    ShowMessageBox(this, text);
    return;
  }
  recovering_ = true;
  dxTileControl_->ActivateDetail(*tile);
  recovering_ = false;
  RunGuarded([&] { job_->RecoverJob(std::move(store)); });
  AfterJob();
}

void TMainFm::FillScannerComboBox() {
  if (!scannerListTimer_.isActive()) return;
  scannerListTimer_.stop();
  scannerList_.FillScannerList();
  QComboBox* combo = propertiePanel_->ScannerComboBox();
  const QSignalBlocker quiet(combo);
  combo->clear();
  combo->addItems(scannerList_.Items());
  combo->setCurrentIndex(scannerList_.CurrentIndex());
}

void TMainFm::closeEvent(QCloseEvent* event) { FormCloseQuery(event); }

void TMainFm::FormCloseQuery(QCloseEvent* event) {
  bool left = false;
  if (!RunGuarded([this, &left] { left = dxTileControl_->DeactivateDetail(); }) || !left) {
    event->ignore();
    return;
  }
  FillScannerComboBox();
  SetLastScanner(scannerList_.CurrentText());
  updateCheck_->Abort();
  event->accept();
}

void TMainFm::FormDestroy() {
  if (shown_) StoreFormPlacement(*this);
}

void TMainFm::acFullScreenExecute() {
  if (isMaximized()) {
    showNormal();
  } else {
    showMaximized();
  }
}

void TMainFm::RebuildTiles() {
  dxTileControl_->RemoveGroupTiles(kProfileGroup);
  TMemData& table = dm_.MemData;
  for (table.First(); !table.Eof(); table.Next()) {
    TTileItem* tile = dxTileControl_->AddTile(kProfileGroup);
    tile->SetTag(dm_.MemDataID.AsInteger());
    tile->SetDetailCaption(dm_.MemDataTitel.AsString());
    tile->setText(dm_.MemDataTitel.AsString());
    tile->SetColor(dm_.MemDataVantelColor.IsNull() ? QColor() : FromWindowsColor(dm_.MemDataVantelColor.AsInteger()));
    tile->SetDetailPage(panel1_);
    tile->OnActivateDetail = [this](TTileItem& item) { ItemActivateDetail(item); };
    tile->OnDeactivateDetail = [this](TTileItem& item) { return ItemDeactivateDetail(item); };
  }
  table.First();
  memDataModel_->Refresh();
}

void TMainFm::MemDataAfterDelete() { RebuildTiles(); }

void TMainFm::acAddVantelButtonExecute() {
  InsertNewProfile(dm_.MemData);
  RebuildTiles();
}

void TMainFm::ItemActivateDetail(TTileItem& tile) {
  ShowStatus(QStringLiteral("Neuer Scan Auftrag, ") + tile.DetailCaption());
  if (!dm_.MemData.Locate(tile.Tag())) return;
  // Recovered pages are already there: nothing to scan.
  if (!recovering_) scanTimer_.start();
  panel1_->SetThumbnailSize(std::clamp(dm_.MemDataPreviewSize.AsInteger(), kMinThumbnail, kMaxThumbnail));
}

bool TMainFm::ItemDeactivateDetail(TTileItem&) {
  scanTimer_.stop();
  return !ScanInProgress();
}

bool TMainFm::dxTileControl1Item2DeactivateDetail(TTileItem&) {
  return RunGuarded([this] {
    if (!dm_.MemData.Modified()) return;
    dm_.MemData.Post();
    WriteLogMsg(QStringLiteral("Modified - ") + dm_.MemDataTitel.AsString());
    RebuildTiles();
  });
}

void TMainFm::ScanTimerTimer() {
  scanTimer_.stop();
  // A scan started before the scanner list was ready waits for it.
  FillScannerComboBox();
  RunGuarded([this] { job_->ScanTimerTimer(); });
  AfterJob();
}

void TMainFm::AfterJob() {
  // The job closes its page itself; after an error it may still be open.
  if (!ScanInProgress()) dxTileControl_->DeactivateDetail();
  panel1_->SyncPages();
  // Back on the board, the outcome stays in sight until the next tile opens.
  QString outcome = panel1_->StatusText();
  for (const QString& document : job_->SavedDocuments()) outcome += u'\n' + QDir::toNativeSeparators(document);
  dxTileControl_->SetStatusText(outcome);
  if (closeRequested_ && !ScanInProgress()) close();
}

void TMainFm::CloseOnRequest() {
  closeRequested_ = true;
  if (!ScanInProgress()) close();
}

void TMainFm::CommitData() {
  SetLastScanner(scannerList_.CurrentText());
  if (shown_) StoreFormPlacement(*this);
  dm_.SaveNow();
  memDataModel_->Refresh();
}

bool TMainFm::ScanInProgress() const { return job_ && job_->ScanInProgress(); }

void TMainFm::UpdateTimerTimer() {
  updateTimer_.stop();
  updateCheck_->CheckForUpdate();
}

void TMainFm::CaptureScannerSettings() {
  FillScannerComboBox();
  if (scannerList_.ScannerSources().isEmpty()) {
    ShowMessageBox(this, QStringLiteral("Es wurde kein Scanner gefunden, dessen Einstellungen geöffnet werden können."));
    return;
  }
  if (scannerList_.CurrentIndex() <= 0) {
    ShowMessageBox(this, QStringLiteral("Bitte wählen Sie zuerst oben in der Liste einen Scanner aus."));
    return;
  }
  const QVariant stored = dm_.MemData.Value(pfSettings);
  const std::optional<QByteArray> block =
      scannerList_.CaptureScannerSettings(stored.isValid() ? std::optional<QByteArray>(stored.toByteArray()) : std::nullopt);
  if (!block) return;
  memDataModel_->SetFieldValue(pfSettings, *block);
  memDataModel_->Post();
}

bool TMainFm::RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowMessageBox(this, QString::fromUtf8(error.what()));
  }
  return false;
}

void TMainFm::ShowStatus(const QString& text) {
  panel1_->SetStatusText(text);
  ProcessMessages();
}

void TMainFm::ShowMessage(const QString& text) {
  panel1_->SyncPages();
  ShowMessageBox(this, text);
}

void TMainFm::ProcessMessages() {
  panel1_->SyncPages();
  QCoreApplication::processEvents();
}

void TMainFm::SetBusyCursor(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

TFileNameAnswer TMainFm::AskFileNameDialog(const QString& fileName, bool showCustomerNumber) {
  panel1_->SyncPages();
  if (!fileNameDlg_) return {};
  return fileNameDlg_->Ask(fileName, showCustomerNumber);
}

void TMainFm::PageListChanged() { panel1_->SyncPages(); }

void TMainFm::AcquiringChanged(bool acquiring) { panel1_->SetCancelAvailable(acquiring); }

void TMainFm::JobClosed() { dxTileControl_->DeactivateDetail(); }

}  // namespace quorvane
