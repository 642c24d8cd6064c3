#pragma once

#include <QString>

#include <functional>

#include "writers/common/page_bitmap.h"
#include "writers/common/page_text.h"

namespace quorvane {

// The outcome of recognising one page: its words in reading order, or why
// there are none.
struct TRecognition {
  TPageText Words;
  QString Error;
  bool Ok() const { return Error.isEmpty(); }
};

// Asked now and then during a recognition; true stops it early.
using TRecognitionCancelled = std::function<bool()>;

// Finds the words on page images. One recogniser is used by one thread at a
// time; the worker makes it on its own thread.
class TTextRecogniser {
 public:
  virtual ~TTextRecogniser() = default;
  // A page view (1 bit or 24-bit BGR) and its resolution in dots per inch.
  // A cancelled recognition returns no words and no error.
  virtual TRecognition Recognise(const TPageView& page, int dpi, const TRecognitionCancelled& cancelled) = 0;
};

}  // namespace quorvane
