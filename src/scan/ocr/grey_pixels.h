#pragma once

#include <vector>

#include "writers/common/page_bitmap.h"

namespace quorvane {

// A page as Tesseract reads it: 8-bit grey, one byte per pixel, rows
// unpadded; every `step` × `step` block of the page one pixel.
struct TGreyImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

// The smallest whole step at which the page fits the largest scanned page, so
// that a page claiming more is read at a bounded size.
int ReductionStep(const TPageView& page);

TGreyImage GreyPixels(const TPageView& page, int step);

}  // namespace quorvane
