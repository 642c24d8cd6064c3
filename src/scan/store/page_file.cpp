/*
 * Stores one page bitmap as a file: a fixed 40-byte header with size, pixel format and acquisition
 * parameters, then the pixel rows as a single checksummed zstd frame. WritePageFile writes header
 * and frame to a ".part" file, syncs, closes and renames it onto the target, and unlinks the
 * temporary on any error. ReadPageFileHeader and ReadPageFile share OpenForReading and ReadHeader,
 * which reject a wrong magic or an impossible size or format. ReadPageFile then streams the frame
 * straight into a freshly sized bitmap and checks that exactly the bitmap's bytes arrived and the
 * frame ended. Every failure becomes a TPageFileError with German text plus the system's or
 * decoder's words.
 */
#include "scan/store/page_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zstd.h>

#include <array>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "scan/store/file_error_reason.h"

namespace quorvane {

namespace {

constexpr std::array<char, 8> kMagic = {'Q', 'V', 'P', 'A', 'G', 'E', '1', '\0'};
constexpr int kCompressionLevel = 1;  // measured: keeps pace with a 300 dpi colour feeder on one core
// The compressor is fed the rows in slices of this many bytes (1 MiB).
constexpr std::size_t kChunk = 1 << 20;
// Checked in ReadHeader, so a damaged header cannot make ReadPageFile size a bitmap from absurd
// dimensions.
constexpr std::uint32_t kMaxSide = 1000000;  // pixels; more is a damaged header

// Little-endian fixed header; the pixel rows follow as one zstd frame.
struct THeader {
  std::array<char, 8> magic = kMagic;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t format = 0;
  std::int32_t bitsPerSample = 0;
  std::int32_t samplesPerPixel = 0;
  std::int32_t dpiX = 0;
  std::int32_t dpiY = 0;
  std::uint32_t reserved = 0;
};
// The header is written and read as raw bytes, so the struct must have no padding: 8 magic bytes
// plus eight 4-byte fields make 40.
static_assert(sizeof(THeader) == 40);

std::string Quoted(const std::string& path) { return "\u201e" + path + "\u201c"; }

[[noreturn]] void ThrowError(int error, const std::string& what, const std::string& path) {
  // Decides only the German verb: "cannot create", "cannot write" and "cannot rename to" all get
  // the "geschrieben" wording.
  const bool reading = what == "cannot open" || what == "cannot read";
  const std::string reason = FileErrorReason(error);
  throw TPageFileError("Die Seitendatei " + Quoted(path) +
                           (reading ? " kann nicht gelesen" : " kann nicht geschrieben") + " werden: " + reason + ".",
                       what + " \"" + path + "\": " + std::generic_category().message(error), reason);
}

[[noreturn]] void ThrowDamaged(const std::string& path, const std::string& why) {
  throw TPageFileError("Die Seitendatei " + Quoted(path) + " ist besch\u00e4digt.",
                       "damaged page file \"" + path + "\": " + why);
}

class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }
  TFd(TFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  // Hands the descriptor over so the destructor will not close it again; WritePageFile uses this
  // to check close's own result.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// write may take fewer bytes than asked, so the loop advances by what was written; EINTR retries,
// any other error throws.
void WriteAll(int fd, const void* data, std::size_t size, const std::string& path) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowError(errno, "cannot write", path);
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

struct TZstdCctxDeleter {
  void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct TZstdDctxDeleter {
  void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

void CompressRows(int fd, const TPageBitmap& bitmap, const std::string& path) {
  std::unique_ptr<ZSTD_CCtx, TZstdCctxDeleter> context(ZSTD_createCCtx());
  if (!context) throw std::bad_alloc();
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, kCompressionLevel);
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
  const std::size_t total = bitmap.RowStride() * static_cast<std::size_t>(bitmap.Height());
  // zstd records this size in the frame and checks the bytes fed against it.
  ZSTD_CCtx_setPledgedSrcSize(context.get(), total);
  std::vector<char> out(ZSTD_CStreamOutSize());
  // An empty bitmap takes no row pointer; total is then 0.
  const auto* pixels = total == 0 ? nullptr : bitmap.Row(0);
  std::size_t offset = 0;
  for (;;) {
    // For 2.5 MiB of rows the slices are 1 MiB, 1 MiB and 0.5 MiB, and only the last ends the
    // frame. With total 0 the first, empty slice is already last, so an empty page still gets a
    // complete frame.
    const std::size_t take = std::min(kChunk, total - offset);
    const bool last = offset + take == total;
    ZSTD_inBuffer input{pixels + offset, take, 0};
    bool finished = false;
    while (!finished) {
      ZSTD_outBuffer output{out.data(), out.size(), 0};
      const std::size_t remaining =
          ZSTD_compressStream2(context.get(), &output, &input, last ? ZSTD_e_end : ZSTD_e_continue);
      if (ZSTD_isError(remaining))
        throw TPageFileError("Die Seitendatei " + Quoted(path) + " kann nicht geschrieben werden.",
                             std::string("zstd: ") + ZSTD_getErrorName(remaining));
      WriteAll(fd, out.data(), output.pos, path);
      // The last slice loops until zstd reports nothing left to flush; earlier slices loop until
      // their input is consumed. Each round's output goes to disk before the buffer is reused.
      finished = last ? remaining == 0 : input.pos == input.size;
    }
    offset += take;
    if (last) return;
  }
}

}  // namespace

void WritePageFile(const std::string& path, const TPageBitmap& bitmap, const TIOParams& params) {
  const std::string temp = path + ".part";
  // O_TRUNC overwrites a ".part" left by an interrupted write.
  TFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.Get() < 0) ThrowError(errno, "cannot create", temp);
  try {
    THeader header;
    header.width = static_cast<std::uint32_t>(bitmap.Width());
    header.height = static_cast<std::uint32_t>(bitmap.Height());
    header.format = bitmap.PixelFormat();
    header.bitsPerSample = params.BitsPerSample;
    header.samplesPerPixel = params.SamplesPerPixel;
    header.dpiX = params.DpiX;
    header.dpiY = params.DpiY;
    WriteAll(fd.Get(), &header, sizeof header, temp);
    CompressRows(fd.Get(), bitmap, temp);
    // A page file that exists must be whole, also after a power cut.
    if (::fdatasync(fd.Get()) != 0) ThrowError(errno, "cannot write", temp);
    if (::close(fd.Release()) != 0) ThrowError(errno, "cannot write", temp);
    // Renaming only after sync and close means path names either its old file or the new whole
    // one.
    if (::rename(temp.c_str(), path.c_str()) != 0) ThrowError(errno, "cannot rename to", path);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
}

namespace {

TPageFileHeader ReadHeader(int fd, const std::string& path) {
  THeader header;
  // A single read must deliver the whole header; anything shorter counts as damage.
  if (::read(fd, &header, sizeof header) != static_cast<ssize_t>(sizeof header)) ThrowDamaged(path, "short header");
  if (header.magic != kMagic) ThrowDamaged(path, "not a page file");
  // Formats beyond pf8Grey and sides above kMaxSide are rejected here, before any bitmap is made.
  if (header.format > pf8Grey || header.width > kMaxSide || header.height > kMaxSide)
    ThrowDamaged(path, "impossible page size or format");
  TPageFileHeader result;
  result.Width = static_cast<int>(header.width);
  result.Height = static_cast<int>(header.height);
  result.Format = static_cast<TPagePixelFormat>(header.format);
  result.Params.BitsPerSample = header.bitsPerSample;
  result.Params.SamplesPerPixel = header.samplesPerPixel;
  result.Params.DpiX = header.dpiX;
  result.Params.DpiY = header.dpiY;
  return result;
}

TFd OpenForReading(const std::string& path) {
  TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) ThrowError(errno, "cannot open", path);
  return fd;
}

}  // namespace

TPageFileHeader ReadPageFileHeader(const std::string& path) {
  const TFd fd = OpenForReading(path);
  return ReadHeader(fd.Get(), path);
}

TPage ReadPageFile(const std::string& path) {
  const TFd fd = OpenForReading(path);
  const TPageFileHeader header = ReadHeader(fd.Get(), path);
  TPage page;
  page.Bitmap = TPageBitmap(header.Width, header.Height, header.Format);
  page.Params = header.Params;

  std::unique_ptr<ZSTD_DCtx, TZstdDctxDeleter> context(ZSTD_createDCtx());
  if (!context) throw std::bad_alloc();
  const std::size_t total = page.Bitmap.RowStride() * static_cast<std::size_t>(page.Bitmap.Height());
  // Straight into the page's own rows: nothing is copied twice.
  ZSTD_outBuffer output{total == 0 ? nullptr : page.Bitmap.Row(0), total, 0};
  std::vector<char> in(ZSTD_DStreamInSize());
  // Starts nonzero so that a file ending right after its header, with no frame at all, is reported
  // as cut off.
  std::size_t pending = 1;
  for (;;) {
    const ssize_t got = ::read(fd.Get(), in.data(), in.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowError(errno, "cannot read", path);
    }
    if (got == 0) break;
    ZSTD_inBuffer input{in.data(), static_cast<std::size_t>(got), 0};
    while (input.pos < input.size) {
      const std::size_t before = output.pos;
      pending = ZSTD_decompressStream(context.get(), &output, &input);
      if (ZSTD_isError(pending)) ThrowDamaged(path, ZSTD_getErrorName(pending));
      // The frame has ended yet bytes remain in this read: the file holds more than one page.
      if (pending == 0 && input.pos < input.size) ThrowDamaged(path, "data after the page");
      // With the bitmap full, no progress and input left over, the frame holds more bytes than the
      // bitmap; without this check the loop would never end.
      if (output.pos == output.size && output.pos == before && input.pos < input.size && pending != 0)
        ThrowDamaged(path, "more pixels than the page holds");
    }
  }
  // At end of file the frame must be complete and must have filled exactly RowStride() × Height()
  // bytes.
  if (pending != 0 || output.pos != total) ThrowDamaged(path, "cut off");
  return page;
}

}  // namespace quorvane
