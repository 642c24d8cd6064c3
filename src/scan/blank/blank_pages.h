#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "scan/store/stored_page.h"
#include "writers/common/page_bitmap.h"

namespace quorvane {

class TPageList;

// Asked for each page found blank; true keeps it (a separator sheet that
// carries little more than a small barcode).
using TKeepBlankPage = std::function<bool(const TPageView& page)>;

// The blank pages of a stack, by index: those to delete, and those `keep` kept.
struct TBlankPages {
  std::vector<int> Deleted;
  std::vector<int> Kept;
};

// Tests every page (see IsBlankPage), reading back only the pages whose share
// was not measured as they arrived. It reads and changes nothing else, so a
// window can run it beside its own thread. A page that cannot be read passes
// its error on.
TBlankPages FindBlankPages(const std::vector<std::shared_ptr<TStoredPage>>& pages, double tolerance,
                           const TKeepBlankPage& keep = {});

// Deletes the pages at `indices` from the list in one step; the remaining
// pages keep their order and their parameters, and the list is left without
// selection.
void DeletePages(TPageList& pages, const std::vector<int>& indices);

// Finds the blank pages of the list and deletes them; when a page cannot be
// tested nothing is deleted and the error is passed on. Returns the indices
// of blank pages that `keep` kept.
std::vector<int> RemoveBlankPages(TPageList& pages, double tolerance, const TKeepBlankPage& keep = {});

}  // namespace quorvane
