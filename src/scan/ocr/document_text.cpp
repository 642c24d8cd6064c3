#include "scan/ocr/document_text.h"

#include "scan/page_list.h"
#include "shell/log.h"

namespace quorvane {

QString RecognitionRemainingStatus(int pages) {
  return pages == 1 ? QStringLiteral("Texterkennung: noch 1 Seite")
                    : QStringLiteral("Texterkennung: noch %1 Seiten").arg(pages);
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
        if (left > 0) status(RecognitionRemainingStatus(left));
        if (progress) progress(count - left, count);
      },
      idle);
  if (progress) progress(0, 0);
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const std::optional<TRecognition> result = worker.Result(pages[k]);
    if (!result || result->Ok()) continue;
    const QString text =
        QStringLiteral("Seite %1 wird ohne Text gespeichert: %2").arg(indices[k] + 1).arg(result->Error);
    WriteLogMsg(text);
    status(text);
  }
  return [&worker](const std::shared_ptr<TStoredPage>& page) {
    const std::optional<TRecognition> result = worker.Result(page);
    return result ? result->Words : TPageText{};
  };
}

}  // namespace quorvane
