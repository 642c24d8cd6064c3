#pragma once

#include <cstdint>

#include "writers/common/page_bitmap.h"

namespace quorvane {

// Row conversions every writer needs from the stored page formats.

// Stored blue, green, red to red, green, blue: `width` pixels.
void BgrToRgbRow(const std::uint8_t* bgr, int width, std::uint8_t* rgb);

// A 1-bit row (most significant bit first, 1 = white) to `samples` bytes per
// pixel, each 255 for white and 0 for black.
void SpreadBitRow(const std::uint8_t* bits, int width, int samples, std::uint8_t* out);

// A grey row to three equal samples per pixel.
void SpreadGreyRow(const std::uint8_t* grey, int width, std::uint8_t* out);

// Whether every pixel is grey: a grey page, or a 24-bit page whose three
// samples are equal in every pixel (a grey scan held as 24 bits).
bool HasOnlyGreyPixels(const TPageView& page);

// Row `y` of a page of any stored format as red, green, blue: `3 * width` bytes.
void PageRowToRgb(const TPageView& page, int y, std::uint8_t* rgb);

// A sample with straight alpha (0 = transparent) laid on white paper.
constexpr std::uint8_t OverWhite(unsigned value, unsigned alpha) {
  return static_cast<std::uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

}  // namespace quorvane
