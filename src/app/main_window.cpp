#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>

#include <QEventLoop>
#include <QSignalBlocker>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/client_routines.h"
#include "app/desktop_notification.h"
#include "app/form_placement.h"
#include "shell/log.h"
#include "shell/message_catalogue.h"
#include "shell/widgets/message_boxes.h"
#include "app/update_check.h"
#include "profiles/profile_store.h"
#include "profiles/new_profile.h"
#include "profiles/widgets/gear_picture.h"
#include "profiles/widgets/memdata_model.h"
#include "profiles/widgets/profile_editor.h"
#include "profiles/widgets/profile_exchange_buttons.h"
#include "profiles/widgets/tile_board.h"
#include "profiles/widgets/windows_color.h"
#include "scan/acquisition/image_folder_source.h"
#include "scan/acquisition/natural_order.h"
#include "scan/barcodes/page_code_reader.h"
#include "scan/job/file_name_pattern.h"
#include "scan/job/job_outcome_text.h"
#include "scan/job/profile_job_settings.h"
#include "scan/job/scan_job.h"
#include "scan/pages/page_memory.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/scan_view.h"
#include "shell/program_version.h"
#include "writers/common/save_temp_files.h"

namespace quorvane {
namespace {

const QString kCaption = QString::fromUtf8(kProgramTitle);
constexpr int kProfileGroup = 0;
constexpr int kSettingsGroup = 1;
constexpr int kScanTimerMs = 25;
constexpr int kUpdateTimerMs = 10000;
constexpr int kScannerListPollMs = 50;
constexpr int kMinThumbnail = 60;
constexpr int kMaxThumbnail = 600;
// How much work run aside yields to the window's thread (a nice value).
constexpr int kAsideNice = 10;
const QString kClosesAfterScan = QStringLiteral("Das Fenster schlie\u00dft sich, sobald der Scan beendet ist.");
const QString kFinishJobFirst =
    QStringLiteral("Das Fenster kann erst geschlossen werden, wenn das Dokument gespeichert oder verworfen ist.");

// A PDF among dropped files: its pages cannot be read as images.
QString FirstPdf(const QStringList& paths) {
  for (const QString& path : paths) {
    QFile file(path);
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ||
        (file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-"))
      return path;
  }
  return {};
}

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

  addProfileAction_ = new QAction(QStringLiteral("&Neuer Vantel Button"), this);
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
  // The empty board's button: the first profile, and the editor open on it.
  connect(tileBoard_, &TTileBoard::AddProfileRequested, this, [this] {
    if (!RunGuarded([this] { AddProfile(); })) return;
    tileBoard_->ActivateDetail(*settingsTile_);
  });
  setCentralWidget(tileBoard_);

  scanView_ = new TScanView(pages_, this);
  scanView_->hide();
  connect(scanView_, &TScanView::CancelRequested, this, [this] {
    if (!job_ || !job_->ScanInProgress()) return;
    scanView_->ShowCancelling();
    job_->CancelScan();
  });
  connect(scanView_, &TScanView::SaveCancelRequested, this, [this] {
    if (!cancelAside_) return;
    scanView_->ShowSaveCancelling();
    cancelAside_();
  });
  profileEditor_ = new TProfileEditor(*memDataModel_, this);
  profileEditor_->hide();
  profileEditor_->SetAddAction(addProfileAction_);
  profileEditor_->ExchangeButtons()->SetTableWriter([this] { profiles_.WriteNow(); });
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
  settingsTile_->OnActivateDetail = [this](TTileItem&) {
    memDataModel_->Refresh();
    FillScannerComboBox();
  };
  settingsTile_->OnDeactivateDetail = [this](TTileItem& tile) { return LeaveProfileEditor(tile); };

  scanTimer_.setSingleShot(true);
  scanTimer_.setInterval(kScanTimerMs);
  connect(&scanTimer_, &QTimer::timeout, this, &TMainWindow::RunScanJob);
  // Polls the scanner listing that runs beside the shown window.
  scannerListTimer_.setInterval(kScannerListPollMs);
  connect(&scannerListTimer_, &QTimer::timeout, this, [this] {
    if (scannerList_.ListingReady()) FillScannerComboBox();
  });
  updateTimer_.setSingleShot(true);
  updateTimer_.setInterval(kUpdateTimerMs);
  connect(&updateTimer_, &QTimer::timeout, this, &TMainWindow::CheckForUpdate);
  profiles_.OnSaveError = [this](const QString& text) { ShowMessageBox(this, text); };
}

TMainWindow::~TMainWindow() {
  profiles_.OnSaveError = nullptr;
  StoreWindowState();
}

void TMainWindow::SetFileNameDlg(TFileNameDlg* dialog) {
  if (fileNameDlg_) {
    fileNameDlg_->SetPageList(nullptr);
    disconnect(fileNameDlg_, nullptr, this, nullptr);
  }
  fileNameDlg_ = dialog;
  if (!fileNameDlg_) return;
  // A review before saving changes the job's pages: the thumbnails follow.
  fileNameDlg_->SetPageList(&pages_);
  connect(fileNameDlg_, &TFileNameDlg::PagesChanged, this, [this] { scanView_->SyncPages(); });
}

bool TMainWindow::Initialize() {
  backup_ = ReadBackupSettings(DataFolder() + QStringLiteral("/Vantel.ini"));
  job_ = std::make_unique<TScanJob>(pages_, *this, backup_, [this]() -> TAcquisitionSource* {
    if (droppedFiles_) return droppedFiles_.get();
    return scannerList_.Source();
  });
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
  tileBoard_->FocusFirstTile();
  connect(&profiles_.MemData, &TMemData::AfterDelete, this, &TMainWindow::ProfileDeleted, Qt::UniqueConnection);
  RestoreFormPlacement(*this);
  setWindowTitle(kCaption);
  // Listing the scanners can take seconds: the window shows meanwhile, and
  // whatever needs the list waits for it.
  scannerList_.StartListing();
  scannerListTimer_.start();
  // Once per start: the timer stops itself when it fires.
  updateTimer_.start();
  // Pages a crash left behind are offered once the window is up.
  QTimer::singleShot(0, this, &TMainWindow::OfferUnsavedPages);
}

// Saves killed before they were done left their temporary files in the
// profiles' folders. A folder on a share that does not answer must not hold
// up the window: the folders are looked at beside it.
void TMainWindow::RemoveLeftSaveTempsInProfileFolders() {
  std::vector<std::string> folders;
  for (const TProfileValues& row : profiles_.MemData.Rows()) {
    const QString folder = row[pfFolder].toString();
    if (!folder.isEmpty()) folders.push_back(QFile::encodeName(folder).toStdString());
  }
  QThreadPool::globalInstance()->start([folders = std::move(folders)] {
    for (const std::string& folder : folders) RemoveLeftSaveTemps(folder);
  });
}

void TMainWindow::OfferUnsavedPages() {
  FinishInterruptedRemovals(JobFoldersRoot());
  RemoveLeftSaveTempsInProfileFolders();
  for (const TUnsavedJob& unsaved : FindUnsavedJobs(JobFoldersRoot())) {
    std::unique_ptr<TPageStore> store;
    try {
      store = std::make_unique<TPageStore>(unsaved.Folder);
    } catch (const std::exception& error) {
      WriteLogMsg(
          QStringLiteral("Job folder %1 not taken over: %2").arg(unsaved.Folder, QString::fromLocal8Bit(error.what())));
      continue;
    }
    if (unsaved.PageCount == 0) {
      // Nothing to ask about; the job tidies its folder up.
      RunGuarded([&] { job_->RecoverJob(TJobSettings{}, std::move(store)); });
      continue;
    }
    const QString question =
        (unsaved.PageCount == 1 ? QStringLiteral("Beim letzten Scan wurde 1 Seite")
                                : QStringLiteral("Beim letzten Scan wurden %1 Seiten").arg(unsaved.PageCount)) +
        QStringLiteral(" nicht gespeichert. Jetzt speichern?");
    switch (AskYesNoOrLater(this, question)) {
      case TYesNoLater::Yes: RecoverPages(std::move(store)); break;
      case TYesNoLater::No:
        if (AskBeforeDeleting(this, GetMsgStr(kDeleteAllPagesMessage))) {
          RunGuarded([&] { job_->DiscardJob(std::move(store)); });
        } else {
          WriteLogMsg(QStringLiteral("Unsaved pages kept for later - ") + unsaved.Folder);
        }
        break;
      case TYesNoLater::Later: WriteLogMsg(QStringLiteral("Unsaved pages kept for later - ") + unsaved.Folder); break;
    }
  }
}

void TMainWindow::RecoverPages(std::unique_ptr<TPageStore> store) {
  TTileItem* tile = nullptr;
  for (TTileItem* candidate : tileBoard_->GroupTiles(kProfileGroup)) {
    if (candidate->Tag() == store->Info().ProfileId) tile = candidate;
  }
  // A profile deleted since: the job folder kept how its pages are saved, and
  // the scan view shows them under the old title.
  std::unique_ptr<TTileItem> formerProfile;
  if (!tile && !store->Info().Settings.isEmpty()) {
    formerProfile = std::make_unique<TTileItem>(kProfileGroup);
    formerProfile->SetTag(store->Info().ProfileId);
    formerProfile->SetDetailCaption(store->Info().Title);
    formerProfile->SetDetailPage(scanView_);
    formerProfile->OnDeactivateDetail = [this](TTileItem& item) { return MayLeaveScanView(item); };
    tile = formerProfile.get();
  }
  if (!tile) {
    // Without its profile there is no folder to save into: the pages wait for the next start.
    const QString text = QStringLiteral(
                             "Das Profil \u201e%1\u201c der ungespeicherten Seiten gibt es nicht mehr. "
                             "Die Seiten werden beim n\u00e4chsten Start wieder angeboten.")
                             .arg(store->Info().Title);
    WriteLogMsg(text);
    ShowMessageBox(this, text);
    return;
  }
  recovering_ = true;
  tileBoard_->ActivateDetail(*tile);
  recovering_ = false;
  // The pages are saved as they were scanned, whatever the profile says now.
  const TJobSettings settings = RecoveredJobSettings(store->Info(), profiles_);
  TJobOutcome outcome = TJobOutcome::SaveFailed;
  RunGuarded([&] { outcome = job_->RecoverJob(settings, std::move(store)); });
  AfterJob(settings, outcome);
  // Off the board before the stand-in tile goes.
  if (formerProfile) tileBoard_->DeactivateDetail();
}

void TMainWindow::FillScannerComboBox() {
  if (!scannerListTimer_.isActive()) return;
  scannerListTimer_.stop();
  scannerList_.FillScannerList();
  QComboBox* combo = profileEditor_->ScannerComboBox();
  const QSignalBlocker quiet(combo);
  combo->clear();
  combo->addItems(scannerList_.Items());
  combo->setCurrentIndex(scannerList_.CurrentIndex());
}

void TMainWindow::closeEvent(QCloseEvent* event) { ConfirmClose(event); }

void TMainWindow::ConfirmClose(QCloseEvent* event) {
  if (ScanInProgress()) {
    event->ignore();
    if (acquiring_) {
      // The pages still arriving are kept for the next start, as on a request from outside.
      closeRequested_ = true;
      scanView_->SetStatusText(WithCloseNote(scanView_->StatusText()));
    } else {
      scanView_->SetStatusText(kFinishJobFirst);
    }
    return;
  }
  bool left = false;
  if (!RunGuarded([this, &left] { left = tileBoard_->DeactivateDetail(); }) || !left) {
    event->ignore();
    return;
  }
  FillScannerComboBox();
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
    tile->SetColor(profiles_.MemDataVantelColor.IsNull() ? QColor()
                                                         : FromWindowsColor(profiles_.MemDataVantelColor.AsInteger()));
    tile->SetDetailPage(scanView_);
    tile->OnActivateDetail = [this](TTileItem& item) { StartScanJob(item); };
    tile->OnDeactivateDetail = [this](TTileItem& item) { return MayLeaveScanView(item); };
    tile->OnFilesDropped = [this](TTileItem& item, const QStringList& paths) { StartDroppedFilesJob(item, paths); };
  }
  table.First();
  memDataModel_->Refresh();
}

void TMainWindow::ProfileDeleted() { RebuildTiles(); }

void TMainWindow::AddProfile() {
  InsertNewProfile(profiles_.MemData);
  const int added = profiles_.MemDataID.AsInteger();
  RebuildTiles();
  // The new profile is the one the user edits next: current in the grid and the form.
  profiles_.MemData.Locate(added);
  memDataModel_->Refresh();
}

void TMainWindow::StartScanJob(TTileItem& tile) {
  ShowStatus(QStringLiteral("Neuer Scan Auftrag, ") + tile.DetailCaption());
  if (!profiles_.MemData.Locate(tile.Tag())) return;
  // Recovered pages are already there: nothing to scan.
  if (!recovering_) scanTimer_.start();
  scanView_->SetThumbnailSize(std::clamp(profiles_.MemDataPreviewSize.AsInteger(), kMinThumbnail, kMaxThumbnail));
}

void TMainWindow::StartDroppedFilesJob(TTileItem& tile, const QStringList& paths) {
  if (tileBoard_->ActiveDetailTile() || ScanInProgress()) return;
  if (const QString pdf = FirstPdf(paths); !pdf.isEmpty()) {
    const QString text =
        QStringLiteral("PDF-Dateien k\u00f6nnen nicht hinzugef\u00fcgt werden, nur Bilder (PNG, JPEG, TIFF): %1")
            .arg(QFileInfo(pdf).fileName());
    WriteLogMsg(text);
    tileBoard_->SetStatusText(text);
    return;
  }
  WriteLogMsg(QStringLiteral("Files dropped - ") + paths.join(QStringLiteral(", ")));
  // A drop comes in the order the files were picked: the pages follow their names.
  droppedFiles_ = std::make_unique<TImageFolderSource>(InNaturalOrder(paths));
  // The job starts from the tile's timer, once the drop itself has ended.
  tileBoard_->ActivateDetail(tile);
}

bool TMainWindow::MayLeaveScanView(TTileItem&) {
  scanTimer_.stop();
  if (ScanInProgress()) return false;
  // Dropped files whose job did not start are not kept for the next one.
  droppedFiles_.reset();
  return true;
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
  // A scan started before the scanner list was ready waits for it.
  FillScannerComboBox();
  // The job runs from the profile as it is now; edits meanwhile change nothing of it.
  const TJobSettings settings = ProfileJobSettings(profiles_);
  TJobOutcome outcome = TJobOutcome::SaveFailed;
  RunGuarded([&] { outcome = job_->RunScanJob(settings); });
  AfterJob(settings, outcome);
}

void TMainWindow::AfterJob(const TJobSettings& settings, TJobOutcome outcome) {
  droppedFiles_.reset();
  AdvanceProfileCounter(profiles_, settings.ProfileId, job_->CounterAdvances());
  // The job closes its page itself; after an error it may still be open.
  if (!ScanInProgress()) tileBoard_->DeactivateDetail();
  scanView_->SyncPages();
  GivePageMemoryBack();
  // Back on the board, the outcome stays in sight until the next tile opens.
  tileBoard_->SetStatusText(scanView_->StatusText(), job_->SavedDocuments());
  NotifyWhenAway(outcome);
  if (closeRequested_ && !ScanInProgress()) close();
}

void TMainWindow::NotifyWhenAway(TJobOutcome outcome) {
  if (isActiveWindow()) return;
  const QString title = JobOutcomeText(outcome, job_->KeptPages());
  if (title.isEmpty()) return;
  QStringList lines;
  if (!job_->UnstoredPagesText().isEmpty()) lines << job_->UnstoredPagesText();
  for (const QString& document : job_->SavedDocuments()) lines << QDir::toNativeSeparators(document);
  NotifyDesktop(title, lines.join(u'\n'));
}

void TMainWindow::CloseOnRequest() {
  closeRequested_ = true;
  // The job sees the dialog closed by the request and keeps its pages for the
  // next start.
  if (fileNameDlg_ && fileNameDlg_->isVisible()) fileNameDlg_->reject();
  if (!ScanInProgress()) close();
}

void TMainWindow::CommitData() {
  SetLastScanner(scannerList_.CurrentText());
  if (shown_) StoreFormPlacement(*this);
  profiles_.SaveNow();
  memDataModel_->Refresh();
}

bool TMainWindow::ScanInProgress() const { return job_ && job_->ScanInProgress(); }

void TMainWindow::CheckForUpdate() {
  updateTimer_.stop();
  updateCheck_->CheckForUpdate();
}

void TMainWindow::CaptureScannerSettings() {
  FillScannerComboBox();
  if (scannerList_.ScannerSources().isEmpty()) {
    ShowMessageBox(this,
                   QStringLiteral("Es wurde kein Scanner gefunden, dessen Einstellungen geöffnet werden können."));
    return;
  }
  if (scannerList_.CurrentIndex() <= 0) {
    ShowMessageBox(this, QStringLiteral("Bitte wählen Sie zuerst oben in der Liste einen Scanner aus."));
    return;
  }
  // The dialog opens with what this profile's scan would use.
  const std::optional<QByteArray> block = scannerList_.CaptureScannerSettings(ProfileScanSettings(profiles_));
  if (!block) return;
  memDataModel_->SetFieldValue(pfSettings, *block);
  // Every scan sets the profile's resolution over the block's: the one chosen in the dialog becomes the profile's.
  if (scannerList_.CapturedDpi() > 0) memDataModel_->SetFieldValue(pfDPI, scannerList_.CapturedDpi());
  memDataModel_->Post();
  RebuildTilesKeepingCurrent();
}

void TMainWindow::RebuildTilesKeepingCurrent() {
  const QVariant current = profiles_.MemData.Value(pfID);
  RebuildTiles();
  if (current.isValid()) profiles_.MemData.Locate(current.toInt());
  memDataModel_->Refresh();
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

bool TMainWindow::OffWindowThread() const { return QThread::currentThread() != thread(); }

void TMainWindow::RunAside(const std::function<void()>& work, const std::function<void()>& cancel) {
  QEventLoop done;
  std::exception_ptr error;
  cancelAside_ = cancel;
  scanView_->SetSaveCancelAvailable(static_cast<bool>(cancel));
  // The job's pages stay as they are meanwhile: every way to them (tiles,
  // editor, review, drops, closing) is refused while a job runs.
  std::thread worker([&] {
    // On a busy machine the window still gets the processor first; the
    // coders the work starts inherit this.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kAsideNice);
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    // Queued behind the status and progress the work posted, so they are shown first.
    QMetaObject::invokeMethod(&done, &QEventLoop::quit, Qt::QueuedConnection);
  });
  done.exec();
  worker.join();
  cancelAside_ = nullptr;
  scanView_->SetSaveCancelAvailable(false);
  if (error) std::rethrow_exception(error);
}

void TMainWindow::ShowStatus(const QString& text) {
  if (OffWindowThread()) {
    QMetaObject::invokeMethod(
        this, [this, text] { ShowStatus(text); }, Qt::QueuedConnection);
    return;
  }
  scanView_->SetStatusText(WithCloseNote(text));
  ProcessMessages();
}

QString TMainWindow::WithCloseNote(const QString& text) const {
  // A close asked for while the pages arrive stays in sight until the scan has ended.
  if (!closeRequested_ || !acquiring_ || text.contains(kClosesAfterScan)) return text;
  return text.isEmpty() ? kClosesAfterScan : text + QStringLiteral(" \u2013 ") + kClosesAfterScan;
}

void TMainWindow::ShowMessage(const QString& text) {
  scanView_->SyncPages();
  ShowMessageBox(this, text);
}

void TMainWindow::ProcessMessages() {
  // Work run aside: the window's own thread is answering events already.
  if (OffWindowThread()) return;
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

bool TMainWindow::AskYesNo(const QString& question) { return AskBeforeDeleting(this, question); }

TFileNameAnswer TMainWindow::AskFileNameDialog(const QString& fileName, bool showCustomerNumber) {
  scanView_->SyncPages();
  TFileNameAnswer answer;
  if (fileNameDlg_ && !closeRequested_) {
    // The file the job will write, from the settings it runs with.
    const TJobSettings& settings = job_->Settings();
    fileNameDlg_->SetTargetPath([folder = StripTrailingBackslash(settings.Folder), typePrefix = settings.TypePrefix,
                                 extension = settings.SaveAsTif ? QStringLiteral(".tif") : QStringLiteral(".pdf")](
                                    const QString& name, const QString& customerNumber) {
      return folder + u'/' + PrefixFileName(name, true, customerNumber, typePrefix) + extension;
    });
    answer = fileNameDlg_->Ask(fileName, showCustomerNumber);
  }
  answer.quitRequested = closeRequested_ && !answer.confirmed;
  return answer;
}

void TMainWindow::PageListChanged() { scanView_->SyncPages(); }

void TMainWindow::ShowProgress(int done, int total) {
  if (OffWindowThread()) {
    QMetaObject::invokeMethod(
        scanView_, [view = scanView_, done, total] { view->ShowProgress(done, total); }, Qt::QueuedConnection);
    return;
  }
  scanView_->ShowProgress(done, total);
  // Painted between pages; the user's clicks wait until the step is done.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMainWindow::AcquiringChanged(bool acquiring) {
  acquiring_ = acquiring;
  scanView_->SetCancelAvailable(acquiring);
}

void TMainWindow::JobClosed() { tileBoard_->DeactivateDetail(); }

void TMainWindow::PagesKept(int count) {
  ShowStatus((count == 1 ? QStringLiteral("Die 1 Seite bleibt erhalten und wird")
                         : QStringLiteral("Die %1 Seiten bleiben erhalten und werden").arg(count)) +
             QStringLiteral(" beim n\u00e4chsten Start wieder angeboten."));
}

}  // namespace quorvane
