#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "scan/ocr/orientation_detector.h"

namespace tesseract {
class TessBaseAPI;
}

namespace quorvane {

// Which way up a page lies, found with Tesseract's orientation detection (the
// "osd" data), loaded at the first page.
class TTesseractOrientation final : public TOrientationDetector {
 public:
  TTesseractOrientation();
  ~TTesseractOrientation() override;

  std::optional<int> UprightTurns(const TPageView& page, int dpi) override;
  QString LoadError() const override { return loadError_; }

 private:
  bool Load();

  std::unique_ptr<tesseract::TessBaseAPI> api_;
  QString loadError_;
};

}  // namespace quorvane
