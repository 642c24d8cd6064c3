/*
 * Draws synthetic scanned pages for the barcode tests. A page starts as a floating-point RGB
 * canvas that is 210 mm wide at the given dpi. It then gets a letterhead, text blocks, an optional
 * table and the codes, followed by optional blur. ToPage then adds per-pixel noise and converts
 * the canvas to a 1-bit, grey or BGR page, and salt-and-pepper may follow. Codes come from zint at
 * one pixel per module and are resampled onto the canvas with rotation and 4×4 area sampling.
 * Every random source is seeded from the arguments, so equal arguments give equal pages.
 */
#include "fixture_pages.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>

namespace quorvane::testing {

namespace {

constexpr double kA4WidthMm = 210;

// Channels hold levels from 0 to 255 as floats and are only rounded and clamped when ToPage writes
// bytes.
struct Rgb {
  float r, g, b;
};

// Working canvas in floating point colour; turned into a page at the end.
class Canvas {
 public:
  // Every pixel starts out as the paper colour.
  Canvas(int width, int height, Rgb paper)
      : width_(width), height_(height), pixels_(std::size_t(width) * height, paper) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Does no bounds check; FillRect clips its rectangle and DrawCode skips off-canvas pixels before
  // calling it.
  Rgb& At(int x, int y) { return pixels_[std::size_t(y) * width_ + x]; }

  // Separable Gaussian blur, edges repeated.
  void Blur(double sigma) {
    // The kernel covers ±3 sigma. A 0.15 mm blur at 300 dpi is about 1.77 px, which gives radius 6
    // and 13 taps.
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> kernel(std::size_t(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
      sum += kernel[std::size_t(i + radius)] = float(std::exp(-i * i / (2 * sigma * sigma)));
    // Normalised so that the weights sum to 1 and flat areas keep their colour.
    for (float& k : kernel) k /= sum;
    // Blurs `lines` lines of `length` pixels, where `at` maps (line, position) to a canvas pixel.
    // Each line is copied first so that blurred values do not feed back into later taps on the
    // same line.
    auto pass = [&](int length, int lines, auto at) {
      std::vector<Rgb> line(static_cast<std::size_t>(length));
      for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i) line[std::size_t(i)] = at(l, i);
        for (int i = 0; i < length; ++i) {
          Rgb p{0, 0, 0};
          for (int k = -radius; k <= radius; ++k) {
            // Taps beyond either end of a line reuse the end pixel.
            const Rgb& q = line[std::size_t(std::clamp(i + k, 0, length - 1))];
            const float w = kernel[std::size_t(k + radius)];
            p = {p.r + w * q.r, p.g + w * q.g, p.b + w * q.b};
          }
          at(l, i) = p;
        }
      }
    };
    // A horizontal pass, then a vertical one; together they give the two-dimensional Gaussian.
    pass(width_, height_, [&](int y, int x) -> Rgb& { return At(x, y); });
    pass(height_, width_, [&](int x, int y) -> Rgb& { return At(x, y); });
  }

  // Fills a half-open rectangle clipped to the canvas; a rectangle that lies off the canvas or is
  // empty draws nothing.
  void FillRect(int x0, int y0, int x1, int y1, Rgb colour) {
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) At(x, y) = colour;
    }
  }

 private:
  int width_, height_;
  std::vector<Rgb> pixels_;
};

// Lets unique_ptr free the zint symbol with ZBarcode_Delete.
struct ZintSymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// zint's raster of the code at one pixel per module, quiet zones included.
struct CodeRaster {
  int width = 0, height = 0;
  std::vector<bool> dark;
  // Positions outside the raster read as light, so samples in the ground margin beyond the raster
  // count as ground.
  bool Dark(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && dark[std::size_t(y) * width + x];
  }
};

// Encodes with zint and thresholds its 3-byte-per-pixel bitmap into a module grid. Any result at
// or above ZINT_ERROR throws with zint's message. Turning quiet zones off gives the bare symbol
// size that CodeSizeMm reports.
CodeRaster RenderCode(const TFixtureCode& code, bool quietZones = true) {
  std::unique_ptr<zint_symbol, ZintSymbolDeleter> symbol(ZBarcode_Create());
  symbol->symbology = code.symbology;
  symbol->scale = 0.5f;  // one pixel per module
  symbol->show_hrt = 0;
  symbol->height = 40;  // linear codes: bar height in modules
  if (quietZones) symbol->output_options |= BARCODE_QUIET_ZONES;
  const auto* data = reinterpret_cast<const unsigned char*>(code.text.data());
  if (ZBarcode_Encode_and_Buffer(symbol.get(), data, int(code.text.size()), 0) >= ZINT_ERROR) {
    throw std::runtime_error(std::string("zint: ") + symbol->errtxt);
  }
  CodeRaster raster;
  raster.width = symbol->bitmap_width;
  raster.height = symbol->bitmap_height;
  raster.dark.resize(std::size_t(raster.width) * raster.height);
  // A pixel is dark when its first byte is below 128.
  for (std::size_t i = 0; i < raster.dark.size(); ++i) raster.dark[i] = symbol->bitmap[3 * i] < 128;
  return raster;
}

// Draws the code with area sampling (4 x 4 per pixel), as a scanner sees edges.
void DrawCode(Canvas& canvas, const TFixtureCode& code, double pxPerMm, Rgb ink, Rgb ground) {
  const CodeRaster raster = RenderCode(code);
  // Module size in pixels; 0.33 mm at 300 dpi is about 3.9 px.
  const double module = code.moduleMm * pxPerMm;
  const double cx = code.centreXMm * pxPerMm, cy = code.centreYMm * pxPerMm;
  const double a = code.angle * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a);
  // The ground band around the raster, in modules, within which samples still count as covered by
  // the code.
  const double margin = code.groundMm / code.moduleMm;
  // Half the diagonal of the raster plus its margins, plus 2 px, bounds the square of pixels that
  // the turned symbol can touch.
  const double halfDiagonal = 0.5 * module * std::hypot(raster.width + 2 * margin, raster.height + 2 * margin) + 2;
  if (code.inverted) std::swap(ink, ground);
  for (int y = int(cy - halfDiagonal); y <= int(cy + halfDiagonal); ++y) {
    for (int x = int(cx - halfDiagonal); x <= int(cx + halfDiagonal); ++x) {
      if (x < 0 || y < 0 || x >= canvas.Width() || y >= canvas.Height()) continue;
      int inside = 0, darkSamples = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // Sample centres sit at quarter-pixel steps inside the pixel.
          const double dx = x + (sx + 0.5) / 4 - cx, dy = y + (sy + 0.5) / 4 - cy;
          // Page y grows downwards, so a counter-clockwise turn rotates by -angle here.
          const double u = (c * dx - s * dy) / module + raster.width / 2.0;
          const double v = (s * dx + c * dy) / module + raster.height / 2.0;
          // Samples outside the raster and its margin leave the old pixel showing.
          if (u < -margin || v < -margin || u >= raster.width + margin || v >= raster.height + margin) continue;
          ++inside;
          darkSamples += raster.Dark(int(std::floor(u)), int(std::floor(v)));
        }
      }
      if (inside == 0) continue;
      // Blends by share of samples: 16 covered samples with 4 dark give 0.25 ink and 0.75 ground,
      // while 8 covered samples keep half of the old pixel, so code edges blend into the text
      // beneath.
      const double k = double(darkSamples) / 16, g = double(inside - darkSamples) / 16, rest = 1 - k - g;
      Rgb& p = canvas.At(x, y);
      p = {float(k * ink.r + g * ground.r + rest * p.r), float(k * ink.g + g * ground.g + rest * p.g),
           float(k * ink.b + g * ground.b + rest * p.b)};
    }
  }
}

// Lines of "words": each letter a few strokes, so the texture resembles print.
void DrawTextBlock(Canvas& canvas, std::mt19937& random, double pxPerMm, double x0Mm, double y0Mm, double widthMm,
                   int lines, double letterMm, Rgb ink) {
  // Words have 2 to 9 letters, each made of 1 to 3 strokes chosen from six shapes.
  std::uniform_int_distribution<int> wordLength(2, 9), strokes(1, 3), pattern(0, 5);
  // Letter height is at least 2 px, width is 0.6 of the height, and a stroke is a seventh of the
  // height but at least 1 px.
  const int h = std::max(2, int(letterMm * pxPerMm));
  const int w = std::max(2, int(h * 0.6));
  const int stroke = std::max(1, h / 7);
  for (int line = 0; line < lines; ++line) {
    int x = int(x0Mm * pxPerMm);
    const int y = int((y0Mm + line * letterMm * 1.8) * pxPerMm);
    const int xEnd = int((x0Mm + widthMm) * pxPerMm);
    // A new word starts only while three letter widths still fit before the right edge; a word
    // that reaches the edge ends early.
    while (x + w * 3 < xEnd) {
      const int letters = wordLength(random);
      for (int l = 0; l < letters && x + w < xEnd; ++l, x += w + stroke) {
        for (int k = strokes(random); k > 0; --k) {
          switch (pattern(random)) {
            case 0: canvas.FillRect(x, y, x + stroke, y + h, ink); break;
            case 1: canvas.FillRect(x + w - stroke, y, x + w, y + h, ink); break;
            case 2: canvas.FillRect(x, y, x + w, y + stroke, ink); break;
            case 3: canvas.FillRect(x, y + h - stroke, x + w, y + h, ink); break;
            case 4: canvas.FillRect(x, y + h / 2, x + w, y + h / 2 + stroke, ink); break;
            // A vertical stroke that starts a third of a letter above the line, like an ascender.
            default: canvas.FillRect(x + w / 2, y - h / 3, x + w / 2 + stroke, y + h, ink); break;
          }
        }
      }
      x += 2 * w;
    }
  }
}

// Draws rows+1 horizontal rules 7 mm apart and vertical rules at fixed fractions of the width, all
// 0.25 mm thick and at least 1 px.
void DrawTable(Canvas& canvas, double pxPerMm, double x0Mm, double y0Mm, double widthMm, int rows, Rgb ink) {
  const int line = std::max(1, int(0.25 * pxPerMm));
  const int x0 = int(x0Mm * pxPerMm), x1 = int((x0Mm + widthMm) * pxPerMm);
  for (int r = 0; r <= rows; ++r) {
    const int y = int((y0Mm + r * 7) * pxPerMm);
    canvas.FillRect(x0, y, x1, y + line, ink);
  }
  for (double colMm : {0.0, 0.15, 0.6, 0.8, 1.0}) {
    const int x = int((x0Mm + colMm * widthMm) * pxPerMm);
    canvas.FillRect(x, int(y0Mm * pxPerMm), x + line, int((y0Mm + rows * 7) * pxPerMm) + line, ink);
  }
}

Rgb Paper(TFixtureColour colour) {
  switch (colour) {
    case TFixtureColour::BlackWhite: return {255, 255, 255};
    case TFixtureColour::Grey: return {242, 242, 242};
    case TFixtureColour::Colour: return {250, 246, 232};
  }
  return {255, 255, 255};
}

// Scanner noise, then the pixel format of the colour mode.
TPageBitmap ToPage(Canvas& canvas, TFixtureColour colour, unsigned seed) {
  std::minstd_rand random(seed);
  const int w = canvas.Width(), h = canvas.Height();
  TPageBitmap page(w, h,
                   colour == TFixtureColour::BlackWhite ? pf1Bit
                   : colour == TFixtureColour::Grey     ? pf8Grey
                                                        : pf24RGB);
  // Rounds to the nearest level and clamps it to 0..255.
  auto clamp = [](double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = page.Row(y);
    for (int x = 0; x < w; ++x) {
      const Rgb p = canvas.At(x, y);
      // random() % 13 - 6 gives a whole number from -6 to +6.
      const double n = double(random() % 13) - 6;  // scanner noise, +-6 levels
      if (colour == TFixtureColour::Colour) {
        // Colour pages are written in blue, green, red byte order.
        row[3 * x] = clamp(p.b + n);
        row[3 * x + 1] = clamp(p.g + n);
        row[3 * x + 2] = clamp(p.r + n);
        continue;
      }
      // Grey uses the Rec. 601 luma weights, and the noise is added after weighting.
      const double grey = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b + n;
      if (colour == TFixtureColour::Grey) {
        row[x] = clamp(grey);
      } else {
        // 1-bit pages are white from level 128 upwards, noise included.
        page.SetWhite(x, y, grey >= 128);
      }
    }
  }
  return page;
}

// Single pixels turned black or white all over the page.
void AddSaltAndPepper(TPageBitmap& page, double share, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> x(0, page.Width() - 1), y(0, page.Height() - 1);
  // The number of hits is the share times the pixel count: 0.01 on 2480×3508 gives 86,998.
  // Positions can repeat.
  const long long count = std::llround(share * double(page.Width()) * double(page.Height()));
  for (long long i = 0; i < count; ++i) {
    // Hits alternate between white and black.
    const bool white = i % 2 == 0;
    const int px = x(random), py = y(random);
    if (page.PixelFormat() == pf1Bit) {
      page.SetWhite(px, py, white);
    } else {
      const int bytes = BytesPerPixel(page.PixelFormat());
      // On grey and colour pages, every byte of the pixel is set.
      std::fill_n(page.Row(py) + bytes * px, bytes, white ? 255 : 0);
    }
  }
}

// A page 120 mm high at 300 dpi (11.81 px/mm) comes out as 2480×1417 pixels.
Canvas PaperCanvas(int dpi, TFixtureColour colour, double heightMm) {
  const double pxPerMm = dpi / 25.4;
  return Canvas(int(std::lround(kA4WidthMm * pxPerMm)), int(std::lround(heightMm * pxPerMm)), Paper(colour));
}

}  // namespace

TPageBitmap DrawDocumentPage(int dpi, TFixtureColour colour, const std::vector<TFixtureCode>& codes, double heightMm,
                             const TScanEffects& effects) {
  const double pxPerMm = dpi / 25.4;
  Canvas canvas = PaperCanvas(dpi, colour, heightMm);
  std::mt19937 random(unsigned(dpi) * 31u + unsigned(codes.size()) + effects.seed * 7919u);
  const Rgb ink{25, 25, 30};
  const Rgb accent = colour == TFixtureColour::Colour ? Rgb{20, 70, 160} : Rgb{90, 90, 90};
  // Letterhead: logo block and sender line.
  canvas.FillRect(int(20 * pxPerMm), int(15 * pxPerMm), int(45 * pxPerMm), int(35 * pxPerMm), accent);
  DrawTextBlock(canvas, random, pxPerMm, 50, 18, 70, 2, 4, accent);
  DrawTextBlock(canvas, random, pxPerMm, 20, 50, 70, 4, 2.5, ink);    // address
  DrawTextBlock(canvas, random, pxPerMm, 20, 80, 170, 12, 2.5, ink);  // letter text
  // The table appears only above 175 mm of height and the last text block only above 250 mm, so a
  // 120 mm page stops after the letter text.
  if (heightMm > 175) DrawTable(canvas, pxPerMm, 20, 140, 170, 5, ink);
  if (heightMm > 250) DrawTextBlock(canvas, random, pxPerMm, 20, 185, 170, 14, 2.5, ink);
  // Codes are drawn after the text, so they cover it in proportion to their coverage.
  for (const TFixtureCode& code : codes) DrawCode(canvas, code, pxPerMm, ink, Paper(colour));
  // The blur is given in millimetres and turned into a sigma in pixels.
  if (effects.blurMm > 0) canvas.Blur(effects.blurMm * pxPerMm);
  // A seed of zero falls back to dpi for the noise.
  TPageBitmap page = ToPage(canvas, colour, effects.seed == 0 ? unsigned(dpi) : effects.seed);
  if (effects.saltAndPepper > 0) AddSaltAndPepper(page, effects.saltAndPepper, effects.seed + 1);
  return page;
}

// Width and height without quiet zones, in millimetres: modules times the module size.
std::pair<double, double> CodeSizeMm(const TFixtureCode& code) {
  const CodeRaster raster = RenderCode(code, false);
  return {raster.width * code.moduleMm, raster.height * code.moduleMm};
}

TPageBitmap DrawBlankPage(int dpi, TFixtureColour colour, double heightMm) {
  Canvas canvas = PaperCanvas(dpi, colour, heightMm);
  // The fixed noise seed makes blank pages of the same dpi, colour and height identical.
  return ToPage(canvas, colour, 7u);
}

}  // namespace quorvane::testing
