#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "scan/document_saver.h"
#include "scan/ocr/text_recognition_worker.h"

namespace quorvane {

class TPageList;

// The status line while a save waits: "Texterkennung: noch 3 Seiten".
QString RecognitionRemainingStatus(int pages);

// "Seite N wird ohne Text gespeichert: reason" for each page at `indices`
// whose recognition failed.
QStringList RecognitionFailures(const TTextRecognitionWorker& worker, const TPageList& list,
                                const std::vector<int>& indices);

// Waits until the worker has recognised the pages at `indices` of the list,
// showing how many are left through `status` and letting events run through
// `idle`, and how many are done through `progress` (done, total; 0, 0 at the
// end). A page whose recognition failed is saved without text
// (RecognitionFailures names them). Returns the save's text source.
TPageTextSource AwaitDocumentText(TTextRecognitionWorker& worker, const TPageList& list,
                                  const std::vector<int>& indices, const std::function<void(const QString&)>& status,
                                  const std::function<void()>& idle = {},
                                  const std::function<void(int, int)>& progress = {});

}  // namespace quorvane
