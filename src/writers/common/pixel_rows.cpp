/*
 * Converts one row of a stored page, held as 1-bit, 8-bit grey or 24-bit blue-green-red, into red,
 * green, blue bytes for the writers, and tells whether a page holds only grey pixels. PageRowToRgb
 * picks the row converter by the page's format; the caller supplies an output buffer of 3 * width
 * bytes.
 */
#include "writers/common/pixel_rows.h"

#include <algorithm>

namespace quorvane {

void BgrToRgbRow(const std::uint8_t* bgr, int width, std::uint8_t* rgb) {
  for (int x = 0; x < width; ++x, bgr += 3, rgb += 3) {
    rgb[0] = bgr[2];
    rgb[1] = bgr[1];
    rgb[2] = bgr[0];
  }
}

void SpreadBitRow(const std::uint8_t* bits, int width, int samples, std::uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    // Bit x of the row sits in byte x / 8, most significant bit first: for x = 10 that is byte 1,
    // mask 0x80 >> 2 = 0x20.
    const std::uint8_t value = (bits[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    // fill_n returns the end of what it wrote, so out moves on by `samples` bytes for each pixel.
    out = std::fill_n(out, samples, value);
  }
}

void SpreadGreyRow(const std::uint8_t* grey, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, out += 3) out[0] = out[1] = out[2] = grey[x];
}

bool HasOnlyGreyPixels(const TPageView& page) {
  // Only 24-bit pages need scanning: an 8-bit page is grey by its format, and any other format
  // answers false.
  if (page.format != pf24RGB) return page.format == pf8Grey;
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* p = page.Row(y);
    for (int x = 0; x < page.width; ++x, p += 3)
      if (p[0] != p[1] || p[1] != p[2]) return false;
  }
  return true;
}

void PageRowToRgb(const TPageView& page, int y, std::uint8_t* rgb) {
  switch (page.format) {
    case pf1Bit: SpreadBitRow(page.Row(y), page.width, 3, rgb); break;
    case pf8Grey: SpreadGreyRow(page.Row(y), page.width, rgb); break;
    case pf24RGB: BgrToRgbRow(page.Row(y), page.width, rgb); break;
  }
}

}  // namespace quorvane
