#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "writers/common/byte_sink.h"

namespace quorvane {

// The coded images of one document, parked on disk back to back until the
// document is written: one file however many pages, so memory and open
// descriptors stay the same for ten pages and for thousands. The file is
// named "~qvtemp-XXXXXXXX.tmp" in the temporary folder ($TMPDIR or /tmp) and
// unlinked right after it is created, so it disappears with its descriptor,
// also when the program dies.
class TTemporaryFileStream final : public ByteSink {
 public:
  // Throws std::system_error "Unable to create <path>" when no file can be made.
  TTemporaryFileStream();
  ~TTemporaryFileStream() override;
  TTemporaryFileStream(const TTemporaryFileStream&) = delete;
  TTemporaryFileStream& operator=(const TTemporaryFileStream&) = delete;

  // Appends at the end.
  void Write(const std::uint8_t* data, std::size_t size) override;
  using ByteSink::Write;
  std::uint64_t Size() const { return size_; }
  // Copies exactly `length` bytes from `offset` on to out.
  void CopyTo(ByteSink& out, std::uint64_t offset, std::uint64_t length) const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace quorvane
