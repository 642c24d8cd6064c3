#pragma once

#include <QString>

#include <chrono>
#include <memory>

#include "profiles/profile_ocr_option.h"
#include "scan/ocr/text_recogniser.h"

namespace tesseract {
class TessBaseAPI;
}

namespace quorvane {

// A page of dense print takes seconds; one that takes longer is no text.
constexpr std::chrono::seconds kOcrPageTimeLimit{60};

// Recognition with Tesseract. The language data is loaded at the first page,
// on the thread that recognises; when it cannot be loaded every page reports
// why. A page larger than a scanner's largest is recognised at a whole
// fraction of its size that fits (its words' boxes scaled back); a page that
// takes longer than the time limit reports so and has no words.
class TTesseractRecogniser final : public TTextRecogniser {
 public:
  explicit TTesseractRecogniser(QString languages = kDefaultOcrLanguages,
                                std::chrono::milliseconds pageTimeLimit = kOcrPageTimeLimit);
  ~TTesseractRecogniser() override;

  TRecognition Recognise(const TPageView& page, int dpi, const TRecognitionCancelled& cancelled) override;

 private:
  QString Load();

  QString languages_;
  std::chrono::milliseconds pageTimeLimit_;
  std::unique_ptr<tesseract::TessBaseAPI> api_;
  QString loadError_;
};

}  // namespace quorvane
