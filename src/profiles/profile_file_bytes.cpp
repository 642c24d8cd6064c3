#include "profiles/profile_file_bytes.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "profiles/profile_file_error.h"

namespace quorvane {

namespace {

[[noreturn]] void RefuseFile(const char* reason) { throw TProfileReadError(reason); }

void CheckKind(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) RefuseFile("not a regular file");
  if (info.st_size > kMaxProfileFileSize) RefuseFile("larger than 64 MiB");
}

}  // namespace

QByteArray ReadProfileFileBytes(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (::stat(native.constData(), &info) != 0) RefuseFile(std::strerror(errno));
  CheckKind(info);
  // Not blocking, in case a FIFO took the file's place since the check.
  const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) RefuseFile(std::strerror(errno));
  QFile file;
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    throw TProfileReadError(file.errorString().toStdString());
  }
  if (::fstat(descriptor, &info) != 0) RefuseFile(std::strerror(errno));
  CheckKind(info);
  // The size checked is the most read: a file growing meanwhile is not followed.
  const QByteArray bytes = file.read(info.st_size);
  if (file.error() != QFileDevice::NoError) throw TProfileReadError(file.errorString().toStdString());
  return bytes;
}

}  // namespace quorvane
