// Pages fed upside down, sideways or leaning are turned and straightened
// beside acquisition: the feeder never waits for it, and every step after the
// scan (the backup copy, blank pages, barcodes, text recognition, the dialog's
// thumbnails and the document) gets the upright pages. The job folder holds
// each upright page in its scanned page's place, so a recovered job gives the
// same pages.
#include "scan/job/scan_job.h"
#include "scan/ocr/ocr_engine.h"
#include "scan/ocr/upright_worker.h"
#include "scan/pages/page_list.h"
#include "shell/log.h"

namespace quorvane {

namespace {

constexpr int kPollMilliseconds = 100;

}  // namespace

void TScanJob::StartUpright() {
  uprightWorker_.reset();
  const TUprightOptions upright{settings_.AutoRotate, settings_.Deskew};
  if (upright.Any())
    uprightWorker_ = std::make_unique<TUprightWorker>(upright, MakeOrientationDetector, workerThreads_);
}

void TScanJob::HandOnArrivedPage(int index, int number) {
  if (uprightWorker_)
    uprightWorker_->Add(pages_.StoredPage(index), number);
  else
    HandToRecognition(index);
}

void TScanJob::PlaceUprightPages() {
  if (!uprightWorker_) return;
  for (TUprightWorker::TDone& done : uprightWorker_->TakeDone()) {
    for (const QString& line : done.log) {
      WriteLogMsg(line);
      ui_.ShowPageNote(line);
    }
    const int index = pages_.IndexOf(done.page);
    if (index < 0) continue;  // deleted meanwhile
    if (done.upright) {
      pages_.ReplacePage(index, std::move(*done.upright));
      ui_.PageListChanged();
    }
    HandToRecognition(index);
  }
}

void TScanJob::AwaitUprightPages() {
  if (!uprightWorker_) return;
  const int total = uprightWorker_->Outstanding();
  if (total == 0) return;
  ui_.ShowStatus(QStringLiteral("Seiten werden ausgerichtet\u2026"));
  for (int left = total, shown = -1; left > 0; left = uprightWorker_->Outstanding()) {
    if (left != shown) ui_.ShowProgress(total - left, total);
    shown = left;
    ui_.ProcessMessages();
    uprightWorker_->WaitForDone(kPollMilliseconds);
    PlaceUprightPages();
  }
  ui_.ShowProgress(0, 0);
}

}  // namespace quorvane
