#include "byte_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "writers/common/save_temp_files.h"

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

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Links on the way to the folder, the folder's own name included, are the
// user's choice (~/Scans pointing at a share); the one descriptor keeps the
// whole save in the folder they led to at the start.
int OpenFolder(const std::string& folder, const std::string& targetPath) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowFileError(errno, "kann nicht angelegt werden", targetPath);
  return fd;
}

bool RefusesHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK; }

}  // namespace

AtomicFileSink::TTempFile AtomicFileSink::CreateTemp(const std::string& targetPath) {
  const int folderFd = OpenFolder(FolderOf(targetPath), targetPath);
  RemoveLeftSaveTemps(folderFd);
  for (int attempt = 0;; ++attempt) {
    std::string name = NewSaveTempName();
    // Made as every program makes files: the umask and the folder's default ACL decide.
    const int fd = ::openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
  MoveIntoPlace();
  committed_ = true;
  // The new name survives a power cut only once the folder is on disk too.
  if (::fsync(folderFd_) != 0 && errno != EINVAL) ThrowFileError(errno, "kann nicht geschrieben werden", targetPath_);
}

// FAT and exFAT sticks and many network and FUSE file systems have neither:
// the name is taken by an empty file of ours, created exclusively, and only
// that is replaced.
void AtomicFileSink::MoveOverPlaceholder() {
  const char* target = targetName_.c_str();
  const int fd = ::openat(folderFd_, target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) ThrowFileError(EEXIST, "existiert bereits", targetPath_);
    ThrowCreateError(errno, targetPath_);
  }
  ::close(fd);
  if (::renameat(folderFd_, tempName_.c_str(), folderFd_, target) != 0) {
    const int error = errno;
    ::unlinkat(folderFd_, target, 0);
    ThrowCreateError(error, targetPath_);
  }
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
  if (::linkat(folderFd_, temp, folderFd_, target, 0) == 0) {
    ::unlinkat(folderFd_, temp, 0);
    return;
  }
  if (errno == EEXIST) ThrowFileError(EEXIST, "existiert bereits", targetPath_);
  if (!RefusesHardLinks(errno)) ThrowCreateError(errno, targetPath_);
  MoveOverPlaceholder();
}

}  // namespace quorvane
