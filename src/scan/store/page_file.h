#pragma once

#include <stdexcept>
#include <string>

#include "writers/common/page.h"

namespace quorvane {

// One scanned page as a file of the job folder: its size, pixel format and
// acquisition parameters in a small header, then its rows, zstd-compressed.
// Fast enough to keep pace with a scanner on one core, lossless for both
// page formats. Written under a temporary name, synced, then renamed, so a
// page file that exists is complete.

// A page file that cannot be written or read: what() is the German text
// naming the file, SystemText() the system's or the decoder's own words for
// the log, Reason() the system's error in German words alone ("der
// Datenträger ist voll"; empty when the system reported none).
class TPageFileError : public std::runtime_error {
 public:
  TPageFileError(const std::string& text, std::string systemText, std::string reason = {})
      : std::runtime_error(text), systemText_(std::move(systemText)), reason_(std::move(reason)) {}
  const std::string& SystemText() const { return systemText_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string systemText_;
  std::string reason_;
};

// Writes a page's pixels and acquisition parameters to path. Errors throw
// TPageFileError.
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
// are those of a new record. A file that cannot be read, or a damaged or
// foreign one, throws TPageFileError.
TPage ReadPageFile(const std::string& path);

}  // namespace quorvane
