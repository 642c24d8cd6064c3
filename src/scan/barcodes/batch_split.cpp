/*
 * Groups a stack's pages into documents, each starting at a code sheet.
 */
#include "scan/barcodes/batch_split.h"

#include "scan/barcodes/barcode_readers.h"

namespace quorvane {

std::optional<std::vector<TBatchDocument>> SplitStackAtCodes(const QStringList& entries, bool dropCodeSheets) {
  if (entries.isEmpty()) return std::vector<TBatchDocument>{};
  if (!IsBarcodePage(entries.front())) return std::nullopt;
  std::vector<TBatchDocument> documents;
  for (int i = 0; i < entries.size(); ++i) {
    if (IsBarcodePage(entries[i])) {
      documents.push_back({entries[i], {}});
      if (dropCodeSheets) continue;
    }
    // If pages 0 and 2 are code sheets and page 1 is not, this gives pages 0,1 and 2; when
    // dropping code sheets, it gives 1 and none.
    documents.back().Pages.push_back(i);
  }
  return documents;
}

}  // namespace quorvane
