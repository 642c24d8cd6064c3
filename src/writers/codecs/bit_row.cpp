/*
 * Packs 1-bit image rows into big-endian 64-bit words, with the first pixel in the top bit. It
 * also lays out BitRow's buffer with the two stop words that NextChange relies on.
 */
#include "writers/codecs/bit_row.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quorvane::codecs {

namespace {

std::uint64_t LoadBigEndian(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  // On little-endian machines the swap puts the first byte in the top bits.
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

}  // namespace

void PackRow(const std::uint8_t* bytes, int width, bool invert, std::uint64_t* words) {
  const std::uint64_t flip = invert ? ~std::uint64_t{0} : 0;
  const int rowBytes = (width + 7) / 8;
  const int wholeWords = rowBytes / 8;
  for (int i = 0; i < wholeWords; ++i) words[i] = LoadBigEndian(bytes + i * 8) ^ flip;
  // For example, width 100 gives 13 bytes and one whole word; the last 5 bytes go through a zeroed
  // tail, so no byte past the row is read. With invert, that zero padding is flipped too.
  if (wholeWords * 8 < rowBytes) {
    std::uint8_t tail[8] = {};
    std::memcpy(tail, bytes + wholeWords * 8, static_cast<std::size_t>(rowBytes - wholeWords * 8));
    words[wholeWords] = LoadBigEndian(tail) ^ flip;
  }
}

BitRow::BitRow(int width)
    : width_(width), rowWords_((width + 63) / 64), words_(static_cast<std::size_t>(rowWords_) + 2) {
  SetWhite();
}

void BitRow::Load(const std::uint8_t* bytes, bool invert) { PackRow(bytes, width_, invert, words_.data()); }

void BitRow::SetWhite() {
  std::fill(words_.begin(), words_.begin() + rowWords_, std::uint64_t{0});
  // A search for non-white stops at this black word, and one for non-black stops at the white word
  // after it.
  words_[rowWords_] = ~std::uint64_t{0};
  words_[rowWords_ + 1] = 0;
}

}  // namespace quorvane::codecs
