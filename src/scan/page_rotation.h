#pragma once

#include "writers/common/page.h"

namespace quorvane {

// The page turned by a quarter: clockwise (to the right) or counter-clockwise.
// Width and height swap, and so do the horizontal and vertical resolutions.
TPage QuarterTurned(const TPageBitmap& bitmap, const TIOParams& params, bool clockwise);

}  // namespace quorvane
