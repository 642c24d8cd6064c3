#pragma once

#include <ZXing/DecodeHints.h>
#include <ZXing/Result.h>

#include "scan/barcodes/page_luminance.h"

namespace quorvane {

// The symbologies read line by line across the bars, where one pass of the
// decoder can put together a wrong text from a turned, blurred or speckled code.
bool IsLinearFormat(ZXing::BarcodeFormat format);

// Rules of the symbology that the decoder does not insist on: Interleaved 2 of 5
// holds pairs of digits, at least three pairs; EAN and UPC end in their check digit.
bool FollowsSymbologyRules(const ZXing::Result& result);

// A second, independent look at a linear code that a pass over `image` read
// with `binarizer`: the area around the code is read again with the other
// threshold, and then at twice its size. The code counts only when one of
// them gives the same symbology and text.
bool ConfirmedOnItsArea(const TLuminanceImage& image, const ZXing::Result& result, ZXing::Binarizer binarizer);

}  // namespace quorvane
