#pragma once

#include "writers/common/page_bitmap.h"

namespace quorvane {

// The page turned clockwise by quarter turns (1 = 90°, 2 = 180°, 3 = 270°),
// pixel for pixel: width and height swap on odd turns.
TPageBitmap TurnedPage(const TPageView& page, int quarterTurns);

// The page turned clockwise by a small angle about its centre, on a page of
// the same size whose uncovered corners are white paper. Black-and-white pages
// stay black and white (the nearest pixel, no grey fringe); colour and grey
// pages are interpolated.
TPageBitmap RotatedPage(const TPageView& page, double degrees);

}  // namespace quorvane
