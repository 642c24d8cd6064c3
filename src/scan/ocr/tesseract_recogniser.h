#pragma once

#include <QString>

#include <memory>

#include "profiles/profile_ocr_option.h"
#include "scan/ocr/text_recogniser.h"

namespace tesseract {
class TessBaseAPI;
}

namespace quorvane {

// Recognition with Tesseract. The language data is loaded at the first page,
// on the thread that recognises; when it cannot be loaded every page reports why.
class TTesseractRecogniser final : public TTextRecogniser {
 public:
  explicit TTesseractRecogniser(QString languages = kDefaultOcrLanguages);
  ~TTesseractRecogniser() override;

  TRecognition Recognise(const TPageView& page, int dpi, const TRecognitionCancelled& cancelled) override;

 private:
  QString Load();

  QString languages_;
  std::unique_ptr<tesseract::TessBaseAPI> api_;
  QString loadError_;
};

}  // namespace quorvane
