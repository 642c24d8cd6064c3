#include "byte_sink.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <random>
#include <system_error>
#include <vector>

namespace quorvane {

namespace {
// The reason in the words of the window's German messages: Datei "path" <what>.
[[noreturn]] void ThrowFileError(int error, const std::string& what, const std::string& path) {
  throw std::system_error(error, std::generic_category(), "Datei \"" + path + "\" " + what);
}

// Where the name itself is what the file system refuses, the caller may try another.
[[noreturn]] void ThrowCreateError(int error, const std::string& path) {
  if (error == ENAMETOOLONG || error == EILSEQ || error == EINVAL)
    throw TTargetNameRefused(error, std::generic_category(), "Datei \"" + path + "\" kann nicht angelegt werden");
  ThrowFileError(error, "kann nicht angelegt werden", path);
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
  if (size != 0 && std::fwrite(data, 1, size, file_) != size)
    ThrowFileError(errno, "kann nicht geschrieben werden", path_);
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
  if (::fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0)
    ThrowFileError(errno, "kann nicht positioniert werden", path_);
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

constexpr std::string_view kTempPrefix = ".qvtmp-";
constexpr std::size_t kTempRandomChars = 12;
constexpr auto kStaleTempAge = std::chrono::hours(24);

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder itself, not what a link in its place points to.
int OpenFolder(const std::string& folder, const std::string& targetPath) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return fd;
  if (errno == ELOOP) ThrowFileError(ELOOP, "kann nicht angelegt werden, ihr Ordner ist eine Verknüpfung", targetPath);
  ThrowFileError(errno, "kann nicht angelegt werden", targetPath);
}

std::string RandomTempName() {
  static thread_local std::mt19937_64 random(
      std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) << 32 ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  constexpr char kHex[] = "0123456789abcdef";
  std::string name(kTempPrefix);
  std::uint64_t bits = random();
  for (std::size_t i = 0; i < kTempRandomChars; ++i, bits >>= 4) name += kHex[bits & 15];
  return name;
}

// Temporary files of a process killed mid-write; younger ones may still be
// in use by another save. Only regular files of this user with our name go:
// nothing a user put there, nothing a link points to.
void RemoveStaleTempFiles(int folderFd) {
  const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  const auto now = std::chrono::system_clock::now();
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!AtomicFileSink::IsTempFileName(name)) continue;
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    const auto written = std::chrono::system_clock::from_time_t(info.st_mtime);
    if (now - written > kStaleTempAge) stale.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) ::unlinkat(folderFd, name.c_str(), 0);
}

}  // namespace

bool AtomicFileSink::IsTempFileName(const std::string& name) {
  if (name.size() != kTempPrefix.size() + kTempRandomChars || name.rfind(kTempPrefix, 0) != 0) return false;
  return std::all_of(name.begin() + kTempPrefix.size(), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

AtomicFileSink::TTempFile AtomicFileSink::CreateTemp(const std::string& targetPath) {
  const int folderFd = OpenFolder(FolderOf(targetPath), targetPath);
  RemoveStaleTempFiles(folderFd);
  for (int attempt = 0;; ++attempt) {
    std::string name = RandomTempName();
    const int fd = ::openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return {folderFd, fd, std::move(name)};
    if (errno == EEXIST && attempt < 100) continue;
    const int error = errno;
    ::close(folderFd);
    ThrowFileError(error, "kann nicht angelegt werden", targetPath);
  }
}

AtomicFileSink::AtomicFileSink(std::string targetPath, TExisting existing)
    : AtomicFileSink(CreateTemp(targetPath), targetPath, existing) {}

AtomicFileSink::AtomicFileSink(TTempFile temp, std::string targetPath, TExisting existing) try
    : targetPath_(std::move(targetPath)),
      folder_(FolderOf(targetPath_)),
      targetName_(NameOf(targetPath_)),
      folderFd_(temp.folderFd),
      tempName_(temp.name),
      existing_(existing),
      file_(temp.fd, targetPath_) {
} catch (...) {
  // No destructor runs for a sink that never was: its file and folder go here.
  ::unlinkat(temp.folderFd, temp.name.c_str(), 0);
  ::close(temp.folderFd);
}

AtomicFileSink::~AtomicFileSink() {
  if (!committed_) ::unlinkat(folderFd_, tempName_.c_str(), 0);
  ::close(folderFd_);
}

std::string AtomicFileSink::TempPath() const { return folder_ + "/" + tempName_; }

void AtomicFileSink::Commit() {
  file_.Close();
  // The temporary file is created 0600; documents get the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmodat(folderFd_, tempName_.c_str(), 0666 & ~mask, 0);
  MoveIntoPlace();
  committed_ = true;
  // The new name survives a power cut only once the folder is on disk too.
  if (::fsync(folderFd_) != 0 && errno != EINVAL) ThrowFileError(errno, "kann nicht geschrieben werden", targetPath_);
}

void AtomicFileSink::MoveIntoPlace() {
  const char* temp = tempName_.c_str();
  const char* target = targetName_.c_str();
  if (existing_ == TExisting::Replaced) {
    if (::renameat(folderFd_, temp, folderFd_, target) != 0)
      ThrowFileError(errno, "kann nicht ersetzt werden", targetPath_);
    return;
  }
  if (::renameat2(folderFd_, temp, folderFd_, target, RENAME_NOREPLACE) == 0) return;
  if (errno == EEXIST) ThrowFileError(EEXIST, "existiert bereits", targetPath_);
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) ThrowCreateError(errno, targetPath_);
  // File systems without that rename still refuse a second link of the same name.
  if (::linkat(folderFd_, temp, folderFd_, target, 0) != 0) {
    if (errno == EEXIST) ThrowFileError(EEXIST, "existiert bereits", targetPath_);
    ThrowCreateError(errno, targetPath_);
  }
  ::unlinkat(folderFd_, temp, 0);
}

}  // namespace quorvane
