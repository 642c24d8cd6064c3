#pragma once

#include <cstdint>
#include <vector>

#include "writers/common/page_bitmap.h"

namespace quorvane {

// An 8-bit grey copy of a page, rows without padding (0 = black, 255 = white),
// the form the barcode decoder works on.
struct TLuminanceImage {
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
};

// Black/white pixels become 0 and 255; colour pixels get their luminance
// (R*77 + G*150 + B*29) / 256, so a grey page keeps its grey values.
TLuminanceImage PageLuminance(const TPageView& page);
// The same into `image`, whose memory is reused when it is large enough.
void PageLuminance(const TPageView& page, TLuminanceImage& image);

// The part of `image` at (x, y) with light turned into dark and back, for
// codes printed light on dark. The part must lie within the image.
TLuminanceImage NegativeLuminance(const TLuminanceImage& image, int x, int y, int width, int height);

// True when single pixels stand out from all four neighbours on many places of
// the page (dust, faulty sensor cells, line-art noise): such specks break up
// the bars and modules the decoder measures.
bool IsSpeckled(const TLuminanceImage& image);

// Gives each pixel that stands out from all four neighbours the mean of the
// neighbours; edges and lines of print, which have neighbours like them, stay.
void Despeckle(TLuminanceImage& image);

// The part of `image` at (x, y) in black and white, split halfway between its
// darkest and lightest pixel: a threshold of our own, independent of the decoder's.
TLuminanceImage ThresholdedLuminance(const TLuminanceImage& image, int x, int y, int width, int height);

// The part of `image` at (x, y) at twice its size, interpolated between the
// pixels, for a second look at a code whose bars are only a pixel or two wide.
// The part must lie within the image and be at least 2 x 2 pixels.
TLuminanceImage DoubledLuminance(const TLuminanceImage& image, int x, int y, int width, int height);

}  // namespace quorvane
