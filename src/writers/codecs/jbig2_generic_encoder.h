#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "writers/common/byte_sink.h"

namespace quorvane::codecs {

// Lossless JBIG2 (ITU-T T.88) of a bilevel page: one generic region coded
// with the MQ arithmetic coder, template 0 with its nominal adaptive pixels
// and typical prediction, so rows equal to the one above cost one decision.
// No symbols are matched: every pixel is coded as it is.
//
// The output is the embedded form PDF's /JBIG2Decode takes: a page
// information segment and an immediate lossless generic region segment,
// without file header and without end-of-page segment.
class Jbig2GenericEncoder {
 public:
  // dpi only goes into the page information (0 = unknown).
  Jbig2GenericEncoder(int width, int height, int dpiX, int dpiY);
  ~Jbig2GenericEncoder();
  Jbig2GenericEncoder(const Jbig2GenericEncoder&) = delete;
  Jbig2GenericEncoder& operator=(const Jbig2GenericEncoder&) = delete;

  // One row of ceil(width / 8) bytes, leftmost pixel in the most significant
  // bit; bits past the width are ignored. `oneIsWhite`: a stored 1 is paper
  // (as in our page images), else a stored 1 is ink (as in JBIG2).
  void EncodeRow(const std::uint8_t* row, bool oneIsWhite);
  // After the last row: writes the segments.
  void Finish(ByteSink& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::codecs
