#pragma once

#include <tesseract/baseapi.h>

namespace quorvane {

// Tesseract tells the terminal about every page it finds nothing on ("Empty
// page!!", "Too few characters. Skipping this page"); the user sees a result
// of ours instead. Set before Init, so that loading is quiet too.
inline void SilenceTesseractOutput(tesseract::TessBaseAPI& api) { api.SetVariable("debug_file", "/dev/null"); }

}  // namespace quorvane
