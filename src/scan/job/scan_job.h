#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "scan/barcodes/page_code_reader.h"
#include "scan/document_saver.h"
#include "scan/job/backup_settings.h"
#include "scan/job/job_settings.h"
#include "scan/job/scan_job_ui.h"
#include "scan/ocr/text_recogniser.h"

namespace quorvane {

class TAcquisitionSource;
class TPageStore;
class TPageList;
class TStoredPage;
class TTextRecognitionWorker;
class TUprightWorker;

// Why a job ended. The window's texts, the command-line tool's exit status and
// the fate of the job folder all follow from it.
enum class TJobOutcome {
  Saved,             // every page is in a written document
  SavedIncomplete,   // written, but the stack broke off or some pages were unreadable
  SavedWithoutText,  // written whole, but some pages without the text asked for
  SaveFailed,        // a document could not be written: its pages stay in the job folder
  NothingToSave,     // no paper, a scanner error, no folder, no page left
  Cancelled,         // the user cancelled the file-name dialog of a scan: its pages go
  Discarded,         // the user chose to delete the pages
  Postponed,         // the pages wait for later (a recovery put off, a quit request)
};

// True when the job's pages stay in its folder, to be offered at the next start.
bool KeepsJobFolder(TJobOutcome outcome);

// One scan job, from the timer that a tile click arms to the saved documents:
// acquisition, backup copy, blank pages, barcodes, naming and saving, in that
// order, all on the calling thread. What it does follows from the settings it
// is started with alone.
class TScanJob {
 public:
  using TSourceProvider = std::function<TAcquisitionSource*()>;
  using TClock = std::function<QDateTime()>;

  TScanJob(TPageList& pages, TScanJobUi& ui, TBackupSettings backup, TSourceProvider source);
  ~TScanJob();

  void SetClock(TClock clock) { clock_ = std::move(clock); }
  // The decoder behind every barcode step (tests put a stand-in here).
  void SetCodeReader(TPageCodeReader reader) { readCodes_ = std::move(reader); }
  // The text recogniser for profiles that ask for searchable PDFs, made for
  // their languages (tests put a stand-in here; Tesseract by default).
  using TRecogniserMaker = std::function<std::unique_ptr<TTextRecogniser>(const QString& languages)>;
  void SetRecogniserMaker(TRecogniserMaker maker) { makeRecogniser_ = std::move(maker); }
  // Threads for turning and recognising pages. A scan keeps one, since the
  // feeder sets the pace and the window needs the other core; files saved
  // from disk (save) have no feeder to wait for and use every core.
  void SetWorkerThreads(int threads) { workerThreads_ = threads; }

  bool ScanInProgress() const { return scanInProgress_; }
  // Pages of the last job that reached its job folder, and whether the
  // stack stopped short (a scanner error, a page the folder did not take).
  int ScannedPages() const { return scannedPages_; }
  bool AcquisitionInterrupted() const { return acquisitionInterrupted_; }
  // Which page of the last job was scanned but not kept and must be
  // scanned again; empty when none.
  const QString& UnstoredPagesText() const { return unstoredText_; }
  // The documents the last run wrote, in the order written.
  const QStringList& SavedDocuments() const { return savedDocuments_; }
  // Pages of the last run's documents saved without their text, since their
  // recognition failed.
  int PagesWithoutText() const { return pagesWithoutText_; }
  // While pages arrive: the feeder stops after the page in hand, and the
  // pages scanned so far go on to naming and saving. Otherwise nothing.
  void CancelScan();

  // Runs the whole job once. Every path ends in Close; an error that no step
  // handles is passed on after Close, for the caller's general error report.
  TJobOutcome RunScanJob(const TJobSettings& settings);

  // Offers the pages of a job that ended without saving them (a crash):
  // the file-name dialog with the pattern's name, then the save, with the
  // settings the job was scanned with (or those a caller puts in their place).
  // The job folder goes when the pages were saved; a cancelled dialog puts
  // them off to the next start.
  TJobOutcome RecoverJob(const TJobSettings& settings, std::unique_ptr<TPageStore> store);
  // The user chose to delete the pages of a job that ended without saving them.
  TJobOutcome DiscardJob(std::unique_ptr<TPageStore> store);
  // Pages the last job left in its folder for the next start (0 when it went).
  int KeptPages() const { return keptPages_; }
  // How often the last job used the document counter: the profile counts on
  // by as much (its caller writes that back; the job keeps no table).
  int CounterAdvances() const { return counterAdvances_; }
  // What the running (or last) job was started with.
  const TJobSettings& Settings() const { return settings_; }

  // Logs the start and scans; true when pages may follow.
  bool NewScanJob();
  // The pattern expanded; advances the profile's counter when it is used.
  QString BuildFileName(const QString& pattern, const QString& barcode, const QString& customerNumber);
  // Shows the file-name dialog with `name` and returns the confirmed, prefixed name in it.
  bool AskFileName(QString& name, bool showPrefix);
  // The uncompressed copy of every scanned page in the backup folder, under
  // a name no other file has. A failure is logged and shown, never fatal.
  void SaveBackupTiff();
  // Splits the stack at barcode pages into documents named after their codes.
  TJobOutcome ProcessBatch();

  // Path of the document `name` in the profile's folder, with the extension
  // the save will write.
  QString DocumentPath(const QString& name) const;
  TSaveOptions SaveOptions() const;

  QString FirstPageBarcode;
  QStringList KeyWords;
  QStringList StapelPages;

 private:
  void ShowArrivedPage(int index);
  // Tells the user when the job folder failed (once).
  void ReportStoreFailure();
  // A scanned page goes to the job folder and joins the page list (shown and
  // counted) once its file is written; a page the folder does not take
  // cancels the scan and is dropped, never kept only in memory.
  void StorePage(TPage&& page);
  void AcknowledgePage(const std::shared_ptr<TStoredPage>& page, std::optional<double> majorityShare);
  // Says which page was not kept, once acquisition has ended.
  void ReportUnstoredPage();
  QString WriteBackupCopy(const QString& folder);
  void RemoveBlankPagesKeepingCodes();
  // The profile reads page 1 for a barcode (or the whole batch).
  bool ReadsBarcodes() const;
  TJobOutcome NoPageLeft();
  void EndAcquiring();
  // How one document's save went, for the loops that name and save them.
  enum class TDocumentSave { Written, NameTaken, NameRefused, Failed, Cancelled };
  // Writes the pages at `indices` as one document, aside from the window,
  // which may cancel it; a written document's pages leave the job folder,
  // since the document now holds them.
  TDocumentSave SaveDocument(const QString& path, const std::vector<int>& indices);
  // The user stopped the save (on the window's thread, while it runs aside):
  // no document is written, and none after it in this job.
  void CancelSave();
  void ReadFirstPageBarcode();
  TJobOutcome RunJob();
  // The steps after acquisition: blank pages, barcodes and batch, naming,
  // saving.
  TJobOutcome ProcessPages();
  TJobOutcome NamingLoop(QString name);
  // The document the caller named (settings' DocumentPath): one try, nobody asked.
  TJobOutcome SaveNamedDocument();
  // Says why a name was not taken; the window asks again (true), the command line gives up.
  bool RefuseName(const QString& message, const QString& logged);
  bool ReadBatchBarcodes();
  TJobOutcome SaveBatchWithoutBarcode();
  TJobOutcome SplitBatch();
  // Every job starts from here: no pages, no documents, nothing asked.
  void BeginJob(const TJobSettings& settings);
  // Before a stack is scanned: false (and said why) when its documents could
  // never be saved as the settings stand.
  bool CanSaveDocuments();
  // The user closed the file-name dialog: true when the pages are to go.
  bool ConfirmDiscard();
  // A saved job that lacks pages (the stack broke off, page files were
  // damaged) or pages' text says so; other outcomes pass as they are.
  TJobOutcome WithShortfalls(TJobOutcome outcome) const;
  // Runs `steps`, then closes the job with their outcome on every path.
  TJobOutcome CloseAfter(const std::function<TJobOutcome()>& steps);
  // The job folder its pages go to; false (told and logged) when it cannot be made.
  bool OpenPageStore();
  // The recovered pages that read, into the list; the others are named.
  void AdoptReadablePages();
  // Ends the job; the folder goes or stays as the outcome says.
  void Close(TJobOutcome outcome);
  // Text recognition (scan_job_ocr.cpp): started with the job when the
  // profile asks for it, fed page by page, awaited by each PDF save.
  void StartTextRecognition();
  void HandToRecognition(int index);
  // Pages upright and straight (scan_job_upright.cpp), as the profile asks:
  // a worker takes each page as it arrives; the job puts the upright pages in
  // place between reads and waits for the rest before the steps after the scan.
  void StartUpright();
  // The page goes to be made upright, or straight to recognition.
  void HandOnArrivedPage(int index, int number);
  void PlaceUprightPages();
  void AwaitUprightPages();
  TSaveOptions DocumentSaveOptions(const std::vector<int>& indices);
  // Of the pages at `indices`, those whose text recognition failed.
  int PagesRecognisedWithoutText(const std::vector<int>& indices) const;

  TJobSettings settings_;
  TPageList& pages_;
  TScanJobUi& ui_;
  TBackupSettings backup_;
  TSourceProvider source_;
  TClock clock_;
  TPageCodeReader readCodes_;
  std::unique_ptr<TPageStore> store_;
  TRecogniserMaker makeRecogniser_;
  std::unique_ptr<TTextRecognitionWorker> recognition_;
  std::unique_ptr<TUprightWorker> uprightWorker_;
  bool scanInProgress_ = false;
  bool recovering_ = false;
  bool missingBarcode_ = false;  // the name was to come from page 1's code, which has none
  QString typedName_;            // the name field of the last dialog, without prefixes
  int counterAdvances_ = 0;
  int workerThreads_ = 1;
  int pagesWithoutText_ = 0;
  bool counterLimitTold_ = false;
  bool acquisitionInterrupted_ = false;
  int scannedPages_ = 0;
  int blankPagesRemoved_ = 0;
  int keptPages_ = 0;
  bool quitRequested_ = false;
  std::atomic<bool> saveCancelled_ = false;
  TAcquisitionSource* acquiring_ = nullptr;
  QStringList savedDocuments_;
  int firstUnstoredPage_ = 0;  // 1-based; 0 while every page was kept
  QString unstoredText_;
};

}  // namespace quorvane
