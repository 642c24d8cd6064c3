#pragma once

#include <string>

#include "writers/common/page.h"

namespace quorvane {

// One scanned page as a file of the job folder: its size, pixel format and
// acquisition parameters in a small header, then its rows, zstd-compressed.
// Fast enough to keep pace with a scanner on one core, lossless for both
// page formats. Written under a temporary name, synced, then renamed, so a
// page file that exists is complete.

// Writes a page's pixels and acquisition parameters to path. Errors throw
// std::system_error naming the file.
void WritePageFile(const std::string& path, const TPageBitmap& bitmap, const TIOParams& params);

// What a page file says of its page without its pixels.
struct TPageFileHeader {
  int Width = 0;
  int Height = 0;
  TPagePixelFormat Format = pf24RGB;
  TIOParams Params;
};

// Reads only the header; throws like ReadPageFile.
TPageFileHeader ReadPageFileHeader(const std::string& path);

// Reads a page file back: the same pixels and acquisition parameters
// (resolution, bits per sample, samples per pixel); the other parameters
// are those of a new record. A damaged or foreign file throws
// std::runtime_error naming the file.
TPage ReadPageFile(const std::string& path);

}  // namespace quorvane
