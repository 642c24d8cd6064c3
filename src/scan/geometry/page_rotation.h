#pragma once

#include "writers/common/page.h"

namespace quorvane {

// The page turned clockwise by quarter turns (1 = 90°, 2 = 180°, 3 = 270°),
// pixel for pixel: width and height swap on odd turns.
TPageBitmap TurnedPage(const TPageView& page, int quarterTurns);

// A page and its parameters turned clockwise by quarter turns: on odd turns
// the horizontal and vertical resolutions swap with width and height.
TPage TurnedPage(const TPageView& page, const TIOParams& params, int quarterTurns);

// The page turned clockwise by a small angle about its centre, on a page of
// the same size whose uncovered corners are white paper. Black-and-white pages
// stay black and white (the nearest pixel, no grey fringe); colour and grey
// pages are interpolated.
TPageBitmap RotatedPage(const TPageView& page, double degrees);

}  // namespace quorvane
