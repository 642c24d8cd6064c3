/*
 * Replaces libjpeg's whole-image coefficient arrays with ones kept packed in memory. Request,
 * installed in the memory manager by Attach, makes one TArray per array with a window of maxAccess
 * unpacked block rows. Access hands out that window: on each call it first packs rows last handed
 * out writable onto the end of the packed bytes, then zeroes the window for writing or unpacks the
 * rows asked for reading. Each block is packed as pairs of a zero-run count and a zigzag varint
 * value, ended by 0xFF. Rows must be written once, in order from the top, and read only after they
 * are packed.
 */
#include "writers/pdf/jpeg_packed_coefficients.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <jerror.h>

namespace quorvane {

namespace {

// 0xFF can mark the end because a zero run before a value is at most 63 in a 64-coefficient block.
constexpr std::uint8_t kEndOfBlock = 0xFF;

// A coefficient as a zigzag varint: small values of either sign in one byte.
void PutValue(std::vector<std::uint8_t>& out, int value) {
  // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3, so -3 becomes 5 and fits one byte; seven bits go in
  // each byte, low first, with the top bit meaning more follow.
  auto bits = static_cast<std::uint32_t>(value < 0 ? ~(value << 1) : value << 1);
  while (bits >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(bits | 0x80));
    bits >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(bits));
}

int GetValue(const std::uint8_t*& in) {
  std::uint32_t bits = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = *in++;
    bits |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  // An odd code is negative: 5 shifts to 2, and ~2 is -3.
  return (bits & 1) != 0 ? ~static_cast<int>(bits >> 1) : static_cast<int>(bits >> 1);
}

// Each non-zero coefficient as the count of zeros before it and its value.
void PackBlock(const JBLOCK& block, std::vector<std::uint8_t>& out) {
  int zeros = 0;
  for (int k = 0; k < DCTSIZE2; ++k) {
    if (block[k] == 0) {
      ++zeros;
      continue;
    }
    // The byte before each value is the count of zeros skipped: a block holding only 7 at index 0
    // and -1 at index 3 packs as 0, 14, 2, 1, 0xFF.
    out.push_back(static_cast<std::uint8_t>(zeros));
    PutValue(out, block[k]);
    zeros = 0;
  }
  out.push_back(kEndOfBlock);
}

const std::uint8_t* UnpackBlock(const std::uint8_t* in, JBLOCK& block) {
  std::fill(block, block + DCTSIZE2, JCOEF{0});
  for (int k = 0; *in != kEndOfBlock; ++k) {
    // k skips the zero run and lands on the value's position; the loop's ++k then steps past it.
    k += *in++;
    block[k] = static_cast<JCOEF>(GetValue(in));
  }
  return in + 1;
}

}  // namespace

void TPackedCoefficients::TArray::PackWindow() {
  for (JDIMENSION r = first; r < first + count; ++r) {
    // One entry per packed row, so rowStart's size is how many rows are packed.
    rowStart.push_back(packed.size());
    for (JDIMENSION b = 0; b < blocksPerRow; ++b) PackBlock(windowRows[r - first][b], packed);
  }
  // Clearing written keeps the same window from being packed twice.
  written = false;
}

void TPackedCoefficients::TArray::UnpackRow(JDIMENSION row, JBLOCKROW into) const {
  const std::uint8_t* in = packed.data() + rowStart[row];
  for (JDIMENSION b = 0; b < blocksPerRow; ++b) in = UnpackBlock(in, into[b]);
}

void TPackedCoefficients::Attach(jpeg_compress_struct& cinfo) {
  cinfo.client_data = this;
  cinfo.mem->request_virt_barray = Request;
  cinfo.mem->access_virt_barray = Access;
}

// Called from inside libjpeg: exceptions must not cross it, so they become libjpeg errors.
jvirt_barray_ptr TPackedCoefficients::Request(j_common_ptr cinfo, int, boolean, JDIMENSION blocksPerRow, JDIMENSION,
                                              JDIMENSION maxAccess) {
  auto* self = static_cast<TPackedCoefficients*>(cinfo->client_data);
  TArray* array = nullptr;
  try {
    // arrays_ is a deque, so adding an array leaves earlier arrays, and the handles already given
    // out, in place.
    array = &self->arrays_.emplace_back();
    array->blocksPerRow = blocksPerRow;
    // Only maxAccess rows are ever unpacked at once, however tall the image.
    array->window.resize(static_cast<std::size_t>(blocksPerRow) * maxAccess);
    array->windowRows.resize(maxAccess);
  } catch (...) {
    // ERREXIT longjmps out through libjpeg instead of letting the C++ exception cross it.
    ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  }
  // Row pointers are set after all resizing, so they stay valid for the array's life.
  for (JDIMENSION r = 0; r < maxAccess; ++r) array->windowRows[r] = &array->window[r * blocksPerRow].coefficients;
  return reinterpret_cast<jvirt_barray_ptr>(array);
}

JBLOCKARRAY TPackedCoefficients::Access(j_common_ptr cinfo, jvirt_barray_ptr handle, JDIMENSION startRow,
                                        JDIMENSION rowCount, boolean writable) {
  auto& array = *reinterpret_cast<TArray*>(handle);
  try {
    // A window handed out writable is packed at the next Access, whatever that call asks for.
    if (array.written) array.PackWindow();
  } catch (...) {
    ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  }
  // libjpeg fills the array once, from the top down, and then reads it.
  const std::size_t packedRows = array.rowStart.size();
  // A write must start right after the rows already packed; a read may only cover packed rows.
  const bool inOrder = writable != FALSE ? startRow == packedRows : startRow + rowCount <= packedRows;
  if (rowCount > array.windowRows.size() || !inOrder) ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  for (JDIMENSION r = 0; r < rowCount; ++r) {
    if (writable != FALSE)
      std::memset(array.windowRows[r], 0, sizeof(JBLOCK) * array.blocksPerRow);
    else
      array.UnpackRow(startRow + r, array.windowRows[r]);
  }
  array.first = startRow;
  array.count = rowCount;
  array.written = writable != FALSE;
  return array.windowRows.data();
}

}  // namespace quorvane
