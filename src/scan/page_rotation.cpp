/*
 * Builds a quarter-turned copy of a page, pixel by pixel. The new bitmap has width and height
 * swapped, and one mapping gives each target pixel its source. 1-bit pages go through IsWhite and
 * SetWhite, other pages by three bytes per pixel.
 */
#include "scan/page_rotation.h"

#include <cstring>
#include <utility>

namespace quorvane {

TPage QuarterTurned(const TPageBitmap& bitmap, const TIOParams& params, bool clockwise) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  TPage turned;
  turned.Params = params;
  // The resolutions swap with the axes, so a page with unequal dpi keeps its physical size.
  std::swap(turned.Params.DpiX, turned.Params.DpiY);
  turned.Bitmap = TPageBitmap(height, width, bitmap.PixelFormat());
  // Target (x, y) comes from source (sx, sy): clockwise, the source's left column becomes the top row.
  const auto source = [&](int x, int y) {
    // For a 4-wide, 3-high source turned clockwise, target (0, 0) reads source (0, 2), the
    // bottom-left pixel.
    return clockwise ? std::pair{y, height - 1 - x} : std::pair{width - 1 - y, x};
  };
  for (int y = 0; y < turned.Bitmap.Height(); ++y) {
    if (bitmap.PixelFormat() == pf1Bit) {
      for (int x = 0; x < turned.Bitmap.Width(); ++x) {
        const auto [sx, sy] = source(x, y);
        turned.Bitmap.SetWhite(x, y, bitmap.IsWhite(sx, sy));
      }
      continue;
    }
    std::uint8_t* row = turned.Bitmap.Row(y);
    for (int x = 0; x < turned.Bitmap.Width(); ++x) {
      const auto [sx, sy] = source(x, y);
      // Any format other than 1-bit is copied as three bytes per pixel.
      std::memcpy(row + 3 * x, bitmap.Row(sy) + 3 * sx, 3);
    }
  }
  return turned;
}

}  // namespace quorvane
