#pragma once

#include <QString>

#include <optional>

#include "writers/common/page_bitmap.h"

namespace quorvane {

// Finds which way up a page lies. One detector is used by one thread at a time.
class TOrientationDetector {
 public:
  virtual ~TOrientationDetector() = default;
  // The clockwise quarter turns (0-3) that make the page upright; nothing when
  // the page holds too little text to tell with confidence (a photo, a blank
  // back) or the detector cannot work (LoadError says why).
  virtual std::optional<int> UprightTurns(const TPageView& page, int dpi) = 0;
  virtual QString LoadError() const = 0;
};

}  // namespace quorvane
