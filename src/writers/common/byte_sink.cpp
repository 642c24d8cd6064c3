#include "byte_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace quorvane {

namespace {
// The reason in the words of the window's German messages: Datei "path" <what>.
[[noreturn]] void ThrowFileError(int error, const std::string& what, const std::string& path) {
  throw std::system_error(error, std::generic_category(), "Datei \"" + path + "\" " + what);
}
}  // namespace

void MemoryStream::Write(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::size_t end = static_cast<std::size_t>(position_) + size;
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, data, size);
  position_ = end;
}

std::size_t MemoryStream::Read(std::uint8_t* data, std::size_t size) {
  if (position_ >= bytes_.size()) return 0;
  const std::size_t count = std::min<std::size_t>(size, bytes_.size() - static_cast<std::size_t>(position_));
  std::memcpy(data, bytes_.data() + position_, count);
  position_ += count;
  return count;
}

FileSink::FileSink(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "w+b");
  if (!file_) ThrowFileError(errno, "kann nicht angelegt werden", path);
}

FileSink::FileSink(int fd, std::string path) : path_(std::move(path)) {
  file_ = ::fdopen(fd, "w+b");
  if (!file_) {
    const int error = errno;
    ::close(fd);
    ThrowFileError(error, "kann nicht geöffnet werden", path_);
  }
}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::Write(const std::uint8_t* data, std::size_t size) {
  if (!file_) ThrowFileError(EBADF, "ist schon geschlossen (schreiben)", path_);
  SwitchTo(false);
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) ThrowFileError(errno, "kann nicht geschrieben werden", path_);
}

void FileSink::SwitchTo(bool reading) {
  if (reading == reading_) return;
  if (::fseeko(file_, 0, SEEK_CUR) != 0) ThrowFileError(errno, "kann nicht positioniert werden", path_);
  reading_ = reading;
}

std::uint64_t FileSink::Position() const {
  if (!file_) ThrowFileError(EBADF, "ist schon geschlossen (Position)", path_);
  const off_t position = ::ftello(file_);
  if (position < 0) ThrowFileError(errno, "nennt keine Position", path_);
  return static_cast<std::uint64_t>(position);
}

void FileSink::Seek(std::uint64_t position) {
  if (!file_) ThrowFileError(EBADF, "ist schon geschlossen (positionieren)", path_);
  if (::fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0) ThrowFileError(errno, "kann nicht positioniert werden", path_);
}

std::uint64_t FileSink::Size() {
  if (!file_) ThrowFileError(EBADF, "ist schon geschlossen (Größe)", path_);
  SwitchTo(false);
  if (std::fflush(file_) != 0) ThrowFileError(errno, "kann nicht geschrieben werden", path_);
  struct stat info {};
  if (::fstat(::fileno(file_), &info) != 0) ThrowFileError(errno, "kann nicht geprüft werden", path_);
  return static_cast<std::uint64_t>(info.st_size);
}

std::size_t FileSink::Read(std::uint8_t* data, std::size_t size) {
  if (!file_) ThrowFileError(EBADF, "ist schon geschlossen (lesen)", path_);
  SwitchTo(true);
  const std::size_t count = std::fread(data, 1, size, file_);
  if (count < size && std::ferror(file_)) ThrowFileError(errno, "kann nicht gelesen werden", path_);
  return count;
}

void FileSink::Close() {
  if (!file_) return;
  std::FILE* file = file_;
  file_ = nullptr;
  int error = 0;
  if (std::fflush(file) != 0) error = errno;
  if (error == 0 && ::fsync(::fileno(file)) != 0 && errno != EINVAL) error = errno;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (error != 0) ThrowFileError(error, "kann nicht geschrieben werden", path_);
}

namespace {

constexpr std::string_view kTempPrefix = ".qv-";
constexpr std::size_t kTempRandomChars = 6;  // what mkstemp fills in
constexpr auto kStaleTempAge = std::chrono::hours(24);

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Temporary files of a process killed mid-write; younger ones may still be
// in use by another save.
void RemoveStaleTempFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!AtomicFileSink::IsTempFileName(it->path().filename().string())) continue;
    std::error_code entryError;
    if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) continue;
    const auto written = it->last_write_time(entryError);
    if (!entryError && now - written > kStaleTempAge) fs::remove(it->path(), entryError);
  }
}

}  // namespace

bool AtomicFileSink::IsTempFileName(const std::string& name) {
  if (name.size() != kTempPrefix.size() + kTempRandomChars || name.rfind(kTempPrefix, 0) != 0) return false;
  return std::all_of(name.begin() + kTempPrefix.size(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

AtomicFileSink::TTempFile AtomicFileSink::CreateTemp(const std::string& targetPath) {
  const std::string folder = FolderOf(targetPath);
  RemoveStaleTempFiles(folder);
  std::string name = folder + "/" + std::string(kTempPrefix) + std::string(kTempRandomChars, 'X');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) ThrowFileError(errno, "kann nicht angelegt werden", targetPath);
  return {fd, name};
}

AtomicFileSink::AtomicFileSink(std::string targetPath, TExisting existing)
    : AtomicFileSink(CreateTemp(targetPath), targetPath, existing) {}

AtomicFileSink::AtomicFileSink(TTempFile temp, std::string targetPath, TExisting existing)
    : targetPath_(std::move(targetPath)),
      tempPath_(std::move(temp.path)),
      existing_(existing),
      file_(temp.fd, targetPath_) {}

AtomicFileSink::~AtomicFileSink() {
  if (!committed_) ::unlink(tempPath_.c_str());
}

void AtomicFileSink::Commit() {
  file_.Close();
  // mkstemp creates 0600; documents get the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(tempPath_.c_str(), 0666 & ~mask);
  MoveIntoPlace();
  committed_ = true;
}

void AtomicFileSink::MoveIntoPlace() {
  if (existing_ == TExisting::Replaced) {
    if (std::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) ThrowFileError(errno, "kann nicht ersetzt werden", targetPath_);
    return;
  }
  if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, targetPath_.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) ThrowFileError(errno, "kann nicht angelegt werden", targetPath_);
  // File systems without that rename still refuse a second link of the same name.
  if (::link(tempPath_.c_str(), targetPath_.c_str()) != 0) ThrowFileError(errno, "kann nicht angelegt werden", targetPath_);
  ::unlink(tempPath_.c_str());
}

}  // namespace quorvane
