/*
 * Supports a save while recognition runs beside acquisition. It builds the status line that counts
 * pages still waiting, and lists the pages whose recognition failed. It also waits until the
 * worker has finished the chosen pages, then returns a text source that reads each page's words
 * from the worker's results.
 */
#include "scan/ocr/document_text.h"

#include "scan/pages/page_list.h"

namespace quorvane {

QString RecognitionRemainingStatus(int pages) {
  // The singular form is only for exactly one page; any other count takes the plural, e.g. 3 gives
  // "noch 3 Seiten".
  return pages == 1 ? QStringLiteral("Texterkennung: noch 1 Seite")
                    : QStringLiteral("Texterkennung: noch %1 Seiten").arg(pages);
}

QStringList RecognitionFailures(const TTextRecognitionWorker& worker, const TPageList& list,
                                const std::vector<int>& indices) {
  QStringList failures;
  for (const int index : indices) {
    const std::optional<TRecognition> result = worker.Result(list.StoredPage(index));
    // A page with no result (never queued, or dropped) is not listed; only a stored result with an
    // error is, numbered from 1.
    if (result && !result->Ok())
      failures << QStringLiteral("Seite %1 wird ohne Text gespeichert: %2").arg(index + 1).arg(result->Error);
  }
  return failures;
}

TPageTextSource AwaitDocumentText(TTextRecognitionWorker& worker, const TPageList& list,
                                  const std::vector<int>& indices, const std::function<void(const QString&)>& status,
                                  const std::function<void()>& idle, const std::function<void(int, int)>& progress) {
  std::vector<std::shared_ptr<TStoredPage>> pages;
  for (const int index : indices) pages.push_back(list.StoredPage(index));
  const int count = static_cast<int>(pages.size());
  worker.WaitFor(
      pages,
      [&](int left) {
        // At left 0 the wait is over, so there is no status, but progress still reports it: 5
        // pages with 2 left gives 3 of 5, then 5 of 5.
        if (left > 0) status(RecognitionRemainingStatus(left));
        if (progress) progress(count - left, count);
      },
      idle);
  if (progress) progress(0, 0);
  // The source keeps a reference to the worker, which must therefore outlive every read through
  // it; a page without a result gives empty text.
  return [&worker](const std::shared_ptr<TStoredPage>& page) {
    const std::optional<TRecognition> result = worker.Result(page);
    return result ? result->Words : TPageText{};
  };
}

}  // namespace quorvane
