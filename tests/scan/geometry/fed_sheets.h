#pragma once

#include <QImage>
#include <QStringList>

#include "writers/common/page_bitmap.h"

namespace quorvane::test {

// A page as 8-bit grey (1-bit white is 255).
QImage ToGreyImage(const TPageView& page);
// Back to the scanner's forms: black and white by a middle threshold, grey as three equal samples.
TPageBitmap FromGreyImage(const QImage& image, TPagePixelFormat format);

// The sheet as a feeder gives it: turned clockwise by quarter turns, then
// leaning clockwise by `degrees`, drawn by Qt (not by the code under test).
TPageBitmap FedSheet(const TPageBitmap& upright, int quarterTurns, double degrees);

// Whether a page (as rendered) stands upright: portrait, and closer to the
// drawn page than to it upside down, compared at a small common size.
bool LooksUpright(const QImage& page, const QImage& drawn);

// Leptonica's measure of how far the page's lines lean, in degrees: a judge
// independent of our own skew finder.
double LeptonicaSkew(const QImage& grey);

}  // namespace quorvane::test
