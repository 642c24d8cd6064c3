/*
 * Converts a page of 1-bit, 8-bit grey or 24-bit BGR pixels into a grey image with packed rows,
 * then offers filters on that image: a sampled test for isolated specks, a despeckle pass, and
 * cut-outs of a region that are inverted, thresholded or doubled in size. PageLuminance comes
 * first, and every other function reads the TLuminanceImage it fills, whose pixels hold
 * width*height bytes row after row. IsSpeckled and Despeckle both judge pixels through
 * SpeckReplacement, so they agree on what a speck is. The region functions build a new image and
 * leave their source untouched.
 */
#include "scan/barcodes/page_luminance.h"

#include <algorithm>
#include <array>
#include <cstring>

// The colour conversion reads every byte of a page; on x86-64 a second,
// AVX2 build of it is chosen at load time when the processor has AVX2.
#if defined(__x86_64__) && defined(__GNUC__)
#define QV_WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define QV_WITH_AVX2_CLONE
#endif

namespace quorvane {

namespace {

// The eight grey pixels of every byte of a 1-bit row.
using TBitExpansion = std::array<std::array<std::uint8_t, 8>, 256>;

// Built once, on the first call, as a function-local static. Bits are read most significant first,
// so t[byte][0] is the leftmost pixel, and a set bit is white: byte 0xA0 gives 255, 0, 255, 0, 0,
// 0, 0, 0.
const TBitExpansion& BitExpansion() {
  static const TBitExpansion table = [] {
    TBitExpansion t{};
    for (int byte = 0; byte < 256; ++byte) {
      for (int bit = 0; bit < 8; ++bit) t[byte][bit] = (byte & (0x80 >> bit)) ? 255 : 0;
    }
    return t;
  }();
  return table;
}

// Whole bytes give eight pixels each, and a last partial byte gives only width % 8, so padding
// bits never reach grey. With width 13, bits[0] gives eight pixels and bits[1] gives five.
void BitRowToLuminance(const std::uint8_t* bits, int width, std::uint8_t* grey) {
  const TBitExpansion& table = BitExpansion();
  const int wholeBytes = width / 8;
  for (int i = 0; i < wholeBytes; ++i) std::memcpy(grey + 8 * i, table[bits[i]].data(), 8);
  const int rest = width % 8;
  if (rest != 0) std::memcpy(grey + 8 * wholeBytes, table[bits[wholeBytes]].data(), rest);
}

QV_WITH_AVX2_CLONE void BGRRowToLuminance(const std::uint8_t* bgr, int width, std::uint8_t* grey) {
  for (int x = 0; x < width; ++x, bgr += 3) {
    // The weights sum to 256, so a grey pixel (v, v, v) gives v*256 >> 8 = v exactly. bgr[0] is
    // blue and gets the smallest weight.
    grey[x] = static_cast<std::uint8_t>((bgr[0] * 29u + bgr[1] * 150u + bgr[2] * 77u) >> 8);
  }
}

// A pixel this much darker or lighter than each of its four neighbours is a speck.
constexpr int kSpeckContrast = 64;
// Specks on more than one sampled pixel in this many make a page speckled.
constexpr int kSpeckledOneIn = 2000;
// Only every eighth row is sampled, starting at row 1.
constexpr int kSpeckSampleRowStep = 8;

// 0 for no speck at (x, y), else the mean of the four neighbours (at least 1).
// (x, y) must not lie on the image's border.
int SpeckReplacement(const std::uint8_t* p, int width) {
  // With packed rows, p[-width] and p[width] are the pixels directly above and below.
  const int v = *p, left = p[-1], right = p[1], up = p[-width], down = p[width];
  const bool dark =
      left - v > kSpeckContrast && right - v > kSpeckContrast && up - v > kSpeckContrast && down - v > kSpeckContrast;
  const bool light =
      v - left > kSpeckContrast && v - right > kSpeckContrast && v - up > kSpeckContrast && v - down > kSpeckContrast;
  // The difference must exceed 64 against all four neighbours. A pixel that is exactly 64 darker
  // than one of them is not a speck.
  if (!dark && !light) return 0;
  // A rounded mean. The floor of 1 keeps 0 free to mean "no speck": a light pixel among four black
  // neighbours gives (0+2)/4 = 0, which becomes 1.
  return std::max(1, (left + right + up + down + 2) / 4);
}

}  // namespace

bool IsSpeckled(const TLuminanceImage& image) {
  long long sampled = 0, specks = 0;
  // Border rows and columns are skipped because SpeckReplacement reads all four neighbours. An
  // image under three rows samples nothing and is not speckled.
  for (int y = 1; y + 1 < image.height; y += kSpeckSampleRowStep) {
    const std::uint8_t* row = image.pixels.data() + std::size_t(image.width) * std::size_t(y);
    for (int x = 1; x + 1 < image.width; ++x) specks += SpeckReplacement(row + x, image.width) != 0;
    sampled += image.width - 2;
  }
  // Worked example: with 10000 sampled pixels, 6 specks give 12000 > 10000 (speckled), while 5
  // specks give 10000 (not speckled).
  return specks * kSpeckledOneIn > sampled;
}

void Despeckle(TLuminanceImage& image) {
  // Decided on the original rows: a row's changes are written one row later.
  std::vector<std::uint8_t> pending(std::size_t(std::max(image.width, 0)));
  std::vector<std::uint8_t> current(pending.size());
  for (int y = 1; y + 1 < image.height; ++y) {
    std::uint8_t* row = image.pixels.data() + std::size_t(image.width) * std::size_t(y);
    for (int x = 1; x + 1 < image.width; ++x)
      current[std::size_t(x)] = std::uint8_t(SpeckReplacement(row + x, image.width));
    // At y == 1 there is no earlier row and pending is still all zero.
    if (y > 1) {
      std::uint8_t* above = row - image.width;
      for (int x = 1; x + 1 < image.width; ++x) {
        if (pending[std::size_t(x)] != 0) above[x] = pending[std::size_t(x)];
      }
    }
    // A swap instead of a copy. The next row overwrites every judged column of current, so no
    // stale value is written back.
    std::swap(pending, current);
  }
  // The loop ends without writing its last row, height-2, whose changes are left in pending. With
  // height 5, rows 1..3 are judged and row 3 is written here.
  if (image.height > 2) {
    std::uint8_t* last = image.pixels.data() + std::size_t(image.width) * std::size_t(image.height - 2);
    for (int x = 1; x + 1 < image.width; ++x) {
      if (pending[std::size_t(x)] != 0) last[x] = pending[std::size_t(x)];
    }
  }
}

TLuminanceImage PageLuminance(const TPageView& page) {
  TLuminanceImage image;
  PageLuminance(page, image);
  return image;
}

void PageLuminance(const TPageView& page, TLuminanceImage& image) {
  image.width = page.width;
  image.height = page.height;
  // resize keeps the vector's capacity, so a reused image allocates only for a larger page.
  image.pixels.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
  for (int y = 0; y < page.height; ++y) {
    std::uint8_t* grey = image.pixels.data() + static_cast<std::size_t>(page.width) * y;
    switch (page.format) {
      case pf1Bit: BitRowToLuminance(page.Row(y), page.width, grey); break;
      // Each source row is fetched on its own through Row(y), while the destination rows sit
      // exactly width bytes apart.
      case pf8Grey: std::memcpy(grey, page.Row(y), static_cast<std::size_t>(page.width)); break;
      case pf24RGB: BGRRowToLuminance(page.Row(y), page.width, grey); break;
    }
  }
}

// The region is not clipped. Each byte v becomes 255 - v, so 30 becomes 225.
TLuminanceImage NegativeLuminance(const TLuminanceImage& image, int x, int y, int width, int height) {
  TLuminanceImage negative{std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height)), width, height};
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* from = image.pixels.data() + std::size_t(image.width) * std::size_t(y + row) + x;
    std::transform(from, from + width, negative.pixels.data() + std::size_t(width) * std::size_t(row),
                   [](std::uint8_t v) { return static_cast<std::uint8_t>(255 - v); });
  }
  return negative;
}

TLuminanceImage ThresholdedLuminance(const TLuminanceImage& image, int x, int y, int width, int height) {
  TLuminanceImage part{std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height)), width, height};
  const auto row = [&](int r) { return image.pixels.data() + std::size_t(image.width) * std::size_t(y + r) + x; };
  int darkest = 255, lightest = 0;
  for (int r = 0; r < height; ++r) {
    const auto [lo, hi] = std::minmax_element(row(r), row(r) + width);
    darkest = std::min(darkest, int(*lo));
    lightest = std::max(lightest, int(*hi));
  }
  // The midpoint, rounded up: darkest 20 and lightest 201 give 111, and pixels below 111 turn
  // black. In a flat region the threshold equals the one value present, so the whole part turns
  // white.
  const int threshold = (darkest + lightest + 1) / 2;
  for (int r = 0; r < height; ++r) {
    std::transform(row(r), row(r) + width, part.pixels.data() + std::size_t(width) * std::size_t(r),
                   [threshold](std::uint8_t v) { return static_cast<std::uint8_t>(v < threshold ? 0 : 255); });
  }
  return part;
}

TLuminanceImage DoubledLuminance(const TLuminanceImage& image, int x, int y, int width, int height) {
  TLuminanceImage doubled{std::vector<std::uint8_t>(std::size_t(4) * std::size_t(width) * std::size_t(height)),
                          2 * width, 2 * height};
  // Output pixel centres fall a quarter pixel either side of an input centre:
  // weights 3:1 towards the nearer neighbour, edges repeated.
  const auto at = [&](int col, int row) {
    // Clamping is to the region, not to the image. Its own edge pixels repeat, and nothing outside
    // the region is read.
    return int(image.pixels[std::size_t(image.width) * std::size_t(y + std::clamp(row, 0, height - 1)) +
                            std::size_t(x + std::clamp(col, 0, width - 1))]);
  };
  for (int oy = 0; oy < doubled.height; ++oy) {
    // Even output rows lie in the upper half of input row oy/2 and blend with the row above; odd
    // rows blend with the row below. oy 5 gives row 2 and otherRow 3.
    const int row = oy / 2, otherRow = oy % 2 == 0 ? row - 1 : row + 1;
    std::uint8_t* out = doubled.pixels.data() + std::size_t(doubled.width) * std::size_t(oy);
    for (int ox = 0; ox < doubled.width; ++ox) {
      const int col = ox / 2, otherCol = ox % 2 == 0 ? col - 1 : col + 1;
      // The weights 9, 3, 3, 1 are 3:1 in each direction and sum to 16, and +8 rounds. Values 100,
      // 200, 100, 200 give 2000, and (2000+8)/16 = 125.
      const int sum = 9 * at(col, row) + 3 * at(otherCol, row) + 3 * at(col, otherRow) + at(otherCol, otherRow);
      out[ox] = static_cast<std::uint8_t>((sum + 8) / 16);
    }
  }
  return doubled;
}

}  // namespace quorvane
