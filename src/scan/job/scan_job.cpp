#include "scan/job/scan_job.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <exception>
#include <system_error>

#include "shell/client_routines.h"
#include "shell/log.h"
#include "shell/message_catalogue.h"
#include "scan/acquisition/acquisition_source.h"
#include "scan/barcodes/barcode_readers.h"
#include "scan/blank/blank_page.h"
#include "scan/blank/blank_pages.h"
#include "scan/job/file_name_pattern.h"
#include "scan/ocr/ocr_engine.h"
#include "scan/ocr/text_recognition_worker.h"
#include "scan/ocr/upright_worker.h"
#include "scan/pages/page_list.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"

namespace quorvane {

namespace {

const QString kSavedStatus = QStringLiteral("Das Dokument wurde gespeichert.");
const QString kCancelledStatus = QStringLiteral("Dokument speichern abgebrochen..");
const QString kMissingFolderMessage =
    QStringLiteral("Das Verzeichnis existiret nicht, pr\u00fcfen Sie bitte die Einstellungen!");
const QString kStoreFailedMessage = QStringLiteral("Die Seiten k\u00f6nnen nicht zwischengespeichert werden: ");
const QString kMemoryFullMessage =
    QStringLiteral("Der Scan wurde angehalten: weitere Seiten passen nicht mehr in den Arbeitsspeicher.");
// Pages that only memory holds, once the job folder failed: about 30 A4 colour pages at 300 dpi.
constexpr std::int64_t kMaxBytesOnlyInMemory = std::int64_t{1} << 30;
const QString kInvalidNameMessage = QStringLiteral("Dieser Dateiname ist ung\u00fcltig!");
const QString kNameTakenMessage = QStringLiteral("Diese Datei existiert bereits!");
const QString kNoBarcodeMessage = QStringLiteral("Es konnte kein Barcode gefunden werden!");
const QString kMissingBatchFolderMessage =
    QStringLiteral("Das Verzeichnis existiert nicht, pr\u00fcfen Sie bitte die Einstellungen!");

QString NameTakenMessage(const QString& path) { return kNameTakenMessage + QStringLiteral("\n") + path; }

QString NameRefusedByFolderMessage(const QString& path) {
  return QStringLiteral(
             "Der Zielordner nimmt diesen Dateinamen nicht an:\n%1\nBitte w\u00e4hlen Sie einen anderen Namen.")
      .arg(path);
}

QString ErrorText(const std::exception& error) {
  if (const auto* acquisition = dynamic_cast<const TAcquisitionError*>(&error)) return acquisition->Message();
  return QString::fromLocal8Bit(error.what());
}

}  // namespace

TScanJob::TScanJob(TPageList& pages, TScanJobUi& ui, TBackupSettings backup, TSourceProvider source)
    : pages_(pages),
      ui_(ui),
      backup_(std::move(backup)),
      source_(std::move(source)),
      clock_([] { return QDateTime::currentDateTime(); }),
      readCodes_(ReadPageCodes),
      makeRecogniser_(MakeTextRecogniser) {}

TScanJob::~TScanJob() = default;

bool KeepsJobFolder(TJobOutcome outcome) {
  switch (outcome) {
    case TJobOutcome::Saved:
    case TJobOutcome::SavedIncomplete:
    case TJobOutcome::NothingToSave:
    case TJobOutcome::Cancelled:
    case TJobOutcome::Discarded: return false;
    case TJobOutcome::SaveFailed:
    case TJobOutcome::Postponed: return true;
  }
  return true;  // an outcome added later keeps the pages until it is decided
}

void TScanJob::BeginJob(const TJobSettings& settings) {
  settings_ = settings;
  counterAdvances_ = 0;
  recovering_ = false;
  scanInProgress_ = true;
  acquisitionInterrupted_ = false;
  scannedPages_ = 0;
  blankPagesRemoved_ = 0;
  quitRequested_ = false;
  savedDocuments_.clear();
}

TJobOutcome TScanJob::CloseAfter(const std::function<TJobOutcome()>& steps) {
  TJobOutcome outcome = TJobOutcome::SaveFailed;
  try {
    outcome = steps();
  } catch (...) {
    // An error no step handled: the pages wait for the next start; the caller reports the error.
    Close(TJobOutcome::SaveFailed);
    throw;
  }
  Close(outcome);
  return outcome;
}

TJobOutcome TScanJob::RunScanJob(const TJobSettings& settings) {
  BeginJob(settings);
  OpenPageStore();
  StartTextRecognition();
  StartUpright();
  return CloseAfter([this] {
    const TJobOutcome outcome = RunJob();
    return outcome == TJobOutcome::Saved && acquisitionInterrupted_ ? TJobOutcome::SavedIncomplete : outcome;
  });
}

TJobOutcome TScanJob::RecoverJob(const TJobSettings& settings, std::unique_ptr<TPageStore> store) {
  BeginJob(settings);
  recovering_ = true;
  store_ = std::move(store);
  AdoptReadablePages();
  WriteLogMsg(QStringLiteral("Recover Job - %1 pages of %2").arg(pages_.PageCount()).arg(store_->Folder()));
  // A job that ended before its first page, or one whose pages all broke: nothing to offer.
  if (pages_.PageCount() == 0) return CloseAfter([] { return TJobOutcome::NothingToSave; });
  StartTextRecognition();
  // A crash may have come before some pages were made upright.
  StartUpright();
  for (int i = 0; i < pages_.PageCount(); ++i) HandOnArrivedPage(i, i + 1);
  return CloseAfter([this] {
    AwaitUprightPages();
    const TJobOutcome outcome = ProcessPages();
    // Pages that outlived a crash go only when saved or when the user says so.
    if (outcome == TJobOutcome::Cancelled) return TJobOutcome::Postponed;
    if (outcome == TJobOutcome::Saved && !store_->DamagedFiles().isEmpty()) return TJobOutcome::SavedIncomplete;
    return outcome;
  });
}

TJobOutcome TScanJob::DiscardJob(std::unique_ptr<TPageStore> store) {
  BeginJob(TJobSettings{});
  store_ = std::move(store);
  WriteLogMsg(QStringLiteral("Unsaved pages declined - ") + store_->Folder());
  return CloseAfter([] { return TJobOutcome::Discarded; });
}

void TScanJob::AdoptReadablePages() {
  const std::vector<std::shared_ptr<TStoredPage>> adopted = store_->Pages();
  for (const std::shared_ptr<TStoredPage>& page : adopted) {
    try {
      page->Pixels();
      pages_.AddStoredPage(page);
    } catch (const std::exception&) {
      store_->MarkDamaged(page);
    }
  }
  for (const QString& file : store_->DamagedFiles()) {
    const QString text =
        QStringLiteral("Die Seite \"%1\" ist besch\u00e4digt und kann nicht gelesen werden.").arg(file);
    ui_.ShowMessage(text);
    WriteLogMsg(text);
  }
  pages_.AttachStore(store_.get());
  ui_.PageListChanged();
}

void TScanJob::OpenPageStore() {
  TJobInfo info;
  info.ProfileId = settings_.ProfileId;
  info.Title = settings_.Title;
  info.Started = clock_();
  info.Settings = JobSettingsText(settings_);
  try {
    store_ = std::make_unique<TPageStore>(JobFoldersRoot(), info);
    pages_.AttachStore(store_.get());
  } catch (const std::exception& error) {
    // Without a job folder the pages stay in memory: the scan still works.
    WriteLogMsg(QStringLiteral("Page store not available, pages stay in memory: ") + ErrorText(error));
  }
}

TJobOutcome TScanJob::RunJob() {
  if (!NewScanJob()) return TJobOutcome::NothingToSave;
  AwaitUprightPages();
  // Every scanned page on disk before the steps that take time: a job ended
  // during them must not lose the last pages of the stack.
  if (store_) store_->Flush();
  ReportStoreFailure();
  if (backup_.DoBackupAsTif) SaveBackupTiff();
  return ProcessPages();
}

TJobOutcome TScanJob::ProcessPages() {
  if (settings_.RemoveBlankPages) {
    const QString text = QStringLiteral("Erkenne Leerseiten...");
    ui_.ShowStatus(text);
    WriteLogMsg(text);
    ui_.SuspendPainting();
    const int before = pages_.PageCount();
    try {
      RemoveBlankPagesKeepingCodes();
    } catch (...) {
      ui_.ResumePainting();
      throw;
    }
    ui_.ResumePainting();
    ui_.PageListChanged();
    blankPagesRemoved_ = before - pages_.PageCount();
    if (blankPagesRemoved_ > 0) {
      const QString removed = QStringLiteral("%1 Leerseiten entfernt").arg(blankPagesRemoved_);
      ui_.ShowStatus(removed);
      WriteLogMsg(removed);
    }
  }

  if (pages_.PageCount() > 0 && settings_.Batch && settings_.ScanBarcode) {
    WriteLogMsg(QStringLiteral("Stapel bearbeiten"));
    return ProcessBatch();
  }

  if (pages_.PageCount() == 0) return NoPageLeft();
  const QString pattern = settings_.FileNamePattern;
  QString name;
  missingBarcode_ = false;
  if (ReadsBarcodes()) {
    ReadFirstPageBarcode();
    missingBarcode_ = FirstPageBarcode.isEmpty();
    name = settings_.ScanBarcode ? FirstPageBarcode : BuildFileName(pattern, FirstPageBarcode, QString());
    if (settings_.DeleteFirstPage) {
      pages_.DeletePage(0);
      ui_.PageListChanged();
      if (pages_.PageCount() == 0) return NoPageLeft();
    }
  } else {
    name = BuildFileName(pattern, QString(), QString());
  }

  ui_.ShowStatus(QStringLiteral("Sie k\u00f6nnen das Dokument jetzt speichern!"));
  return NamingLoop(name);
}

TJobOutcome TScanJob::NamingLoop(QString name) {
  bool saveFailed = false;
  for (;;) {
    const QString proposed = name;
    const bool confirmed = AskFileName(name, settings_.ShowPrefix);
    // A review in the dialog may have deleted every page.
    if (pages_.PageCount() == 0) return NoPageLeft();
    if (!confirmed) {
      if (quitRequested_) return TJobOutcome::Postponed;
      // Giving up after a failed save discards nothing: the pages wait for
      // another try; nor does a recovery put off, or a caller with no one to ask.
      if (saveFailed || recovering_ || ui_.AnswersOnce()) {
        ui_.ShowStatus(kCancelledStatus);
        return saveFailed ? TJobOutcome::SaveFailed : TJobOutcome::Cancelled;
      }
      if (!ConfirmDiscard()) continue;
      ui_.ShowStatus(kCancelledStatus);
      return TJobOutcome::Cancelled;
    }
    if (!QFileInfo(settings_.Folder).isDir()) {
      ui_.ShowMessage(kMissingFolderMessage);
      WriteLogMsg(kMissingFolderMessage);
      return TJobOutcome::SaveFailed;
    }
    // Whoever cannot be asked again loses nothing to a name that does not
    // fit: the pages stay for a recovery under another name.
    const auto refuse = [&](const QString& message, const QString& logged) {
      ui_.ShowMessage(message);
      WriteLogMsg(logged);
      return !ui_.AnswersOnce();
    };
    // A name meant to come from a code that is not there: a person sees it
    // and types one; without one the document is not saved under half a name.
    if (missingBarcode_ && typedName_ == proposed && ui_.AnswersOnce()) {
      refuse(kNoBarcodeMessage, kNoBarcodeMessage);
      return TJobOutcome::SaveFailed;
    }
    if (!CheckFileName(name)) {
      if (refuse(RefusedFileNameMessage(name), kInvalidNameMessage + QLatin1Char(' ') + name)) continue;
      return TJobOutcome::SaveFailed;
    }
    const QString path = DocumentPath(name);
    if (!settings_.ReplaceExisting && QFileInfo::exists(path)) {
      if (refuse(NameTakenMessage(path), kNameTakenMessage + QLatin1Char(' ') + path)) continue;
      return TJobOutcome::SaveFailed;
    }
    ui_.ShowStatus(QStringLiteral("Speicher Datei: ") + QFileInfo(path).fileName());
    switch (SaveDocument(ReplaceFileExt(path, QStringLiteral(".pdf")), pages_.AllIndices())) {
      case TDocumentSave::Written: ui_.ShowStatus(kSavedStatus); return TJobOutcome::Saved;
      case TDocumentSave::NameTaken:
        if (refuse(NameTakenMessage(path), kNameTakenMessage + QLatin1Char(' ') + path)) continue;
        return TJobOutcome::SaveFailed;
      case TDocumentSave::NameRefused:
        if (refuse(NameRefusedByFolderMessage(path), QStringLiteral("Name refused by the target folder ") + path))
          continue;
        return TJobOutcome::SaveFailed;
      case TDocumentSave::Failed:
        if (ui_.AnswersOnce()) return TJobOutcome::SaveFailed;
        saveFailed = true;
        continue;
    }
  }
}

bool TScanJob::CanSaveDocuments() {
  const bool batch = settings_.Batch && settings_.ScanBarcode;
  if (!QFileInfo(settings_.Folder).isDir()) {
    const QString text = batch ? kMissingBatchFolderMessage : kMissingFolderMessage;
    ui_.ShowMessage(text);
    WriteLogMsg(text);
    return false;
  }
  // A batch names its documents after their codes and mends refused characters itself.
  if (batch) return true;
  if (const QString text = RefusedPatternMessage(settings_.FileNamePattern, settings_.TypePrefix); !text.isEmpty()) {
    ui_.ShowMessage(text);
    WriteLogMsg(text);
    return false;
  }
  return true;
}

bool TScanJob::ConfirmDiscard() {
  const bool discard = ui_.AskYesNo(GetMsgStr(kDeleteAllPagesMessage));
  if (discard) WriteLogMsg(QStringLiteral("Scanned pages discarded by the user"));
  return discard;
}

bool TScanJob::NewScanJob() {
  WriteLogMsg(QStringLiteral("New Scan Job - ") + settings_.Title);
  // Scanning a stack that could only be thrown away afterwards wastes the user's time.
  if (!CanSaveDocuments()) return false;
  TAcquisitionSource* source = source_();
  if (!source) {
    const QString text = QStringLiteral("Scan Fehler: ") + QStringLiteral("Kein Scanner gefunden.");
    ui_.ShowMessage(text);
    WriteLogMsg(text);
    return false;
  }
  bool result = false;
  try {
    source->RefreshCapabilities();
    if (source->PaperState().IsEmptyFeeder()) {
      const QString text = QStringLiteral("Bitte legen Sie Papier ein.");
      ui_.ShowMessage(text);
      WriteLogMsg(text);
      return false;
    }
    source->Prepare(settings_.Scan);

    if (pages_.CurrentPage() >= 0) pages_.UnselectPage(pages_.CurrentPage());
    ui_.SetBusyCursor(true);
    ui_.ProcessMessages();
    try {
      acquiring_ = source;
      // Events run between reads too: a cancel during a slow page takes effect at once.
      source->SetWhileReading([this] {
        PlaceUprightPages();
        ui_.ProcessMessages();
      });
      ui_.AcquiringChanged(true);
      const bool measureBlank = settings_.RemoveBlankPages;
      TAcquireOutcome outcome;
      try {
        outcome = source->Acquire([this, measureBlank](TPage&& page) {
          // The newest page is shown selected; the next one still goes behind it.
          if (pages_.CurrentPage() >= 0) pages_.UnselectPage(pages_.CurrentPage());
          // Measured now, while the pixels are in memory, not read back from disk later.
          const std::optional<double> share =
              measureBlank ? std::optional<double>(MajorityColourShare(page.Bitmap.View())) : std::nullopt;
          PlaceUprightPages();
          const int index = pages_.AddPage(std::move(page));
          pages_.StoredPage(index)->MajorityShare = share;
          ++scannedPages_;
          ShowArrivedPage(index);
          HandOnArrivedPage(index, scannedPages_);
          WatchPageStore();
        });
      } catch (...) {
        EndAcquiring();
        throw;
      }
      EndAcquiring();
      if (outcome.Cancelled) WriteLogMsg(QStringLiteral("Scan cancelled after page %1").arg(outcome.PageCount));
      if (outcome.Interrupted) {
        // A failure after some sheets keeps the pages that arrived.
        acquisitionInterrupted_ = true;
        const QString text = outcome.Interrupted->Message();
        ui_.ShowMessage(text);
        WriteLogMsg(text);
      }
      result = true;
    } catch (const TAcquisitionError& error) {
      ui_.ShowMessage(error.Message());
      WriteLogMsg(error.Message());
    }
    ui_.SetBusyCursor(false);
  } catch (const std::exception& error) {
    ui_.SetBusyCursor(false);
    const QString text = ErrorText(error);
    ui_.ShowMessage(text);
    WriteLogMsg(QStringLiteral("Error: ") + text);
    return false;
  }
  return result;
}

void TScanJob::ReportStoreFailure() {
  if (!store_) return;
  if (const QString error = store_->TakeWriteError(); !error.isEmpty()) {
    const QString text = kStoreFailedMessage + error;
    ui_.ShowStatus(text);
    WriteLogMsg(text);
  }
}

void TScanJob::WatchPageStore() {
  ReportStoreFailure();
  if (!store_ || !store_->WriteFailed()) return;
  std::int64_t bytes = 0;
  for (int i = 0; i < pages_.PageCount(); ++i) {
    const std::shared_ptr<TStoredPage> page = pages_.StoredPage(i);
    if (page->IsOnDisk()) continue;
    const std::shared_ptr<const TPageBitmap> pixels = page->Pixels();
    bytes += static_cast<std::int64_t>(pixels->RowStride()) * pixels->Height();
  }
  if (bytes > kMaxBytesOnlyInMemory && acquiring_) {
    WriteLogMsg(kMemoryFullMessage);
    ui_.ShowStatus(kMemoryFullMessage);
    CancelScan();
  }
}

void TScanJob::CancelScan() {
  if (acquiring_) acquiring_->CancelAcquire();
}

void TScanJob::EndAcquiring() {
  if (acquiring_) acquiring_->SetWhileReading(nullptr);
  acquiring_ = nullptr;
  ui_.AcquiringChanged(false);
}

void TScanJob::ShowArrivedPage(int index) {
  pages_.SelectLastPage();
  ui_.PageListChanged();
  ui_.ShowStatus(QStringLiteral("Page: %1").arg(index + 1));
  ui_.ProcessMessages();
}

void TScanJob::ReadFirstPageBarcode() {
  TBorrowedImage image = pages_.BorrowImage(0);
  ui_.ShowStatus(QStringLiteral("Erkenne Barcode auf Seite 1, bitte haben Sie etwas Geduld.."));
  ui_.ProcessMessages();
  FirstPageBarcode = ReadBarcode(&image.Image(), readCodes_);
  ui_.ProcessMessages();
  if (FirstPageBarcode.isEmpty()) {
    const QString text = kNoBarcodeMessage;
    ui_.ShowStatus(text);
    WriteLogMsg(text);
  } else {
    ui_.ShowStatus(QStringLiteral("Barcode gefunden!"));
  }
}

QString TScanJob::BuildFileName(const QString& pattern, const QString& barcode, const QString& customerNumber) {
  const TExpandedName expanded =
      ExpandFileNamePattern(pattern, barcode, customerNumber, clock_(), settings_.FileCount + counterAdvances_);
  if (expanded.counterUsed) ++counterAdvances_;
  return expanded.name;
}

bool TScanJob::AskFileName(QString& name, bool showPrefix) {
  const TFileNameAnswer answer = ui_.AskFileNameDialog(name, showPrefix);
  quitRequested_ = answer.quitRequested;
  typedName_ = answer.fileName;
  name = PrefixFileName(answer.fileName, showPrefix, answer.customerNumber, settings_.TypePrefix);
  return answer.confirmed;
}

TSaveOptions TScanJob::SaveOptions() const {
  TSaveOptions options;
  options.SaveAsTif = settings_.SaveAsTif;
  options.OutputSize = settings_.OutputSize;
  options.ReplaceExisting = settings_.ReplaceExisting;
  options.Progress = [this](int page, int count) { ui_.ShowProgress(page, count); };
  return options;
}

QString TScanJob::DocumentPath(const QString& name) const {
  const QString extension = SaveOptions().SaveAsTif ? QStringLiteral(".tif") : QStringLiteral(".pdf");
  return StripTrailingBackslash(settings_.Folder) + QLatin1Char('/') + name + extension;
}

TScanJob::TDocumentSave TScanJob::SaveDocument(const QString& path, const std::vector<int>& indices) {
  const TSaveResult result = SavePages(pages_, indices, path, DocumentSaveOptions(indices));
  ui_.ShowProgress(0, 0);
  if (!result.Ok()) {
    // Checked free, written by someone else since: the caller picks another
    // name.
    if (result.Failure == TSaveFailure::NameTaken || QFileInfo::exists(result.Path)) return TDocumentSave::NameTaken;
    if (result.Failure == TSaveFailure::NameRefused) return TDocumentSave::NameRefused;
    ui_.ShowMessage(QStringLiteral("Das Dokument konnte nicht gespeichert werden: ") + result.Error);
    ui_.ShowStatus(QStringLiteral("Das Dokument wurde nicht gespeichert."));
    return TDocumentSave::Failed;
  }
  savedDocuments_ << result.Path;
  // The document is on disk for good: a later failure of this job must not
  // offer these pages again. A document of every page lets the folder go
  // whole when the job closes, which a kill cannot leave half done.
  if (store_ && static_cast<int>(indices.size()) < pages_.PageCount()) {
    for (const int index : indices) store_->Discard(pages_.StoredPage(index));
  }
  return TDocumentSave::Written;
}

void TScanJob::SaveBackupTiff() {
  const QString folder = backup_.BackupTifPath;
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  try {
    WriteLogMsg(QStringLiteral("Backup Scan to:") + WriteBackupCopy(folder));
  } catch (const std::exception& error) {
    // The copy is a safety net: the job goes on with the scanned pages.
    const QString reason = ErrorText(error);
    WriteLogMsg(QStringLiteral("Backup Error ") + reason);
    ui_.ShowStatus(QStringLiteral("Die Sicherungskopie wurde nicht geschrieben: ") + reason);
  }
}

QString TScanJob::WriteBackupCopy(const QString& folder) {
  const QDate today = clock_().date();
  for (;;) {
    // Each pass leaves a placeholder behind, so the next pass gets a new name.
    const QString placeholder = GetUniqueTempFileName(QStringLiteral("QVB"), 0, folder, false);
    const QString name =
        ReplaceFileExt(QString::asprintf("%d_%.2d_%.2d_", today.year(), today.month(), today.day()) + placeholder,
                       QStringLiteral(".tif"));
    const QString path = StripTrailingBackslash(folder) + QLatin1Char('/') + name;
    // A backup whose placeholder was deleted still holds its name.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) continue;
    try {
      WriteBackupTiff(pages_, path);
      return path;
    } catch (const std::system_error& error) {
      if (error.code() != std::errc::file_exists) throw;
    }
  }
}

void TScanJob::RemoveBlankPagesKeepingCodes() {
  TKeepBlankPage keep;
  if (ReadsBarcodes()) {
    // A separator sheet is nearly blank; the barcode on it must still split or name the stack.
    keep = [this](const TPageView& page) { return !readCodes_(page).isEmpty(); };
  }
  const std::vector<int> kept = RemoveBlankPages(pages_, BlankTolerance(settings_.BlankTolerance), keep);
  for (const int index : kept) {
    WriteLogMsg(QStringLiteral("Blank page %1 kept, it carries a barcode").arg(index + 1));
  }
}

bool TScanJob::ReadsBarcodes() const {
  return settings_.ScanBarcode || settings_.FileNamePattern.contains(QStringLiteral("{barcode}"), Qt::CaseInsensitive);
}

TJobOutcome TScanJob::NoPageLeft() {
  ui_.ShowStatus(kNoPageLeft);
  WriteLogMsg(kNoPageLeft);
  return TJobOutcome::NothingToSave;
}

void TScanJob::Close(TJobOutcome outcome) {
  uprightWorker_.reset();
  recognition_.reset();  // drops what is left and stops its thread
  keptPages_ = 0;
  if (store_ && KeepsJobFolder(outcome)) {
    store_->Flush();
    keptPages_ = store_->PageFileCount() - static_cast<int>(store_->DamagedFiles().size());
  }
  // The list lets go of its pages without touching their files: the folder's
  // fate is decided below.
  pages_.AttachStore(nullptr);
  pages_.Clear();
  ui_.PageListChanged();
  if (store_) {
    if (const QString error = store_->TakeWriteError(); !error.isEmpty())
      WriteLogMsg(QStringLiteral("Pages kept in memory, not written to the job folder: ") + error);
    if (keptPages_ == 0) {
      // Unreadable pages are not offered again, but neither are they deleted.
      if (store_->DamagedFiles().isEmpty())
        store_->RemoveFolder();
      else
        store_->SetAside();
    }
    store_.reset();
  }
  scanInProgress_ = false;
  if (keptPages_ > 0) {
    WriteLogMsg(QStringLiteral("%1 unsaved pages kept for later").arg(keptPages_));
    ui_.PagesKept(keptPages_);
  }
  ui_.JobClosed();
}

}  // namespace quorvane
