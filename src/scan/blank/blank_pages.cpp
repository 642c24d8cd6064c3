#include "scan/blank/blank_pages.h"

#include "scan/blank/blank_page.h"
#include "scan/pages/page_list.h"

namespace quorvane {

std::vector<int> RemoveBlankPages(TPageList& pages, double tolerance, const TKeepBlankPage& keep) {
  std::vector<int> kept;
  pages.DeselectAll();
  pages.BeginMultiSelection();
  try {
    // Marking does not move pages, so the indices stay valid through the loop.
    for (int i = 0; i < pages.PageCount(); ++i) {
      const std::optional<double> share = pages.StoredPage(i)->MajorityShare;
      if (share && !IsBlankShare(*share, tolerance)) continue;  // measured as it arrived: no need to read it back
      const TBorrowedImage image = pages.BorrowImage(i);
      const TPageView view = image.Image().View();
      if (!share && !IsBlankPage(view, tolerance)) continue;
      if (keep && keep(view)) {
        kept.push_back(i);
      } else {
        pages.SelectPage(i);
      }
    }
  } catch (...) {
    pages.EndMultiSelection();
    pages.DeselectAll();
    throw;
  }
  pages.EndMultiSelection();
  pages.DeleteSelectedPages();
  pages.DeselectAll();
  return kept;
}

}  // namespace quorvane
