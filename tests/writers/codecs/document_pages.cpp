/*
 * Draws synthetic scanned-letter pages for codec tests. DocumentPage builds a 1-bit page from a
 * frame, a logo, a heading, paragraphs and a ruled table, all sized from a unit of one hundredth
 * of the width. NoisyDocumentPage roughens that page with seeded edge flips and dust. Shade turns
 * the same page into 8-bit grey or colour by counting black neighbours, and it pastes a computed
 * photo patch. DifferenceRows rewrites an 8-bit image in place for predictor tests.
 */
#include "document_pages.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace quorvane::codecs::fixtures {

// Pixels outside the image are ignored, which lets the drawing helpers run strokes past the edges.
// Pixel x lives in byte x / 8 at bit 7 - x % 8; for example, x = 10 sets 0x20 in byte 1.
void Bilevel::SetBlack(int x, int y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  bits[static_cast<std::size_t>(y) * stride + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
}

// The loop bounds are clipped to the image first, so a rectangle far off the page costs nothing,
// and an empty or reversed rectangle draws nothing.
void Bilevel::FillRect(int x0, int y0, int x1, int y1) {
  for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) SetBlack(x, y);
  }
}

// Flips whole bytes, so the unused bits past width in each row's last byte become 1 as well.
Bilevel Bilevel::Inverted() const {
  Bilevel copy = *this;
  for (auto& byte : copy.bits) byte = static_cast<std::uint8_t>(~byte);
  return copy;
}

namespace {

// A letter-like glyph: a few strokes picked from the character code.
void DrawGlyph(Bilevel& page, int x, int y, int size, unsigned code) {
  // The stroke is size / 8 but at least 1, and the glyph is three fifths of size wide; size 24
  // gives stroke 3 and width 14.
  const int stroke = std::max(1, size / 8);
  const int w = size * 3 / 5;
  if (code & 1) page.FillRect(x, y, x + stroke, y + size);                     // left stem
  if (code & 2) page.FillRect(x + w - stroke, y + size / 3, x + w, y + size);  // right stem
  if (code & 4) page.FillRect(x, y + size / 3, x + w, y + size / 3 + stroke);  // shoulder
  if (code & 8) page.FillRect(x, y + size - stroke, x + w, y + size);          // base
  if (code & 16) {                                                             // bowl
    // A ring of radius r and thickness stroke, centred in the glyph's lower two thirds.
    const double r = w / 2.0;
    for (int dy = 0; dy < size * 2 / 3; ++dy) {
      for (int dx = 0; dx < w; ++dx) {
        const double d = std::hypot(dx - r + 0.5, dy - size / 3.0 + 0.5);
        if (d <= r && d > r - stroke) page.SetBlack(x + dx, y + size / 3 + dy);
      }
    }
  }
  // A code with none of the five stroke bits still gets a central stem, so no glyph is blank.
  if ((code & 31) == 0) page.FillRect(x + w / 2 - stroke / 2, y, x + w / 2 + stroke, y + size);
}

// A line of words; returns nothing, wraps nothing: stops at `right`.
void DrawTextLine(Bilevel& page, int x, int y, int right, int size, unsigned seed) {
  // Scrambles the seed so neighbouring seeds give unrelated lines; unsigned arithmetic wraps, and
  // the same seed always yields the same line.
  unsigned state = seed * 2654435761u + 12345u;
  while (x + size < right) {
    state = state * 1103515245u + 12345u;
    // Words have 2 to 10 letters, because (state >> 16) % 9 is 0..8.
    const int letters = 2 + static_cast<int>((state >> 16) % 9);
    // Also stops inside a word as soon as another full glyph cell would reach right.
    for (int i = 0; i < letters && x + size < right; ++i) {
      state = state * 1103515245u + 12345u;
      // Of the 12 bits in state >> 20, only the low five choose strokes.
      DrawGlyph(page, x, y, size, state >> 20);
      // The advance is the glyph width plus a gap of size / 6, at least 2 pixels; size 24 gives 14
      // + 4 = 18.
      x += size * 3 / 5 + std::max(2, size / 6);
    }
    x += size / 2;
  }
}

void DrawFrame(Bilevel& page, int x0, int y0, int x1, int y1, int thickness) {
  page.FillRect(x0, y0, x1, y0 + thickness);
  page.FillRect(x0, y1 - thickness, x1, y1);
  page.FillRect(x0, y0, x0 + thickness, y1);
  page.FillRect(x1 - thickness, y0, x1, y1);
}

// Draws a ring between 0.8 r and r. Inside 0.6 r it adds a horizontal bar r / 3 tall and a wedge
// that opens to the right; SetBlack clips all of it at the edges.
void DrawLogo(Bilevel& page, int cx, int cy, int r) {
  for (int y = cy - r; y <= cy + r; ++y) {
    for (int x = cx - r; x <= cx + r; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      const bool ring = d <= r && d > r * 0.8;
      const bool bar = d <= r * 0.6 && std::abs(y - cy) < r / 6;
      const bool wedge = d <= r * 0.6 && x > cx && std::abs(y - cy) < (x - cx) / 2;
      if (ring || bar || wedge) page.SetBlack(x, y);
    }
  }
}

}  // namespace

Bilevel DocumentPage(int width, int height) {
  Bilevel page(width, height);
  const int unit = std::max(1, width / 100);  // about 25 px on an A4 page at 300 dpi
  const int margin = unit * 8;
  // Worked example for width 1240: unit is 12 and margin 96, so the frame is inset 36 px with
  // 2-pixel lines.
  DrawFrame(page, unit * 3, unit * 3, width - unit * 3, height - unit * 3, std::max(1, unit / 6));
  DrawLogo(page, width - margin - unit * 5, margin + unit * 5, unit * 5);
  DrawTextLine(page, margin, margin, width / 2, unit * 2, 1);  // heading
  int y = margin + unit * 14;
  unsigned line = 2;
  for (int paragraph = 0; paragraph < 3 && y < height / 2; ++paragraph) {
    for (int i = 0; i < 7; ++i, ++line, y += unit * 2) {
      // The seventh line stops at mid-page as a paragraph's short last line; line gives each text
      // line its own seed.
      const int right = i == 6 ? width / 2 : width - margin;
      DrawTextLine(page, margin, y, right, unit + unit / 5, line);
    }
    y += unit * 2;
  }
  // A table: ruled grid with a figure in every cell.
  const int columns = 5;
  const int cellHeight = unit * 3;
  const int tableRight = width - margin;
  // Fills the remaining height with rows of 3 units, two rows short of the bottom margin, and
  // always at least one row. For 1240 x 1754, y is 840 here, giving (1754 - 96 - 840) / 36 - 2 =
  // 20 rows ending at 1560.
  const int rows = std::max(1, (height - margin - y) / cellHeight - 2);
  const int tableBottom = y + rows * cellHeight;
  const int rule = std::max(1, unit / 8);
  for (int r = 0; r <= rows; ++r) page.FillRect(margin, y + r * cellHeight, tableRight, y + r * cellHeight + rule);
  for (int c = 0; c <= columns; ++c) {
    // The spacing uses the width less one rule, so the last vertical rule ends exactly at
    // tableRight.
    const int x = margin + c * (tableRight - margin - rule) / columns;
    page.FillRect(x, y, x + rule, tableBottom + rule);
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Cell text starts half a unit inside the cell and stops at half the cell width; line keeps
      // counting, so every cell gets its own seed.
      const int x = margin + c * (tableRight - margin) / columns + unit / 2;
      DrawTextLine(page, x, y + r * cellHeight + unit, x + (tableRight - margin) / columns / 2, unit, line++);
    }
  }
  return page;
}

Bilevel NoisyDocumentPage(int width, int height, unsigned seed) {
  Bilevel page = DocumentPage(width, height);
  std::mt19937 random(seed);
  // Ragged edges: a pixel beside a stroke edge turns over now and then.
  const Bilevel clean = page;
  std::bernoulli_distribution flip(0.15);
  // Skips the outermost rows and columns. A pixel counts as an edge when it differs from its right
  // or lower neighbour, and 15 % of those flip.
  for (int y = 1; y + 1 < height; ++y) {
    for (int x = 1; x + 1 < width; ++x) {
      const bool black = clean.Black(x, y);
      if (black == clean.Black(x + 1, y) && black == clean.Black(x, y + 1)) continue;
      if (!flip(random)) continue;
      auto& byte = page.bits[static_cast<std::size_t>(y) * page.stride + (x >> 3)];
      byte = static_cast<std::uint8_t>(byte ^ (0x80 >> (x & 7)));
    }
  }
  // Dust: specks of one to four pixels.
  std::uniform_int_distribution<int> px(0, width - 1), py(0, height - 1), size(1, 2);
  for (int i = 0; i < width * height / 4000; ++i) {
    const int x = px(random), y = py(random), s = size(random);
    page.FillRect(x, y, x + s, y + s);
  }
  return page;
}

namespace {

// Soft edges: a pixel's darkness grows with the black pixels around it.
int Darkness(const Bilevel& page, int x, int y) {
  // Counts the pixel itself and its eight neighbours; pixels outside the image count as white.
  int black = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = x + dx;
      const int py = y + dy;
      if (px >= 0 && py >= 0 && px < page.width && py < page.height && page.Black(px, py)) ++black;
    }
  }
  return black;  // 0..9
}

// A smooth photo-like patch: shaded sphere on a gradient.
int Photo(int x, int y, int size) {
  // Coordinates are centred on the patch. Inside r2 < 0.16 a sphere of radius 0.4 is brighter
  // toward negative u and v, the top left; outside it the gradient 120 + 80 v applies.
  const double u = static_cast<double>(x) / size - 0.5;
  const double v = static_cast<double>(y) / size - 0.5;
  const double r2 = u * u + v * v;
  if (r2 < 0.16) return static_cast<int>(60 + 160 * (1 - std::sqrt(r2 / 0.16)) * (0.6 - 0.5 * u - 0.5 * v));
  return 120 + static_cast<int>(80 * v);
}

Continuous Shade(int width, int height, int samples, const int paper[3], const int ink[3]) {
  const Bilevel page = DocumentPage(width, height);
  Continuous image{width, height, samples,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * samples)};
  // The photo sits right of centre, a fifth of the width wide and half that tall, 4 units from the
  // top.
  const int photoSize = std::max(1, width / 5);
  const int photoX = width / 2;
  const int photoY = std::max(1, width / 100) * 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int grain = ((x * 7 + y * 13) ^ (x * y)) % 3;  // faint paper structure
      const int dark = Darkness(page, x, y);
      const bool inPhoto = x >= photoX && x < photoX + photoSize && y >= photoY && y < photoY + photoSize / 2;
      std::uint8_t* pixel = &image.bytes[(static_cast<std::size_t>(y) * width + x) * samples];
      for (int s = 0; s < samples; ++s) {
        // Blends from paper to ink in ninths of black neighbours; grey paper 242 and ink 38 with 3
        // black neighbours give 242 - grain - 68.
        int value = paper[s] - grain + (ink[s] - paper[s]) * dark / 9;
        // Inside the photo the drawing is replaced. Sample s is offset by 20 s - 20, so a colour
        // photo gets red -20, green 0 and blue +20, and a grey one gets -20.
        if (inPhoto) value = std::clamp(Photo(x - photoX, y - photoY, photoSize) + s * 20 - 20, 0, 255);
        pixel[s] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
      }
    }
  }
  return image;
}

}  // namespace

Continuous GreyDocumentPage(int width, int height) {
  // With one sample per pixel, only the first entry is read.
  const int paper[3] = {242, 0, 0};
  const int ink[3] = {38, 0, 0};
  return Shade(width, height, 1, paper, ink);
}

Continuous ColourDocumentPage(int width, int height) {
  const int paper[3] = {246, 243, 232};
  const int ink[3] = {28, 36, 92};
  return Shade(width, height, 3, paper, ink);
}

void DifferenceRows(Continuous& image) {
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = &image.bytes[static_cast<std::size_t>(y) * image.RowBytes()];
    // Runs right to left so each byte subtracts its neighbour's original value, one pixel (samples
    // bytes) back; the first pixel stays as it is. The grey row 10, 12, 15 becomes 10, 2, 3, and 5
    // after 9 wraps to 252.
    for (std::size_t i = image.RowBytes() - 1; i >= static_cast<std::size_t>(image.samples); --i) {
      row[i] = static_cast<std::uint8_t>(row[i] - row[i - image.samples]);
    }
  }
}

}  // namespace quorvane::codecs::fixtures
