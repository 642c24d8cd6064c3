#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "scan/barcodes/page_code_reader.h"
#include "scan/document_saver.h"
#include "scan/job/backup_settings.h"
#include "scan/job/scan_job_ui.h"
#include "scan/ocr/text_recogniser.h"

namespace quorvane {

class TAcquisitionSource;
class TProfileStore;
class TPageStore;
class TPageList;
class TTextRecognitionWorker;

// How a job ended, for callers that report it (the command-line tool's exit status).
enum class TJobOutcome {
  Saved,      // every document was written
  Cancelled,  // the user cancelled the file-name dialog
  Failed,     // no paper, a scanner error, a missing folder or an error
};

// One scan job, from the timer that a tile click arms to the saved documents:
// acquisition, backup copy, blank pages, barcodes, naming and saving, in that
// order, all on the calling thread. The profile is the table's current row.
class TScanJob {
 public:
  using TSourceProvider = std::function<TAcquisitionSource*()>;
  using TClock = std::function<QDateTime()>;

  TScanJob(TProfileStore& dm, TPageList& pages, TScanJobUi& ui, TBackupSettings backup, TSourceProvider source);
  ~TScanJob();

  void SetClock(TClock clock) { clock_ = std::move(clock); }
  // The decoder behind every barcode step (tests put a stand-in here).
  void SetCodeReader(TPageCodeReader reader) { readCodes_ = std::move(reader); }
  // The text recogniser for profiles that ask for searchable PDFs, made for
  // their languages (tests put a stand-in here; Tesseract by default).
  using TRecogniserMaker = std::function<std::unique_ptr<TTextRecogniser>(const QString& languages)>;
  void SetRecogniserMaker(TRecogniserMaker maker) { makeRecogniser_ = std::move(maker); }

  bool ScanInProgress() const { return scanInProgress_; }
  // Pages the source delivered in the last job, and whether it stopped
  // with an error before the end of the stack.
  int ScannedPages() const { return scannedPages_; }
  bool AcquisitionInterrupted() const { return acquisitionInterrupted_; }
  // The documents the last run wrote, in the order written.
  const QStringList& SavedDocuments() const { return savedDocuments_; }
  // While pages arrive: the feeder stops after the page in hand, and the
  // pages scanned so far go on to naming and saving. Otherwise nothing.
  void CancelScan();

  // Runs the whole job once. Every path ends in Close; an error that no step
  // handles is passed on after Close, for the caller's general error report.
  TJobOutcome RunScanJob();

  // Offers the pages of a job that ended without saving them (a crash):
  // the file-name dialog with the profile's pattern name, then the save.
  // The profile is the table's current row. The job folder goes when the
  // pages were saved or the user declined; otherwise it stays for the next start.
  TJobOutcome RecoverJob(std::unique_ptr<TPageStore> store);

  // Logs the start and scans; true when pages may follow.
  bool NewScanJob();
  // The pattern expanded; advances the profile's counter when it is used.
  QString BuildFileName(const QString& pattern, const QString& barcode, const QString& customerNumber);
  // Shows the file-name dialog with `name` and returns the confirmed, prefixed name in it.
  bool AskFileName(QString& name, bool showPrefix);
  // Writes every page as one document (".tif" form with the profile's SaveAsTif).
  TSaveResult SaveAllPages(const QString& path);
  // Writes the selected pages in selection order as one document.
  TSaveResult SaveSelectedPages(const QString& path);
  // The uncompressed copy of every scanned page in the backup folder, under
  // a name no other file has. A failure is logged and shown, never fatal.
  void SaveBackupTiff();
  // Splits the stack at barcode pages into documents named after their codes;
  // ends with the page list cleared.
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
  QString WriteBackupCopy(const QString& folder);
  void RemoveBlankPagesKeepingCodes();
  // The profile reads page 1 for a barcode (or the whole batch).
  bool ReadsBarcodes() const;
  TJobOutcome NoPageLeft();
  void EndAcquiring();
  // Remembers a written document.
  TSaveResult Saved(TSaveResult result);
  void ReadFirstPageBarcode();
  TJobOutcome RunJob();
  TJobOutcome NamingLoop(QString name);
  bool ReadBatchBarcodes();
  TJobOutcome SaveBatchWithoutBarcode();
  TJobOutcome SplitBatch();
  enum class TJobFolder { Remove, Keep };
  void OpenPageStore();
  void Close(TJobFolder folder);
  // Text recognition (scan_job_ocr.cpp): started with the job when the
  // profile asks for it, fed page by page, awaited by each PDF save.
  void StartTextRecognition();
  void HandToRecognition(int index);
  TSaveOptions DocumentSaveOptions(const std::vector<int>& indices);

  TProfileStore& profiles_;
  TPageList& pages_;
  TScanJobUi& ui_;
  TBackupSettings backup_;
  TSourceProvider source_;
  TClock clock_;
  TPageCodeReader readCodes_;
  std::unique_ptr<TPageStore> store_;
  TRecogniserMaker makeRecogniser_;
  std::unique_ptr<TTextRecognitionWorker> recognition_;
  bool scanInProgress_ = false;
  bool acquisitionInterrupted_ = false;
  int scannedPages_ = 0;
  TAcquisitionSource* acquiring_ = nullptr;
  QStringList savedDocuments_;
};

}  // namespace quorvane
