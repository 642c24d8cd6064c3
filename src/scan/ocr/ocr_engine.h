#pragma once

#include <QString>

#include <memory>

#include "scan/ocr/orientation_detector.h"
#include "scan/ocr/text_recogniser.h"

namespace quorvane {

// Text recognition and orientation detection live in a module of their own
// (Tesseract and its many libraries), opened only when a job asks for them,
// so that starting the program and saving without them stay fast.
struct TOcrEngine {
  std::unique_ptr<TTextRecogniser> (*MakeRecogniser)(const QString& languages);
  std::unique_ptr<TOrientationDetector> (*MakeOrientationDetector)();
};

// The module's one exported function returns its engine.
using TOcrEngineEntry = const TOcrEngine* (*)();
inline constexpr char kOcrEngineEntryName[] = "QuorvaneOcrEngine";

// Opens the module at the first call. Nothing, with the reason in `error`,
// when it is missing or broken.
const TOcrEngine* LoadOcrEngine(QString* error);

// A recogniser or detector from the module; without the module, one that
// reports why for every page, so that the pages are still saved.
std::unique_ptr<TTextRecogniser> MakeTextRecogniser(const QString& languages);
std::unique_ptr<TOrientationDetector> MakeOrientationDetector();

}  // namespace quorvane
