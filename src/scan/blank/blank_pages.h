#pragma once

#include <functional>
#include <vector>

#include "writers/common/page_bitmap.h"

namespace quorvane {

class TPageList;

// Asked for each page found blank; true keeps it (a separator sheet that
// carries little more than a small barcode).
using TKeepBlankPage = std::function<bool(const TPageView& page)>;

// Deletes every blank page (see IsBlankPage) from the page list in one step;
// the remaining pages keep their order and their parameters. The pages are
// marked through the list's selection, one page tested at a time; the list is
// left without selection. When a page cannot be tested nothing is deleted and
// the error is passed on. Returns the indices of blank pages that `keep` kept.
std::vector<int> RemoveBlankPages(TPageList& pages, double tolerance, const TKeepBlankPage& keep = {});

}  // namespace quorvane
