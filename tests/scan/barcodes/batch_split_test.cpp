/*
 * Checks how SplitStackAtCodes turns one entry per page into documents. A code entry opens a
 * document, and pages without a code follow it. Empty entries, which mark pages left unread, join
 * the document before them. A stack that does not begin with a code gives no document list at all.
 */
#include "scan/barcodes/batch_split.h"

#include <gtest/gtest.h>

#include "scan/barcodes/barcode_readers.h"

namespace quorvane {
namespace {

TEST(SplitStackAtCodes, EachCodeSheetStartsADocument) {
  const QString none = kPageWithoutCode;
  const struct {
    const char* name;
    QStringList entries;
    bool drop;
    std::optional<std::vector<TBatchDocument>> documents;
  } cases[] = {
      {"empty stack", {}, false, std::vector<TBatchDocument>{}},
      {"sheets kept",
       {"A", none, none, "B", none},
       false,
       std::vector<TBatchDocument>{{"A", {0, 1, 2}}, {"B", {3, 4}}}},
      {"sheets dropped", {"A", none, none, "B", none}, true, std::vector<TBatchDocument>{{"A", {1, 2}}, {"B", {4}}}},
      {"code sheets in a row", {"A", "B", none}, true, std::vector<TBatchDocument>{{"A", {}}, {"B", {2}}}},
      // Pages left unread after a reading error join the document before them.
      {"unread pages", {"A", none, "", ""}, false, std::vector<TBatchDocument>{{"A", {0, 1, 2, 3}}}},
      {"no code on page 1", {none, "A", none}, false, std::nullopt},
      {"page 1 unread", {"", "A"}, true, std::nullopt},
  };
  // With drop set, the indices of the code pages themselves are left out, so two code pages in a
  // row give the first one an empty document.
  for (const auto& c : cases) EXPECT_EQ(SplitStackAtCodes(c.entries, c.drop), c.documents) << c.name;
}

}  // namespace
}  // namespace quorvane
