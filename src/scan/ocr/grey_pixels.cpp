/*
 * Turns a page view into the one-byte-per-pixel grey image Tesseract reads. 1-bit pages become 0
 * or 255, 8-bit grey is copied, and any other format is read as BGR and passed through Luminance.
 * At a step above 1, each step × step block is averaged into one pixel. ReductionStep picks the
 * smallest such step at which the page fits the largest scanned page.
 */
#include "scan/ocr/grey_pixels.h"

#include <algorithm>
#include <cstdint>

#include "scan/pages/page_size_limit.h"
#include "writers/common/luminance.h"

namespace quorvane {

namespace {

// 1-bit pages store 1 for white.
unsigned GreyAt(const TPageView& page, const std::uint8_t* row, int x) {
  // Pixel x is bit x & 7 of byte x / 8, most significant bit first: x 10 reads mask 0x20 of byte
  // 1.
  if (page.format == pf1Bit) return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
  if (page.format == pf8Grey) return row[x];
  // Any format other than 1 bit or 8-bit grey is taken as three bytes per pixel, blue first, and
  // passed to Luminance red first.
  const std::uint8_t* bgr = row + 3 * x;
  return Luminance(bgr[2], bgr[1], bgr[0]);
}

}  // namespace

int ReductionStep(const TPageView& page) {
  int step = 1;
  while (!FitsLargestPage((page.width + step - 1) / step, (page.height + step - 1) / step)) ++step;
  return step;
}

TGreyImage GreyPixels(const TPageView& page, int step) {
  TGreyImage grey;
  grey.width = (page.width + step - 1) / step;
  grey.height = (page.height + step - 1) / step;
  grey.pixels.resize(static_cast<std::size_t>(grey.width) * static_cast<std::size_t>(grey.height));
  if (step == 1) {
    // Every scanned page: one pass, no block sums.
    unsigned char* out = grey.pixels.data();
    for (int y = 0; y < page.height; ++y) {
      const std::uint8_t* row = page.Row(y);
      for (int x = 0; x < page.width; ++x) *out++ = static_cast<unsigned char>(GreyAt(page, row, x));
    }
    return grey;
  }
  // One running sum per output column, refilled for each band of step rows.
  std::vector<unsigned> sums(static_cast<std::size_t>(grey.width));
  unsigned char* out = grey.pixels.data();
  for (int top = 0; top < page.height; top += step) {
    std::fill(sums.begin(), sums.end(), 0u);
    const int rows = std::min(step, page.height - top);
    for (int y = top; y < top + rows; ++y) {
      const std::uint8_t* row = page.Row(y);
      for (int x = 0; x < page.width; ++x) sums[static_cast<std::size_t>(x / step)] += GreyAt(page, row, x);
    }
    for (int ox = 0; ox < grey.width; ++ox) {
      // The last band and column may be narrower, so the divisor follows them: width 10 at step 4
      // gives columns of 4, 4 and 2, and the last pixel divides by rows × 2, not 16.
      const int columns = std::min(step, page.width - ox * step);
      *out++ = static_cast<unsigned char>(sums[static_cast<std::size_t>(ox)] / static_cast<unsigned>(rows * columns));
    }
  }
  return grey;
}

}  // namespace quorvane
