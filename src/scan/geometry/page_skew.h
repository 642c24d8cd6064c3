#pragma once

#include <optional>

#include "writers/common/page_bitmap.h"

namespace quorvane {

// How far a page's lines of text lean. Positive degrees: the lines fall to the
// right (the sheet lay turned clockwise); turning the page by -Degrees
// straightens it.
struct TSkew {
  double Degrees = 0;
  // How much more the lines stand out at that angle than on average over all
  // angles tried: about 1 on a photo or a blank page, far above on text.
  double Sharpness = 0;
};

// Finds the angle within ±kMaxSkewDegrees at which the page's dark pixels line
// up best in rows. Nothing when the page has too little ink to tell.
std::optional<TSkew> MeasureSkew(const TPageView& page);

inline constexpr double kMaxSkewDegrees = 5.0;

// The skew worth straightening: measured with confidence, visibly off (above
// about 0.1°) and within the range a feeder gives. Nothing otherwise.
std::optional<double> SkewToCorrect(const TPageView& page);

}  // namespace quorvane
