#include "writers/codecs/jbig2_generic_encoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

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

int Bit(const std::uint64_t* row, int x) { return static_cast<int>((row[x >> 6] >> (63 - (x & 63))) & 1); }

// `count` (at most 8) pixels from x on, the first in the highest bit.
std::uint32_t Bits(const std::uint64_t* row, int x, int count) {
  std::uint32_t bits = 0;
  for (int i = 0; i < count; ++i) bits = (bits << 1) | static_cast<std::uint32_t>(Bit(row, x + i));
  return bits;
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
  std::size_t rowBytes;
  std::size_t rowWords;
  // Rows two above, one above and the current one, 1 = ink.
  std::vector<std::uint64_t> above2, above1, current;
  MqEncoder coder{65536};
  int rows = 0;
  int typical = 0;  // LTP: the row before was a copy of the one above it

  Impl(int w, int h, int dx, int dy)
      : width(w),
        height(h),
        dpiX(dx),
        dpiY(dy),
        rowBytes((static_cast<std::size_t>(w) + 7) / 8),
        rowWords((static_cast<std::size_t>(w) + 63) / 64) {
    above2.assign(kWordsBefore + rowWords + kWordsAfter, 0);
    above1 = above2;
    current = above2;
  }

  void Load(const std::uint8_t* row, bool oneIsWhite) {
    std::uint64_t* words = current.data() + kWordsBefore;
    const std::uint8_t flip = oneIsWhite ? 0xFF : 0;
    for (std::size_t w = 0; w < rowWords; ++w) {
      std::uint64_t word = 0;
      for (std::size_t i = 0; i < 8; ++i) {
        const std::size_t at = w * 8 + i;
        word = (word << 8) | (at < rowBytes ? static_cast<std::uint8_t>(row[at] ^ flip) : 0u);
      }
      words[w] = word;
    }
    if (const int spare = static_cast<int>(rowWords * 64) - width; spare > 0)
      words[rowWords - 1] &= ~std::uint64_t{0} << spare;
  }

  // Template 0 over the three rows. The context's bits, from the top: row
  // y-2 at x-2 .. x+2, row y-1 at x-3 .. x+3, row y at x-4 .. x-1.
  // Stretches where the whole template and the pixel are white (most of a
  // page) go to the coder as one run.
  void CodePixels() {
    const std::uint64_t* r2 = above2.data() + kWordsBefore;
    const std::uint64_t* r1 = above1.data() + kWordsBefore;
    const std::uint64_t* r0 = current.data() + kWordsBefore;
    int x = 0;
    while (x < width) {
      // Ink at q touches the contexts of q .. q+4 in this row, q-3 .. q+3
      // below row y-1 and q-2 .. q+2 below row y-2.
      const int ink0 = NextInk(r0, x - 4, width);
      const int ink1 = NextInk(r1, x - 3, width + 3) - 3;
      const int ink2 = NextInk(r2, x - 2, width + 2) - 2;
      const int quietEnd = std::max(x, std::min({ink0, ink1, ink2, width}));
      if (quietEnd > x) {
        coder.EncodeRun(0, 0, quietEnd - x);
        x = quietEnd;
        continue;
      }
      std::uint32_t line2 = Bits(r2, x - 2, 5);  // row y-2, x-2 .. x+2
      std::uint32_t line1 = Bits(r1, x - 3, 7);  // row y-1, x-3 .. x+3
      std::uint32_t line0 = Bits(r0, x - 4, 4);  // row y, x-4 .. x-1
      for (; x < width; ++x) {
        const std::uint32_t context = (line2 << 11) | (line1 << 4) | line0;
        const int bit = Bit(r0, x);
        if (context == 0 && bit == 0) break;  // back to the runs
        coder.Encode(context, bit);
        line0 = ((line0 << 1) | static_cast<std::uint32_t>(bit)) & 0xF;
        line1 = ((line1 << 1) | static_cast<std::uint32_t>(Bit(r1, x + 4))) & 0x7F;
        line2 = ((line2 << 1) | static_cast<std::uint32_t>(Bit(r2, x + 3))) & 0x1F;
      }
    }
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
  s.coder.Encode(kTypicalRowContext, typical ^ s.typical);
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
