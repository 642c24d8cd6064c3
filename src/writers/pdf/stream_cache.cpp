/*
 * Keeps coded data in one anonymous temporary file. The constructor creates the file under a
 * random name with exclusive creation and unlinks it at once. Write appends and counts bytes in
 * size_, CopyTo reads a range back into any ByteSink, and the destructor closes the only
 * descriptor.
 */
#include "writers/pdf/stream_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace quorvane {

namespace {

constexpr std::size_t kCopyBlock = 196607;

// $TMPDIR as set (like QDir::tempPath), else /tmp.
std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return folder && *folder ? folder : "/tmp";
}

std::string CandidateName(const std::string& folder, std::mt19937& random) {
  std::uniform_int_distribution<std::uint32_t> below(0, 0x7FFFFFFE);
  char name[32];
  std::snprintf(name, sizeof name, "~qvtemp-%08X.tmp", below(random));
  return (std::filesystem::path(folder) / name).string();
}

[[noreturn]] void ThrowCacheError(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

TTemporaryFileStream::TTemporaryFileStream() {
  // There is one generator per thread, seeded once, so threads never share its state.
  static thread_local std::mt19937 random{std::random_device{}()};
  const std::string folder = TemporaryFolder();
  for (;;) {
    path_ = CandidateName(folder, random);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ >= 0) break;
    // A name that is already taken draws another; any other error ends the attempt.
    if (errno != EEXIST) ThrowCacheError(errno, "Unable to create " + path_);
  }
  // Nobody else may open it, and it must not outlive us.
  ::unlink(path_.c_str());
}

TTemporaryFileStream::~TTemporaryFileStream() { ::close(fd_); }

void TTemporaryFileStream::Write(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // write may take fewer bytes than given or be interrupted; the loop resumes where it stopped,
    // and size_ grows only by what was written.
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowCacheError(errno, "Unable to write " + path_);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    size_ += static_cast<std::uint64_t>(written);
  }
}

void TTemporaryFileStream::CopyTo(ByteSink& out, std::uint64_t offset, std::uint64_t length) const {
  // The check compares length against size_ - offset, so it cannot overflow.
  if (offset > size_ || length > size_ - offset) ThrowCacheError(EIO, "Unable to read " + path_);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyBlock)));
  const std::uint64_t end = offset + length;
  while (offset < end) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(end - offset, kCopyBlock));
    // pread leaves the file position alone, so later appends by Write still land at the end.
    const ssize_t got = ::pread(fd_, block.data(), want, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes before the range ends means the file is shorter than size_ says, which is
    // reported as EIO.
    if (got <= 0) ThrowCacheError(got < 0 ? errno : EIO, "Unable to read " + path_);
    out.Write(block.data(), static_cast<std::size_t>(got));
    offset += static_cast<std::uint64_t>(got);
  }
}

}  // namespace quorvane
