#include "writers/codecs/jbig2_generic_encoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "writers/codecs/bit_row.h"
#include "writers/codecs/mq_encoder.h"

namespace quorvane::codecs {

namespace {

constexpr std::uint8_t kPageInformation = 48;
constexpr std::uint8_t kImmediateLosslessGenericRegion = 39;
// The context that carries "this row differs from the row above" (template 0).
constexpr std::uint32_t kTypicalRowContext = 0x9B25;
// Template 0's adaptive pixels at their nominal places: (3,-1), (-3,-1), (2,-2), (-2,-2).
constexpr std::int8_t kAdaptivePixels[8] = {3, -1, -3, -1, 2, -2, -2, -2};
// Rows are held as 64-bit words, first pixel in the most significant bit,
// with a zero word before and two after: the template reads outside the
// page as white without bounds tests.
constexpr std::size_t kWordsBefore = 1;
constexpr std::size_t kWordsAfter = 2;

// 64 pixels from x on (x may lie in the padding), the first in the highest bit.
std::uint64_t Window(const std::uint64_t* row, int x) {
  const std::uint64_t* word = row + (x >> 6);
  const int skip = x & 63;
  // Two shifts for the second word, so that skip 0 shifts by no more than 63.
  return (word[0] << skip) | ((word[1] >> 1) >> (63 - skip));
}

// Bit i (from the top) set where any of bits i .. i+4 of `bits` is.
std::uint64_t Spread4(std::uint64_t bits) {
  const std::uint64_t two = bits | bits << 1;
  return two | two << 2 | bits << 4;
}

// The first ink at or after `from` (clamped to 0), or `limit` when there is none before it.
int NextInk(const std::uint64_t* row, int from, int limit) {
  if (from < 0) from = 0;
  if (from >= limit) return limit;
  int word = from >> 6;
  std::uint64_t bits = row[word] & (~std::uint64_t{0} >> (from & 63));
  while (bits == 0) {
    if (++word * 64 >= limit) return limit;
    bits = row[word];
  }
  return std::min(word * 64 + std::countl_zero(bits), limit);
}

// Pixels per block: a window of 64 holds the template of 58 of them.
constexpr int kBlock = 58;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Pixels per metre, as the page information takes them.
std::uint32_t PerMetre(int dpi) { return dpi > 0 ? static_cast<std::uint32_t>(std::lround(dpi / 0.0254)) : 0; }

void SegmentHeader(std::vector<std::uint8_t>& out, std::uint32_t number, std::uint8_t type, std::uint32_t length) {
  Put32(out, number);
  out.push_back(type);  // one-byte page association, not deferred
  out.push_back(0);     // refers to no segment
  out.push_back(1);     // page 1
  Put32(out, length);
}

}  // namespace

struct Jbig2GenericEncoder::Impl {
  int width;
  int height;
  int dpiX, dpiY;
  std::size_t rowWords;
  // Rows two above, one above and the current one, 1 = ink.
  std::vector<std::uint64_t> above2, above1, current;
  // The three rows together: where none has ink, pixels and templates are white.
  std::vector<std::uint64_t> anyInk;
  MqEncoder coder{65536};
  int rows = 0;
  int typical = 0;  // LTP: the row before was a copy of the one above it

  Impl(int w, int h, int dx, int dy)
      : width(w), height(h), dpiX(dx), dpiY(dy), rowWords((static_cast<std::size_t>(w) + 63) / 64) {
    above2.assign(kWordsBefore + rowWords + kWordsAfter, 0);
    above1 = above2;
    current = above2;
    anyInk.assign(rowWords + kWordsAfter, 0);
  }

  void Load(const std::uint8_t* row, bool oneIsWhite) {
    std::uint64_t* words = current.data() + kWordsBefore;
    PackRow(row, width, oneIsWhite, words);
    if (const int spare = static_cast<int>(rowWords * 64) - width; spare > 0)
      words[rowWords - 1] &= ~std::uint64_t{0} << spare;
  }

  // Template 0 over the three rows. The context's bits, from the top: row
  // y-2 at x-2 .. x+2, row y-1 at x-3 .. x+3, row y at x-4 .. x-1.
  // Pixels whose whole template and themselves are white (most of a page)
  // go to the coder as runs.
  void CodePixels() {
    MqEncoder::Coding coding(coder, static_cast<std::size_t>(width));
    const std::uint64_t* r2 = above2.data() + kWordsBefore;
    const std::uint64_t* r1 = above1.data() + kWordsBefore;
    const std::uint64_t* r0 = current.data() + kWordsBefore;
    for (std::size_t w = 0; w < rowWords; ++w) anyInk[w] = r0[w] | r1[w] | r2[w];
    int run = 0;  // white pixels not yet coded
    int x = 0;
    while (x < width) {
      // Ink at q reaches the templates of q-3 .. q+4 only.
      const int start = std::max(x, NextInk(anyInk.data(), x - 4, width + 3) - 3);
      run += start - x;
      x = start;
      if (x == width) break;
      // The block's pixel i finds its template in bits i .. i+4 of `row2`,
      // i .. i+6 of `row1` and i .. i+3 of `row0` (counted from the top),
      // and itself in bit i+4 of `row0`.
      const std::uint64_t row2 = Window(r2, x - 2);
      const std::uint64_t row1 = Window(r1, x - 3);
      const std::uint64_t row0 = Window(r0, x - 4);
      const int length = std::min(kBlock, width - x);
      // The pixels to code one by one: ink in the template or the pixel.
      const std::uint64_t spread1 = Spread4(row1);
      std::uint64_t inked = (Spread4(row2 | row0) | spread1 | spread1 << 2) & (~std::uint64_t{0} << (64 - length));
      int next = 0;  // the block's first pixel not yet coded or counted
      while (inked != 0) {
        // A stretch of such pixels, after the white ones before it.
        const int first = std::countl_zero(inked);
        const int end = first + std::countl_zero(~(inked << first));
        inked &= ~std::uint64_t{0} >> end;
        run += first - next;
        next = end;
        if (run > 0) {
          coding.EncodeRun(0, 0, run);
          run = 0;
        }
        // The rows moved so that the pixel's template starts at the top.
        std::uint64_t at2 = row2 << first, at1 = row1 << first, at0 = row0 << first;
        for (int i = first; i < end; ++i) {
          const std::uint32_t context = static_cast<std::uint32_t>(at2 >> 59) << 11 |
                                        static_cast<std::uint32_t>(at1 >> 57) << 4 |
                                        static_cast<std::uint32_t>(at0 >> 60);
          coding.Encode(context, static_cast<int>((at0 >> 59) & 1));
          at2 <<= 1;
          at1 <<= 1;
          at0 <<= 1;
        }
      }
      run += length - next;
      x += length;
    }
    if (run > 0) coding.EncodeRun(0, 0, run);
  }
};

Jbig2GenericEncoder::Jbig2GenericEncoder(int width, int height, int dpiX, int dpiY) {
  if (width < 1 || height < 1) throw std::invalid_argument("a JBIG2 page needs at least one pixel");
  impl_ = std::make_unique<Impl>(width, height, dpiX, dpiY);
}

Jbig2GenericEncoder::~Jbig2GenericEncoder() = default;

void Jbig2GenericEncoder::EncodeRow(const std::uint8_t* row, bool oneIsWhite) {
  Impl& s = *impl_;
  if (s.rows >= s.height) throw std::logic_error("more rows than the JBIG2 page has");
  s.Load(row, oneIsWhite);
  // Typical prediction: a row equal to the one above is one decision.
  const int typical =
      std::memcmp(s.current.data(), s.above1.data(), s.current.size() * sizeof(std::uint64_t)) == 0 ? 1 : 0;
  MqEncoder::Coding(s.coder, 1).Encode(kTypicalRowContext, typical ^ s.typical);
  s.typical = typical;
  if (!typical) s.CodePixels();
  std::swap(s.above2, s.above1);
  std::swap(s.above1, s.current);
  ++s.rows;
}

void Jbig2GenericEncoder::Finish(ByteSink& out) {
  Impl& s = *impl_;
  if (s.rows != s.height) throw std::logic_error("the JBIG2 page is missing rows");
  s.coder.Finish();
  const std::vector<std::uint8_t>& coded = s.coder.Bytes();

  std::vector<std::uint8_t> head;
  SegmentHeader(head, 0, kPageInformation, 19);
  Put32(head, static_cast<std::uint32_t>(s.width));
  Put32(head, static_cast<std::uint32_t>(s.height));
  Put32(head, PerMetre(s.dpiX));
  Put32(head, PerMetre(s.dpiY));
  head.push_back(0x01);  // eventually lossless, white by default, OR
  head.push_back(0);     // not striped
  head.push_back(0);

  SegmentHeader(head, 1, kImmediateLosslessGenericRegion, static_cast<std::uint32_t>(17 + 1 + 8 + coded.size()));
  Put32(head, static_cast<std::uint32_t>(s.width));
  Put32(head, static_cast<std::uint32_t>(s.height));
  Put32(head, 0);  // at the page's top-left corner
  Put32(head, 0);
  head.push_back(0);     // combined with OR
  head.push_back(0x08);  // arithmetic coding, template 0, typical prediction
  for (const std::int8_t at : kAdaptivePixels) head.push_back(static_cast<std::uint8_t>(at));
  out.Write(head.data(), head.size());
  out.Write(coded.data(), coded.size());
}

}  // namespace quorvane::codecs
