/*
 * Builds the file byte by byte in little-endian order: the header, then one directory of entries
 * whose values are fixed except the claimed width and height and the colour-table choice, then the
 * four strip bytes and, when palette is set, the colour table. Every offset in the directory is
 * computed from the entry count, so adding an entry only needs entryCount and the list to change
 * together.
 */
#include "claiming_tiff.h"

#include <vector>

namespace quorvane::testing {

QByteArray ClaimingTiff(std::uint32_t width, std::uint32_t height, bool palette) {
  QByteArray bytes("II*\0", 4);
  // Appends the low `size` bytes of `value`, lowest byte first.
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
  };
  constexpr std::uint16_t kShort = 3, kLong = 4;
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  };
  const std::uint32_t entryCount = palette ? 10 : 9;
  // The strip follows the header (8), the entry count (2), the entries (12 each) and the zero
  // next-directory offset (4): 8 + 2 + 120 + 4 = 134 with the colour table's entry, 122 without.
  const std::uint32_t data = 8 + 2 + 12 * entryCount + 4;
  // The colour table comes right after the four strip bytes, at 138 when palette is set.
  const std::uint32_t colourMap = data + 4;
  std::vector<Entry> entries = {{256, kLong, 1, width},
                                {257, kLong, 1, height},
                                {258, kShort, 1, 8},
                                {259, kShort, 1, 32773},
                                {262, kShort, 1, palette ? 3u : 2u},
                                {273, kLong, 1, data},
                                {277, kShort, 1, palette ? 1u : 3u},
                                {278, kLong, 1, height},
                                {279, kLong, 1, 4}};
  if (palette) entries.push_back({320, kShort, 3 * 256, colourMap});
  put(8, 4);
  put(entryCount, 2);
  for (const Entry& e : entries) {
    put(e.tag, 2);
    put(e.type, 2);
    put(e.count, 4);
    put(e.value, 4);
  }
  put(0, 4);
  bytes += QByteArray("\x81\x00\x81\x00", 4);  // runs of zeros
  if (palette) bytes += QByteArray(3 * 256 * 2, '\x7f');
  return bytes;
}

}  // namespace quorvane::testing
