#pragma once

#include <vector>

#include "writers/common/page_bitmap.h"

namespace quorvane {

// A page as Tesseract reads it: 8-bit grey, one byte per pixel, rows unpadded.
std::vector<unsigned char> GreyPixels(const TPageView& page);

}  // namespace quorvane
