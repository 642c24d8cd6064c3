#pragma once

#include <string>
#include <vector>

namespace quorvane {

// A word recognised on a page image, in image pixels with the origin at the
// top-left corner. The PDF writer lays it invisibly over the image so that
// viewers select, copy and find it where it stands.
struct TPageWord {
  std::string Text;  // Windows-1252, as the writer's other texts
  // The word's box; Right and Bottom lie just outside it.
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  // The text line's baseline and height (descender to ascender); 0 when not
  // known, then both come from the box.
  int Baseline = 0;
  int LineHeight = 0;
};

// The words of one page in reading order; empty for a page without text.
using TPageText = std::vector<TPageWord>;

}  // namespace quorvane
