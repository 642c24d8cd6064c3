#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "scan/ocr/orientation_detector.h"
#include "writers/common/page.h"

namespace quorvane {

// What a profile asks to be done to each page before it is read and saved.
struct TUprightOptions {
  bool AutoRotate = false;  // turn pages fed upside down or sideways
  bool Deskew = false;      // straighten pages that lean
  bool Any() const { return AutoRotate || Deskew; }
};

// What was done to one page.
struct TUprightResult {
  int QuarterTurns = 0;                  // clockwise
  std::optional<double> StraightenedBy;  // degrees, clockwise
  bool Changed() const { return QuarterTurns != 0 || StraightenedBy.has_value(); }
};

// Turns the page upright and then straightens it, as the options ask; a page
// whose orientation or skew cannot be told with confidence stays as it is.
// The resolution follows a sideways turn. The detector is needed only to turn.
TUprightResult MakeUpright(TPage& page, const TUprightOptions& options, TOrientationDetector* detector);

// Makes a detector for each thread that turns pages.
using TOrientationDetectorFactory = std::function<std::unique_ptr<TOrientationDetector>()>;

// The log lines for page `number` (1-based): "Seite N um 180° gedreht" and the like.
QStringList UprightLogLines(int number, const TUprightResult& result);

}  // namespace quorvane
