#include "scan/job/scan_job.h"

#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <system_error>
#include <vector>

#include "shell/client_routines.h"
#include "shell/log.h"
#include "shell/message_catalogue.h"
#include "shell/user_numbers.h"
#include "scan/acquisition/acquisition_source.h"
#include "scan/barcodes/barcode_readers.h"
#include "scan/blank/blank_page.h"
#include "scan/blank/blank_pages.h"
#include "scan/job/job_outcome_text.h"
#include "scan/job/scan_job_texts.h"
#include "scan/ocr/ocr_engine.h"
#include "scan/ocr/text_recognition_worker.h"
#include "scan/ocr/upright_worker.h"
#include "scan/pages/page_list.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"

namespace quorvane {

using namespace job_texts;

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
    case TJobOutcome::SavedWithoutText:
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
  pagesWithoutText_ = 0;
  counterLimitTold_ = false;
  recovering_ = false;
  scanInProgress_ = true;
  acquisitionInterrupted_ = false;
  scannedPages_ = 0;
  blankPagesRemoved_ = 0;
  quitRequested_ = false;
  saveCancelled_ = false;
  savedDocuments_.clear();
  firstUnstoredPage_ = 0;
  unstoredText_.clear();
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
  // Pages held only in memory would be gone with the program: without a job folder nothing is scanned.
  if (!OpenPageStore()) return CloseAfter([] { return TJobOutcome::NothingToSave; });
  StartTextRecognition();
  StartUpright();
  return CloseAfter([this] { return WithShortfalls(RunJob()); });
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
    return WithShortfalls(outcome);
  });
}

TJobOutcome TScanJob::WithShortfalls(TJobOutcome outcome) const {
  if (outcome != TJobOutcome::Saved) return outcome;
  // Pages missing weigh more than pages without their words.
  if (acquisitionInterrupted_ || !store_->DamagedFiles().isEmpty()) return TJobOutcome::SavedIncomplete;
  if (pagesWithoutText_ > 0) return TJobOutcome::SavedWithoutText;
  return outcome;
}

TJobOutcome TScanJob::DiscardJob(std::unique_ptr<TPageStore> store) {
  BeginJob(TJobSettings{});
  store_ = std::move(store);
  WriteLogMsg(QStringLiteral("Unsaved pages declined - ") + store_->Folder());
  return CloseAfter([] { return TJobOutcome::Discarded; });
}

void TScanJob::AdoptReadablePages() {
  const std::vector<std::shared_ptr<TStoredPage>> adopted = store_->Pages();
  // Every page file is read once, which takes a while for a big stack.
  std::vector<char> readable(adopted.size(), false);
  ui_.RunAside([&] {
    for (std::size_t i = 0; i < adopted.size(); ++i) {
      try {
        adopted[i]->Pixels();
        readable[i] = true;
      } catch (const std::exception&) {
      }
    }
  });
  for (std::size_t i = 0; i < adopted.size(); ++i) {
    if (readable[i])
      pages_.AddStoredPage(adopted[i]);
    else
      store_->MarkDamaged(adopted[i]);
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

bool TScanJob::OpenPageStore() {
  TJobInfo info;
  info.ProfileId = settings_.ProfileId;
  info.Title = settings_.Title;
  info.Started = clock_();
  info.Settings = JobSettingsText(settings_);
  try {
    store_ = std::make_unique<TPageStore>(JobFoldersRoot(), info);
    pages_.AttachStore(store_.get());
    return true;
  } catch (const std::exception& error) {
    ui_.ShowMessage(ErrorText(error));
    WriteLogMsg(QString::fromLocal8Bit(error.what()));
    return false;
  }
}

TJobOutcome TScanJob::RunJob() {
  if (!NewScanJob()) return TJobOutcome::NothingToSave;
  AwaitUprightPages();
  // Every scanned page on disk before the steps that take time: a job ended
  // during them must not lose the last pages of the stack.
  store_->Flush();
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
      const QString removed =
          CountedNoun(blankPagesRemoved_, QStringLiteral("Leerseite"), QStringLiteral("Leerseiten")) +
          QStringLiteral(" entfernt");
      ui_.ShowStatus(removed);
      WriteLogMsg(removed);
    }
  }

  if (pages_.PageCount() > 0 && settings_.Batch && settings_.ScanBarcode) {
    WriteLogMsg(QStringLiteral("Stapel bearbeiten"));
    return ProcessBatch();
  }

  if (pages_.PageCount() == 0) return NoPageLeft();
  // A document the caller named needs no name from the pattern or a code.
  const bool named = !settings_.DocumentPath.isEmpty();
  const QString pattern = settings_.FileNamePattern;
  QString name;
  missingBarcode_ = false;
  if (ReadsBarcodes()) {
    if (!named) {
      ReadFirstPageBarcode();
      missingBarcode_ = FirstPageBarcode.isEmpty();
      name = settings_.ScanBarcode ? FirstPageBarcode : BuildFileName(pattern, FirstPageBarcode, QString());
    }
    if (settings_.DeleteFirstPage) {
      pages_.DeletePage(0);
      ui_.PageListChanged();
      if (pages_.PageCount() == 0) return NoPageLeft();
    }
  } else if (!named) {
    name = BuildFileName(pattern, QString(), QString());
  }
  if (named) return SaveNamedDocument();

  ui_.ShowStatus(QStringLiteral("Sie k\u00f6nnen das Dokument jetzt speichern!"));
  return NamingLoop(name);
}

void TScanJob::RemoveBlankPagesKeepingCodes() {
  TKeepBlankPage keep;
  if (ReadsBarcodes()) {
    // A separator sheet is nearly blank; the barcode on it must still split or name the stack.
    keep = [read = readCodes_](const TPageView& page) { return !read(page).isEmpty(); };
  }
  // Pages taken up after a crash are read back one by one: that takes a while for a big stack.
  TBlankPages found;
  ui_.RunAside([&, stack = pages_.StoredPages(), tolerance = BlankTolerance(settings_.BlankTolerance)] {
    found = FindBlankPages(stack, tolerance, keep);
  });
  DeletePages(pages_, found.Deleted);
  for (const int index : found.Kept) {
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
      if (store_->DamagedFiles().isEmpty()) {
        // Hundreds of page files take a while to delete.
        ui_.RunAside([this] { store_->RemoveFolder(); });
      } else {
        store_->SetAside();
      }
    }
    store_.reset();
  }
  scanInProgress_ = false;
  if (keptPages_ > 0) {
    WriteLogMsg(QStringLiteral("%1 unsaved pages kept for later").arg(keptPages_));
    ui_.PagesKept(keptPages_);
  }
  // The pages to scan again stay in sight with what became of the others.
  if (!unstoredText_.isEmpty()) {
    const QString outcomeText = JobOutcomeText(outcome, keptPages_);
    ui_.ShowStatus(outcomeText.isEmpty() ? unstoredText_ : unstoredText_ + u' ' + outcomeText);
  }
  ui_.JobClosed();
}

}  // namespace quorvane
