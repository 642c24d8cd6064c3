// Searchable PDFs: the job's pages are recognised beside acquisition and
// each PDF save waits only for what is left.
#include <QStringList>

#include "profiles/profile_ocr_option.h"
#include "shell/log.h"
#include "scan/blank/blank_page.h"
#include "scan/job/scan_job.h"
#include "scan/ocr/document_text.h"
#include "scan/ocr/text_recogniser.h"
#include "scan/ocr/text_recognition_worker.h"
#include "scan/pages/page_list.h"

namespace quorvane {

void TScanJob::StartTextRecognition() {
  recognition_.reset();
  if (!settings_.Ocr || settings_.SaveAsTif) return;
  if (const QString problem = CheckOcrLanguages(settings_.OcrLanguages); !problem.isEmpty()) {
    // The scan goes on; its document is saved without text.
    WriteLogMsg(problem);
    ui_.ShowStatus(problem);
    return;
  }
  recognition_ = std::make_unique<TTextRecognitionWorker>(
      [maker = makeRecogniser_, languages = settings_.OcrLanguages] { return maker(languages); }, workerThreads_);
}

void TScanJob::HandToRecognition(int index) {
  if (!recognition_) return;
  const std::shared_ptr<TStoredPage> page = pages_.StoredPage(index);
  // A page the blank test will remove is not worth recognising.
  if (settings_.RemoveBlankPages && page->MajorityShare &&
      IsBlankShare(*page->MajorityShare, BlankTolerance(settings_.BlankTolerance)))
    return;
  recognition_->Add(page);
}

TSaveOptions TScanJob::DocumentSaveOptions(const std::vector<int>& indices) {
  TSaveOptions options = SaveOptions();
  if (!recognition_ || options.SaveAsTif) return options;
  // Pages deleted since they arrived (blank pages, a barcode sheet) drop their work.
  recognition_->Retain(pages_.StoredPages());
  // A page turned in the review is a new page: it is recognised now.
  for (const int index : indices) {
    if (!recognition_->Knows(pages_.StoredPage(index))) HandToRecognition(index);
  }
  options.PageText = AwaitDocumentText(
      *recognition_, pages_, indices, [this](const QString& text) { ui_.ShowStatus(text); },
      [this] { ui_.ProcessMessages(); }, [this](int done, int total) { ui_.ShowProgress(done, total); });
  for (const QString& text : RecognitionFailures(*recognition_, pages_, indices)) {
    WriteLogMsg(text);
    ui_.ShowPageNote(text);
  }
  return options;
}

int TScanJob::PagesRecognisedWithoutText(const std::vector<int>& indices) const {
  if (!settings_.Ocr || settings_.SaveAsTif) return 0;
  // Without a recogniser (its language data missing) no page gets its text.
  if (!recognition_) return static_cast<int>(indices.size());
  return static_cast<int>(RecognitionFailures(*recognition_, pages_, indices).size());
}

}  // namespace quorvane
