#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "writers/common/page_bitmap.h"

namespace tesseract {
class TessBaseAPI;
}

namespace quorvane {

// Which way up a page lies, found with Tesseract's orientation detection (the
// "osd" data). One detector is used by one thread at a time.
class TTesseractOrientation {
 public:
  TTesseractOrientation();
  ~TTesseractOrientation();

  // The clockwise quarter turns (0-3) that make the page upright; nothing when
  // the page holds too little text to tell with confidence (a photo, a blank
  // back) or the detection data cannot be loaded (LoadError says why).
  std::optional<int> UprightTurns(const TPageView& page, int dpi);
  QString LoadError() const { return loadError_; }

 private:
  bool Load();

  std::unique_ptr<tesseract::TessBaseAPI> api_;
  QString loadError_;
};

}  // namespace quorvane
