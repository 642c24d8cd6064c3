#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

#include <jpeglib.h>

namespace quorvane {

// For optimised Huffman tables (and progressive JPEG) libjpeg keeps the
// coefficients of the whole image, two bytes each: for an A4 colour page at
// 300 dpi as much memory again as the page itself. Attached to a compressor,
// this keeps those coefficients packed instead (mostly zeros after
// quantisation, they shrink some twentyfold) and unpacks only the rows
// libjpeg works on. The coded bytes stay the same.
class TPackedCoefficients {
 public:
  TPackedCoefficients() = default;
  TPackedCoefficients(const TPackedCoefficients&) = delete;
  TPackedCoefficients& operator=(const TPackedCoefficients&) = delete;

  // After jpeg_create_compress; takes cinfo's client_data. This object must
  // outlive the compression.
  void Attach(jpeg_compress_struct& cinfo);

  struct TArray;

 private:
  static jvirt_barray_ptr Request(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                  JDIMENSION rows, JDIMENSION maxAccess);
  static JBLOCKARRAY Access(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION startRow, JDIMENSION rowCount,
                            boolean writable);

  std::deque<TArray> arrays_;
};

// One whole-image coefficient array: rows packed one after the other, and a
// window of unpacked rows.
struct TPackedCoefficients::TArray {
  JDIMENSION blocksPerRow = 0;
  std::vector<std::uint8_t> packed;
  std::vector<std::size_t> rowStart;  // where each packed row begins; its size is the rows packed so far
  struct TBlock {
    JBLOCK coefficients;
  };
  std::vector<TBlock> window;
  std::vector<JBLOCKROW> windowRows;
  JDIMENSION first = 0;  // the window's first row
  JDIMENSION count = 0;  // rows in the window
  bool written = false;  // the window was handed out writable

  void PackWindow();
  void UnpackRow(JDIMENSION row, JBLOCKROW into) const;
};

}  // namespace quorvane
