/*
 * Writes a multi-page document as PDF. SaveToFilePDF wraps an AtomicFileSink around
 * SaveToStreamPDF, which runs WritePages and calls io.FinishWork whether the writing succeeds or
 * throws. WritePages keeps a queue of prepared pages ahead of the one being added. A 1-bit page
 * without alpha has its image coded by a std::async task, and the builder receives that result.
 * Any other page is coded by the builder itself. The document texts are passed to SaveToStream
 * only after the loop ends.
 */
#include "writers/pdf/pdf_document_writer.h"

#include <deque>
#include <future>
#include <memory>

#include "writers/pdf/pdf_builder.h"
#include "writers/pdf/pdf_image_coding.h"

namespace quorvane {

namespace {

// Collects the six PDF_ strings of one page's parameters, in the order TPDFDocumentInfo takes
// them.
TPDFDocumentInfo DocumentTexts(const TIOParams& params) {
  return {params.PDF_Title,    params.PDF_Author,  params.PDF_Subject,
          params.PDF_Keywords, params.PDF_Creator, params.PDF_Producer};
}

// Sets how far ahead pages are prepared: page i + kCodingThreads - 1 is loaded before page i is
// added, so with 2 one page is always ahead.
constexpr int kCodingThreads = 2;

// A page loaded for writing. A black-and-white page's image is coded on a
// second core meanwhile, while the page before it goes into the document.
struct TPreparedPage {
  TPageToSave page;
  std::future<std::unique_ptr<TPDFStreamObject>> image;
};

// The page lives on the heap because the async task holds references to its Bitmap and Params.
// Moving the unique_ptr through the deque leaves those references valid.
std::unique_ptr<TPreparedPage> PreparePage(TMultiPageIO& io, int index, bool selectedOnly, TImageRules rules) {
  auto prepared = std::make_unique<TPreparedPage>(TPreparedPage{io.PageToSave(index, selectedOnly), {}});
  const TPageBitmap& bitmap = prepared->page.Bitmap;
  if (bitmap.PixelFormat() == pf1Bit && !bitmap.IsEmpty() && !bitmap.HasAlpha())
    prepared->image = std::async(std::launch::async, [&bitmap, &params = prepared->page.Params, rules] {
      return CodeBilevelImage(bitmap, params, rules);
    });
  return prepared;
}

void WritePages(TMultiPageIO& io, ByteSink& stream, bool selectedOnly, const TPDFWriterSettings& settings) {
  const int n = io.PagesToSave(selectedOnly);
  if (n == 0) return;
  const TProgressRecord progress = io.Progress();
  auto builder = std::make_unique<TPDFBuilder>(settings);
  // The same rule set is used for the pre-coded bilevel images and, through the builder's
  // settings, for the ones the builder codes.
  const TImageRules rules = settings.PdfA ? TImageRules::PdfA : TImageRules::Default;
  std::deque<std::unique_ptr<TPreparedPage>> ahead;
  int prepared = 0;
  for (int i = 0; i < n && !io.Aborting; ++i) {
    // Both cores code: the pages after this one are under way while it waits for its own.
    for (; prepared < n && prepared <= i + kCodingThreads - 1; ++prepared)
      ahead.push_back(PreparePage(io, prepared, selectedOnly, rules));
    // The deque is in page order, so its front is always page i.
    const std::unique_ptr<TPreparedPage> current = std::move(ahead.front());
    ahead.pop_front();
    TPageToSave& page = current->page;
    builder->AddPageWithImage(page.Bitmap, page.Params, progress,
                              current->image.valid() ? current->image.get() : nullptr);
    builder->AddPageText(page.Text);
    // Reports the share done before this page: for n = 4 the values are 0, 25, 50 and 75.
    progress.Report(static_cast<int>(i * (100.0 / n)));
  }
  // Also reached after an abort, so the pages added so far are still saved. The texts always come
  // from io.Pages[0], whichever pages were selected.
  builder->SaveToStream(stream, DocumentTexts(io.Pages[0]->Params));
}

}  // namespace

void SaveToStreamPDF(ByteSink& stream, TMultiPageIO& io, bool selectedOnly, const TPDFWriterSettings& settings) {
  // Cleared first so that an abort flag left over from earlier work does not stop this run at
  // once.
  io.Aborting = false;
  try {
    WritePages(io, stream, selectedOnly, settings);
  } catch (...) {
    io.FinishWork();
    throw;
  }
  io.FinishWork();
}

void SaveToFilePDF(const std::string& fileName, TMultiPageIO& io, bool selectedOnly, AtomicFileSink::TExisting existing,
                   const TPDFWriterSettings& settings) {
  io.Aborting = false;
  AtomicFileSink file(fileName, existing);
  SaveToStreamPDF(file, io, selectedOnly, settings);
  // Only reached when SaveToStreamPDF returned; an exception skips Commit.
  file.Commit();
}

}  // namespace quorvane
