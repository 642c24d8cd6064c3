// Acquisition: the checks before a stack is scanned, the pages as they
// arrive, and each page taken in once the job folder holds it.
#include <QFileInfo>

#include <exception>

#include "scan/acquisition/acquisition_source.h"
#include "scan/blank/blank_page.h"
#include "scan/job/file_name_pattern.h"
#include "scan/job/scan_job.h"
#include "scan/job/scan_job_texts.h"
#include "scan/pages/page_list.h"
#include "scan/store/page_store.h"
#include "shell/log.h"
#include "shell/message_catalogue.h"

namespace quorvane {

using namespace job_texts;

bool TScanJob::CanSaveDocuments() {
  if (!settings_.DocumentPath.isEmpty()) {
    const QString folder = QFileInfo(settings_.DocumentPath).absolutePath();
    if (QFileInfo(folder).isDir()) return true;
    const QString text = kMissingTargetFolderMessage.arg(folder);
    ui_.ShowMessage(text);
    WriteLogMsg(text);
    return false;
  }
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

bool TScanJob::NewScanJob() {
  WriteLogMsg(QStringLiteral("New Scan Job - ") + settings_.Title);
  // Scanning a stack that could only be thrown away afterwards wastes the user's time.
  if (!CanSaveDocuments()) return false;
  bool result = false;
  try {
    // A scanner that cannot be opened (busy, gone) says so itself: one message, not two.
    TAcquisitionSource* source = source_();
    if (!source) {
      const QString text = QStringLiteral("Scan Fehler: ") + QStringLiteral("Kein Scanner gefunden.");
      ui_.ShowMessage(text);
      WriteLogMsg(text);
      return false;
    }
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
      TAcquireOutcome outcome;
      try {
        outcome = source->Acquire([this](TPage&& page) { StorePage(std::move(page)); });
      } catch (...) {
        EndAcquiring();
        throw;
      }
      EndAcquiring();
      if (outcome.Cancelled) WriteLogMsg(QStringLiteral("Scan cancelled after page %1").arg(outcome.PageCount));
      ReportUnstoredPage();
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
    ui_.ShowMessage(ErrorText(error));
    WriteLogMsg(QStringLiteral("Error: ") + QString::fromLocal8Bit(error.what()));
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

void TScanJob::StorePage(TPage&& page) {
  // The scan was cancelled at the page the job folder did not take.
  if (firstUnstoredPage_ > 0) return;
  // Measured now, while the pixels are in memory, not read back from disk later.
  const std::optional<double> share =
      settings_.RemoveBlankPages ? std::optional<double>(MajorityColourShare(page.Bitmap.View())) : std::nullopt;
  PlaceUprightPages();
  const std::shared_ptr<TStoredPage> stored = store_->Add(std::move(page));
  // The next sheet is drawn only once this page's file is written, so a page
  // the folder does not take stops the feeder before another one is lost.
  store_->Flush();
  if (stored->IsOnDisk()) {
    AcknowledgePage(stored, share);
    return;
  }
  ReportStoreFailure();
  firstUnstoredPage_ = scannedPages_ + 1;
  acquisitionInterrupted_ = true;
  // The sheets not yet drawn stay in the feeder; this one lives nowhere but here, and goes.
  CancelScan();
}

void TScanJob::AcknowledgePage(const std::shared_ptr<TStoredPage>& page, std::optional<double> majorityShare) {
  page->MajorityShare = majorityShare;
  // The newest page is shown selected; the next one still goes behind it.
  if (pages_.CurrentPage() >= 0) pages_.UnselectPage(pages_.CurrentPage());
  const int index = pages_.AddStoredPage(page);
  ++scannedPages_;
  ShowArrivedPage(index);
  HandOnArrivedPage(index, scannedPages_);
}

void TScanJob::ReportUnstoredPage() {
  if (firstUnstoredPage_ == 0) return;
  const QString reason = store_->FailureReason();
  const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
  unstoredText_ = QStringLiteral("Seite %1 wurde nicht gesichert%2 und muss erneut gescannt werden.")
                      .arg(firstUnstoredPage_)
                      .arg(why);
  ui_.ShowMessage(unstoredText_);
  WriteLogMsg(unstoredText_);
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

}  // namespace quorvane
