// The text-recognition module: Tesseract behind the engine's two factories.
#include <QtGlobal>

#include "scan/ocr/ocr_engine.h"
#include "scan/ocr/tesseract_orientation.h"
#include "scan/ocr/tesseract_recogniser.h"

namespace {

// The engine's text-recognition factory; the languages go straight to the recogniser.
std::unique_ptr<quorvane::TTextRecogniser> MakeRecogniser(const QString& languages) {
  return std::make_unique<quorvane::TTesseractRecogniser>(languages);
}

std::unique_ptr<quorvane::TOrientationDetector> MakeOrientationDetector() {
  return std::make_unique<quorvane::TTesseractOrientation>();
}

// A static table, so the pointer returned below stays valid while the module stays loaded.
constexpr quorvane::TOcrEngine kEngine{MakeRecogniser, MakeOrientationDetector};

}  // namespace

// C linkage keeps the exported name unmangled, so it matches kOcrEngineEntryName when the program
// resolves it.
extern "C" Q_DECL_EXPORT const quorvane::TOcrEngine* QuorvaneOcrEngine() { return &kEngine; }
