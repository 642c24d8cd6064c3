#include "scan/ocr/tesseract_orientation.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "profiles/profile_ocr_option.h"
#include "scan/ocr/grey_pixels.h"
#include "scan/ocr/tesseract_output.h"

namespace quorvane {

namespace {

// Tesseract's own confidence; below it a page is left as it lies. Pages with
// a few lines of text reach far more; pictures and noise stay below.
constexpr float kMinConfidence = 10.0f;
constexpr int kDefaultDpi = 300;

}  // namespace

TTesseractOrientation::TTesseractOrientation() = default;

TTesseractOrientation::~TTesseractOrientation() = default;

bool TTesseractOrientation::Load() {
  if (api_) return true;
  if (!loadError_.isEmpty()) return false;
  loadError_ = CheckOcrLanguages(QStringLiteral("osd"));
  if (!loadError_.isEmpty()) return false;
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  SilenceTesseractOutput(*api);
  if (api->Init(OcrLanguageDataFolder().toLocal8Bit().constData(), "osd", tesseract::OEM_DEFAULT) != 0) {
    loadError_ = QStringLiteral(
        "Die Lage der Seiten l\u00e4sst sich nicht erkennen: die Daten \"osd\" lassen sich "
        "nicht laden.");
    return false;
  }
  api->SetPageSegMode(tesseract::PSM_OSD_ONLY);
  api_ = std::move(api);
  return true;
}

std::optional<int> TTesseractOrientation::UprightTurns(const TPageView& page, int dpi) {
  if (!Load() || page.width < 1 || page.height < 1) return std::nullopt;
  // A page larger than any scan is judged at a fraction of its size.
  const int step = ReductionStep(page);
  const TGreyImage grey = GreyPixels(page, step);
  const int resolution = std::max(1, (dpi > 0 ? dpi : kDefaultDpi) / step);
  // The orientation pass reads the resolution from the image itself: without
  // it Tesseract guesses 70 dpi and says so on stderr.
  PIX* pix = pixCreate(grey.width, grey.height, 8);
  const unsigned char* in = grey.pixels.data();
  for (int y = 0; y < grey.height; ++y) {
    l_uint32* line = pixGetData(pix) + static_cast<std::ptrdiff_t>(y) * pixGetWpl(pix);
    for (int x = 0; x < grey.width; ++x) SET_DATA_BYTE(line, x, *in++);
  }
  pixSetResolution(pix, resolution, resolution);
  api_->SetImage(pix);
  int degrees = 0;
  float confidence = 0;
  const char* script = nullptr;
  float scriptConfidence = 0;
  const bool found = api_->DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
  api_->Clear();
  pixDestroy(&pix);
  if (!found || confidence < kMinConfidence) return std::nullopt;
  // Tesseract names how far the page is turned clockwise; turning on to a
  // whole turn makes it upright.
  return (4 - (degrees / 90) % 4) % 4;
}

}  // namespace quorvane
