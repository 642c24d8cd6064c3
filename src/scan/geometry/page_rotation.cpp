/*
 * Turns pages by quarter turns and rotates them by any angle, for 1-bit, grey and colour bitmaps.
 * Both functions walk the output pixels and look up where each comes from. TurnSource maps a
 * quarter turn exactly, while RotatedPage turns the output point back about the page centre. 1-bit
 * pages take the nearest source pixel, and other formats blend four pixels with white paper beyond
 * the edges.
 */
#include "scan/geometry/page_rotation.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>

namespace quorvane {

namespace {

// Pixels are packed most significant bit first, and a set bit is white.
bool BitIsWhite(const std::uint8_t* row, int x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

void SetBit(std::uint8_t* row, int x, bool white) {
  const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
  if (white) {
    row[x >> 3] |= mask;
  } else {
    row[x >> 3] &= static_cast<std::uint8_t>(~mask);
  }
}

// Where the output pixel (x, y) of a turn by quarterTurns comes from.
void TurnSource(int quarterTurns, int x, int y, int width, int height, int& sx, int& sy) {
  switch (quarterTurns) {
    case 1:
      // For a source 4 wide and 3 high, output (0, 0) comes from source (0, 2), the bottom-left: a
      // clockwise turn.
      sx = y;
      sy = height - 1 - x;
      return;
    case 2:
      sx = width - 1 - x;
      sy = height - 1 - y;
      return;
    case 3:
      sx = width - 1 - y;
      sy = x;
      return;
    default:
      sx = x;
      sy = y;
      return;
  }
}

}  // namespace

TPageBitmap TurnedPage(const TPageView& page, int quarterTurns) {
  // Brings any count into 0..3: -1 becomes 3 and 5 becomes 1.
  quarterTurns = ((quarterTurns % 4) + 4) % 4;
  const bool swap = quarterTurns % 2 == 1;
  TPageBitmap turned(swap ? page.height : page.width, swap ? page.width : page.height, page.format);
  const int bytes = BytesPerPixel(page.format);
  for (int y = 0; y < turned.Height(); ++y) {
    std::uint8_t* out = turned.Row(y);
    for (int x = 0; x < turned.Width(); ++x) {
      int sx = 0, sy = 0;
      TurnSource(quarterTurns, x, y, page.width, page.height, sx, sy);
      const std::uint8_t* in = page.Row(sy);
      if (page.format == pf1Bit) {
        SetBit(out, x, BitIsWhite(in, sx));
      } else {
        std::memcpy(out + bytes * x, in + bytes * sx, static_cast<std::size_t>(bytes));
      }
    }
  }
  return turned;
}

TPage TurnedPage(const TPageView& page, const TIOParams& params, int quarterTurns) {
  TPage turned{TurnedPage(page, quarterTurns), params};
  // The resolutions swap with the sides. This works for negative odd counts too, since -1 % 2 is
  // -1, not 0.
  if (quarterTurns % 2 != 0) std::swap(turned.Params.DpiX, turned.Params.DpiY);
  return turned;
}

TPageBitmap RotatedPage(const TPageView& page, double degrees) {
  TPageBitmap rotated(page.width, page.height, page.format);  // white paper
  const int channels = BytesPerPixel(page.format);
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double cx = (page.width - 1) / 2.0;
  const double cy = (page.height - 1) / 2.0;
  for (int y = 0; y < page.height; ++y) {
    std::uint8_t* out = rotated.Row(y);
    const double dy = y - cy;
    // The source point of (x, y) is the output point turned back by the angle;
    // along a row it moves by (c, -s) per pixel.
    double sx = c * -cx + s * dy + cx;
    // The source point of x = 0, where the offset from the centre is -cx.
    double sy = -s * -cx + c * dy + cy;
    for (int x = 0; x < page.width; ++x, sx += c, sy -= s) {
      if (page.format == pf1Bit) {
        const int ix = static_cast<int>(std::lround(sx));
        const int iy = static_cast<int>(std::lround(sy));
        // Only black source pixels are written; every other pixel stays as the new bitmap was
        // made.
        if (ix >= 0 && iy >= 0 && ix < page.width && iy < page.height && !BitIsWhite(page.Row(iy), ix))
          SetBit(out, x, false);
        continue;
      }
      const int x0 = static_cast<int>(std::floor(sx));
      const int y0 = static_cast<int>(std::floor(sy));
      // x0 or y0 may be -1, because the neighbour at index 0 still lies on the page; samples
      // beyond the edge are then blended in as white.
      if (x0 < -1 || y0 < -1 || x0 >= page.width || y0 >= page.height) continue;
      // Both fractions lie in [0, 1), since x0 and y0 are floors.
      const double fx = sx - x0;
      const double fy = sy - y0;
      const auto blend = [&](const auto& sample) {
        for (int channel = 0; channel < channels; ++channel) {
          const double top = sample(x0, y0, channel) * (1 - fx) + sample(x0 + 1, y0, channel) * fx;
          const double bottom = sample(x0, y0 + 1, channel) * (1 - fx) + sample(x0 + 1, y0 + 1, channel) * fx;
          // Never negative, so adding a half rounds as lround would, without its call per sample.
          out[channels * x + channel] = static_cast<std::uint8_t>(top * (1 - fy) + bottom * fy + 0.5);
        }
      };
      if (x0 >= 0 && y0 >= 0 && x0 + 1 < page.width && y0 + 1 < page.height) {
        // Inside the page, nearly every pixel: no sample needs a bounds test.
        blend([&](int px, int py, int channel) -> double { return page.Row(py)[channels * px + channel]; });
      } else {
        // Samples outside the page are white paper.
        blend([&](int px, int py, int channel) -> double {
          if (px < 0 || py < 0 || px >= page.width || py >= page.height) return 255;
          return page.Row(py)[channels * px + channel];
        });
      }
    }
  }
  return rotated;
}

}  // namespace quorvane
