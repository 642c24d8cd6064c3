#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quorvane {

// One document of a barcode batch: the code that starts it and its pages.
struct TBatchDocument {
  QString Code;
  std::vector<int> Pages;  // indices into the stack, in order; empty when the code sheet stood alone

  bool operator==(const TBatchDocument&) const = default;
};

// Splits a stack at its code sheets. `entries` holds each page's batch entry
// (a code, or kPageWithoutCode, or empty when it was not read); each code
// sheet starts a document that runs up to the next one, the sheet itself
// among its pages unless `dropCodeSheets`. nullopt when page 1 carries no
// code: the pages before the first code would belong to no document.
std::optional<std::vector<TBatchDocument>> SplitStackAtCodes(const QStringList& entries, bool dropCodeSheets);

}  // namespace quorvane
