#include "scan/ocr/grey_pixels.h"

#include <cstdint>

#include "writers/common/luminance.h"

namespace quorvane {

// 1-bit pages store 1 for white.
std::vector<unsigned char> GreyPixels(const TPageView& page) {
  std::vector<unsigned char> grey(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
  unsigned char* out = grey.data();
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* row = page.Row(y);
    if (page.format == pf1Bit) {
      for (int x = 0; x < page.width; ++x) *out++ = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else {
      for (int x = 0; x < page.width; ++x, row += 3)
        *out++ = static_cast<unsigned char>(Luminance(row[2], row[1], row[0]));
    }
  }
  return grey;
}

}  // namespace quorvane
