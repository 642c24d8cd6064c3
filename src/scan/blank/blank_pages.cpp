/*
 * Finds the blank pages of a stack and removes them from a page list. FindBlankPages relies on a
 * page's stored majority share when there is one and reads pixels only otherwise, or when a blank
 * page must be shown to keep. RemoveBlankPages passes the Deleted indices to DeletePages and
 * returns the Kept ones.
 */
#include "scan/blank/blank_pages.h"

#include "scan/blank/blank_page.h"
#include "scan/pages/page_list.h"

namespace quorvane {

TBlankPages FindBlankPages(const std::vector<std::shared_ptr<TStoredPage>>& pages, double tolerance,
                           const TKeepBlankPage& keep) {
  TBlankPages found;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::optional<double> share = pages[i]->MajorityShare;
    // A page already measured as not blank is skipped without loading its pixels.
    if (share && !IsBlankShare(*share, tolerance)) continue;  // measured as it arrived: no need to read it back
    const std::shared_ptr<const TPageBitmap> image = pages[i]->Pixels();
    const TPageView view = image->View();
    // A page measured as blank skips the pixel test; its pixels are loaded only so that keep can
    // see them.
    if (!share && !IsBlankPage(view, tolerance)) continue;
    (keep && keep(view) ? found.Kept : found.Deleted).push_back(static_cast<int>(i));
  }
  return found;
}

void DeletePages(TPageList& pages, const std::vector<int>& indices) {
  // The selection is cleared first, so that only the given indices get deleted.
  pages.DeselectAll();
  pages.BeginMultiSelection();
  for (const int index : indices) pages.SelectPage(index);
  pages.EndMultiSelection();
  pages.DeleteSelectedPages();
  pages.DeselectAll();
}

std::vector<int> RemoveBlankPages(TPageList& pages, double tolerance, const TKeepBlankPage& keep) {
  TBlankPages found = FindBlankPages(pages.StoredPages(), tolerance, keep);
  DeletePages(pages, found.Deleted);
  return std::move(found.Kept);
}

}  // namespace quorvane
