#pragma once

#include <array>
#include <cstdint>

#include "scan/imagefiles/image_file_reader.h"

namespace quorvane {

// A colour as it lies on white paper: blue, green, red.
struct TPaperColour {
  std::uint8_t b = 255;
  std::uint8_t g = 255;
  std::uint8_t r = 255;
};

// Colour-table images (1 to 8 bits) look their pixels up here.
using TPalette = std::array<TPaperColour, 256>;

// What a fourth byte after red, green and blue is.
enum class TAlpha { None, Straight, Premultiplied };

// A page in a colour mode, filled from decoded image rows as a scanner in that
// mode would deliver them: black and white 1-bit (1 = white, cut at the
// luminance line), grey as one sample of the luminance, colour as blue,
// green, red. Transparent pixels lie on white paper. Whole rows are converted.
class TPageRows {
 public:
  TPageRows(int width, int height, TColourMode mode);

  int Width() const { return page_.Bitmap.Width(); }
  TColourMode Mode() const { return mode_; }

  // 1 bit per pixel, most significant first; `oneIsWhite` gives its sense.
  void FromBits(int y, const std::uint8_t* bits, bool oneIsWhite);
  // 1 bit per pixel, least significant first, through a two-colour table.
  void FromPaletteBits(int y, const std::uint8_t* bits, bool lsbFirst, const TPalette& palette);
  void FromIndexed(int y, const std::uint8_t* indices, const TPalette& palette);
  void FromGrey(int y, const std::uint8_t* grey);
  // Red, green, blue bytes, with a fourth byte of alpha unless TAlpha::None.
  void FromRgb(int y, const std::uint8_t* rgb, TAlpha alpha);
  // Qt's 32-bit pixels 0xAARRGGBB; the alpha byte counts only when `alpha`.
  void FromArgb32(int y, const std::uint32_t* argb, bool alpha);

  // Whether some pixel given to FromRgb had unequal samples.
  bool SawColour() const { return sawColour_; }
  // A colour page whose every pixel has equal samples becomes a grey page, a
  // third of its memory; returns whether it did.
  bool HoldColourlessAsGrey();
  TPage& Page() { return page_; }

 private:
  template <class ColourAt>
  void Fill(int y, ColourAt colourAt);

  TPage page_;
  TColourMode mode_;
  bool sawColour_ = false;
};

}  // namespace quorvane
