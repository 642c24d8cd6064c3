#pragma once

#include <ZXing/Result.h>

#include "scan/barcodes/page_luminance.h"

namespace quorvane {

// The symbologies read line by line across the bars, where one pass of the
// decoder can put together a wrong text from a turned, blurred or speckled code.
bool IsLinearFormat(ZXing::BarcodeFormat format);

// Rules of the symbology that the decoder does not insist on: Interleaved 2 of 5
// holds pairs of digits, at least three pairs, read alike on at least three
// lines; EAN and UPC end in their check digit.
bool FollowsSymbologyRules(const ZXing::Result& result);

// How a pass looked at the image it read.
enum class TThreshold { Decoders, Ours };

// A second, independent look at a linear code that a pass over `image` read
// with `threshold`: the area around the code is read again with the other
// threshold, and at twice its size. The code counts only when one of them
// gives the same symbology and text.
bool ConfirmedOnItsArea(const TLuminanceImage& image, const ZXing::Result& result, TThreshold threshold);

}  // namespace quorvane
