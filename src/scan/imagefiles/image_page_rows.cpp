/*
 * Converts decoded image rows, one row per call, into a page bitmap in the page's colour mode.
 * Each From* method either copies a row straight in when its layout already matches the mode, or
 * gives Fill a per-pixel function returning a blue-green-red colour. Fill then packs that colour
 * into 1-bit, 8-bit grey or 24-bit bytes. The constructor whitens the row padding once, so each
 * later call writes only the used bytes of its row. FromRgb records in sawColour_ whether any
 * pixel had unequal samples, and HoldColourlessAsGrey can afterwards swap a finished 24-bit page
 * for an 8-bit one.
 */
#include "scan/imagefiles/image_page_rows.h"

#include <algorithm>
#include <cstring>

#include "writers/common/luminance.h"
#include "writers/common/pixel_rows.h"

namespace quorvane {

namespace {

constexpr TPaperColour kBlack{0, 0, 0};
constexpr TPaperColour kWhite{255, 255, 255};

// For the 1-bit mode, white or black is decided by the luminance test rather than by any single
// channel.
bool IsWhite(const TPaperColour& c) { return IsWhiteLuminance(c.r, c.g, c.b); }

// Bits past the width stay white, as on a new page.
void WhitenPadding(std::uint8_t* row, int width) {
  // The partial last byte gets its unused low bits set to white. For example, with width 13, byte
  // 1 holds pixels 8 to 15, and 0xFF >> 5 = 0x07 sets the bits for pixels 13, 14 and 15. A width
  // that is a multiple of 8 has no partial byte, so nothing is touched.
  if (width % 8 != 0) row[width / 8] |= static_cast<std::uint8_t>(0xFF >> (width % 8));
}

}  // namespace

TPageRows::TPageRows(int width, int height, TColourMode mode) : mode_(mode) {
  // Every row is written once below; a white page first would be a second pass.
  const TPagePixelFormat format = mode == TColourMode::BlackWhite ? pf1Bit
                                  : mode == TColourMode::Grey     ? pf8Grey
                                                                  : pf24RGB;
  // TUnfilled leaves the bytes unset. Only the stride padding past each row's used bytes is
  // whitened below, since every From* call writes the used bytes of its row.
  page_.Bitmap = TPageBitmap(width, height, format, TPageBitmap::TUnfilled{});
  const std::size_t used = page_.Bitmap.UsedRowBytes();
  const std::size_t padding = page_.Bitmap.RowStride() - used;
  if (padding > 0)
    for (int y = 0; y < height; ++y) std::memset(page_.Bitmap.Row(y) + used, 0xFF, padding);
  // One bit per sample only for black and white, and three samples only for colour.
  page_.Params.BitsPerSample = mode == TColourMode::BlackWhite ? 1 : 8;
  page_.Params.SamplesPerPixel = mode == TColourMode::Colour ? 3 : 1;
}

template <class ColourAt>
void TPageRows::Fill(int y, ColourAt colourAt) {
  std::uint8_t* out = page_.Bitmap.Row(y);
  const int width = Width();
  switch (mode_) {
    case TColourMode::BlackWhite:
      // Pixel x lands in bit 7-(x%8) of byte x/8, with 1 for white. For width 10, the second byte
      // holds pixels 8 and 9 in its top two bits and zeros below them, and WhitenPadding then sets
      // those zeros.
      for (int x = 0; x < width; x += 8) {
        std::uint8_t byte = 0;
        const int end = std::min(width, x + 8);
        for (int i = x; i < end; ++i) byte |= static_cast<std::uint8_t>(IsWhite(colourAt(i)) << (7 - (i - x)));
        out[x / 8] = byte;
      }
      WhitenPadding(out, width);
      break;
    case TColourMode::Grey:
      for (int x = 0; x < width; ++x) {
        const TPaperColour c = colourAt(x);
        out[x] = static_cast<std::uint8_t>(Luminance(c.r, c.g, c.b));
      }
      break;
    case TColourMode::Colour:
      // Colour is stored as blue, green, red, three bytes per pixel, which is the order
      // TPaperColour keeps.
      for (int x = 0; x < width; ++x, out += 3) {
        const TPaperColour c = colourAt(x);
        out[0] = c.b;
        out[1] = c.g;
        out[2] = c.r;
      }
      break;
  }
}

void TPageRows::FromBits(int y, const std::uint8_t* bits, bool oneIsWhite) {
  if (mode_ != TColourMode::BlackWhite) {
    // On a grey or colour page, each bit is read most significant first and expanded to pure white
    // or black before going through Fill.
    Fill(y, [&](int x) { return ((bits[x >> 3] >> (7 - (x & 7))) & 1) == oneIsWhite ? kWhite : kBlack; });
    return;
  }
  std::uint8_t* out = page_.Bitmap.Row(y);
  const std::size_t bytes = page_.Bitmap.UsedRowBytes();
  // When 1 already means white, the bits are copied as they are; otherwise each byte is inverted.
  // Only ceil(width/8) bytes are taken from the source row.
  if (oneIsWhite) {
    std::memcpy(out, bits, bytes);
  } else {
    std::transform(bits, bits + bytes, out, [](std::uint8_t b) { return static_cast<std::uint8_t>(~b); });
  }
  // The copy or the inversion may have put zeros into the unused bits of the last byte, so they
  // are whitened again.
  WhitenPadding(out, Width());
}

void TPageRows::FromPaletteBits(int y, const std::uint8_t* bits, bool lsbFirst, const TPalette& palette) {
  const bool white0 = IsWhite(palette[0]);
  const bool white1 = IsWhite(palette[1]);
  // The direct bit path needs a 1-bit page, most-significant-first bits, and exactly one white
  // entry among palette entries 0 and 1; white1 then gives the bit's sense. Any other case, such
  // as two white entries or lsbFirst, looks up each pixel in the palette.
  if (mode_ == TColourMode::BlackWhite && !lsbFirst && white0 != white1) {
    FromBits(y, bits, white1);
    return;
  }
  Fill(y, [&](int x) {
    // With lsbFirst, pixel 0 is bit 0 of its byte; otherwise it is bit 7.
    const int shift = lsbFirst ? (x & 7) : 7 - (x & 7);
    return palette[(bits[x >> 3] >> shift) & 1];
  });
}

void TPageRows::FromIndexed(int y, const std::uint8_t* indices, const TPalette& palette) {
  Fill(y, [&](int x) { return palette[indices[x]]; });
}

void TPageRows::FromGrey(int y, const std::uint8_t* grey) {
  // A grey page takes the samples unchanged; other modes treat each sample as equal red, green and
  // blue.
  if (mode_ == TColourMode::Grey) {
    std::memcpy(page_.Bitmap.Row(y), grey, static_cast<std::size_t>(Width()));
    return;
  }
  Fill(y, [&](int x) { return TPaperColour{grey[x], grey[x], grey[x]}; });
}

void TPageRows::FromRgb(int y, const std::uint8_t* rgb, TAlpha alpha) {
  // The source order is red, green, blue, so p[2] is blue and p[3] is alpha.
  const int step = alpha == TAlpha::None ? 3 : 4;
  bool colour = false;
  Fill(y, [&](int x) {
    const std::uint8_t* p = rgb + step * x;
    // The check uses the source samples before alpha is applied, and Fill calls this for every x
    // in every mode.
    colour |= p[0] != p[1] || p[1] != p[2];
    switch (alpha) {
      case TAlpha::None: break;
      case TAlpha::Straight: return TPaperColour{OverWhite(p[2], p[3]), OverWhite(p[1], p[3]), OverWhite(p[0], p[3])};
      case TAlpha::Premultiplied: {
        // Premultiplied samples already hold colour times alpha, so adding the uncovered share 255
        // - alpha lays them on white. Alpha 0 gives 255, and alpha 255 leaves the sample as it is.
        const auto paper = static_cast<std::uint8_t>(255 - p[3]);
        return TPaperColour{static_cast<std::uint8_t>(p[2] + paper), static_cast<std::uint8_t>(p[1] + paper),
                            static_cast<std::uint8_t>(p[0] + paper)};
      }
    }
    return TPaperColour{p[2], p[1], p[0]};
  });
  // The flag accumulates over rows and is set only here.
  sawColour_ |= colour;
}

void TPageRows::FromArgb32(int y, const std::uint32_t* argb, bool alpha) {
  Fill(y, [&](int x) {
    const std::uint32_t p = argb[x];
    // In 0xAARRGGBB, red is bits 16 to 23, green bits 8 to 15 and blue bits 0 to 7; each cast
    // keeps the low byte.
    const auto r = static_cast<std::uint8_t>(p >> 16);
    const auto g = static_cast<std::uint8_t>(p >> 8);
    const auto b = static_cast<std::uint8_t>(p);
    if (!alpha) return TPaperColour{b, g, r};
    const unsigned a = p >> 24;
    return TPaperColour{OverWhite(b, a), OverWhite(g, a), OverWhite(r, a)};
  });
}

bool TPageRows::HoldColourlessAsGrey() {
  const TPageBitmap& colour = page_.Bitmap;
  // Only a 24-bit page without alpha whose pixels all pass HasOnlyGreyPixels is converted; any
  // other page stays as it is and false is returned.
  if (colour.PixelFormat() != pf24RGB || colour.HasAlpha() || !HasOnlyGreyPixels(colour.View())) return false;
  TPageBitmap grey(colour.Width(), colour.Height(), pf8Grey);
  for (int y = 0; y < colour.Height(); ++y) {
    const std::uint8_t* in = colour.Row(y);
    std::uint8_t* out = grey.Row(y);
    // With equal samples, the blue byte at 3*x stands for all three.
    for (int x = 0; x < colour.Width(); ++x) out[x] = in[3 * x];
  }
  page_.Bitmap = std::move(grey);
  page_.Params.SamplesPerPixel = 1;
  // The mode follows the new bitmap, so any later From* call writes 8-bit grey.
  mode_ = TColourMode::Grey;
  return true;
}

}  // namespace quorvane
