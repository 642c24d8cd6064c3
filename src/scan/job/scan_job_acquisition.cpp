// Acquisition: the checks before a stack is scanned, the pages as they
// arrive, and the job folder watched while they do.
#include <QFileInfo>

#include <cstdint>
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

}  // namespace quorvane
