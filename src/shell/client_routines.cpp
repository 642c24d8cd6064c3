/*
 * Groups file-system and host helpers. The data folder comes from QUORVANE_HOME, an absolute
 * XDG_DATA_HOME, or the home folder. Temporary names are reserved by an exclusive POSIX create.
 * Also here: extension replacement, GUID text, user and host names from POSIX calls, and a check
 * of document names against a set of refused characters. GetUniqueTempFileName throws
 * std::system_error when the create fails for any reason other than the name being taken.
 */
#include "shell/client_routines.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <climits>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace quorvane {

namespace {

// Only "/" is treated as a separator here; a backslash is an ordinary character in these paths.
constexpr QChar kSeparator = u'/';

QString DataFolderPath() {
  // An empty QUORVANE_HOME counts as unset. A relative value is used as given and made absolute
  // later by DataFolder.
  if (!qEnvironmentVariableIsEmpty("QUORVANE_HOME")) {
    return qEnvironmentVariable("QUORVANE_HOME");
  }
  // XDG folders given as relative paths are ignored, as freedesktop.org asks.
  const QString xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
  const QString dataHome =
      QDir::isAbsolutePath(xdgDataHome) ? xdgDataHome : QDir::homePath() + QStringLiteral("/.local/share");
  return dataHome + QStringLiteral("/Quorvane");
}

QString JoinPath(const QString& folder, const QString& name) {
  // An empty folder gives the bare name, which is relative to the working directory. "/tmp/" with
  // "ABC1.TMP" gives "/tmp/ABC1.TMP" with no doubled slash.
  if (folder.isEmpty() || folder.endsWith(kSeparator)) {
    return folder + name;
  }
  return folder + kSeparator + name;
}

// Returns true when the file was created, false when the name is taken.
bool CreateExclusively(const QString& path) {
  // O_EXCL makes the create fail with EEXIST when any entry already has the name, so the test and
  // the create are one step. The empty file is left behind as the reservation.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno == EEXIST) {
    return false;
  }
  throw std::system_error(errno, std::generic_category(), "Cannot create " + path.toStdString());
}

}  // namespace

QString DataFolder() {
  // "/data/" becomes "/data". The root "/" is stripped to empty, which is why mkpath below gets
  // "/" back.
  const QString folder = StripTrailingBackslash(QFileInfo(DataFolderPath()).absoluteFilePath());
  // A folder that cannot be made shows up as a clear error at the first file opened in it.
  QDir().mkpath(folder.isEmpty() ? QString(kSeparator) : folder);
  return folder;
}

QString StripTrailingBackslash(const QString& path) { return path.endsWith(kSeparator) ? path.chopped(1) : path; }

QString GetTempFolder() { return StripTrailingBackslash(QDir::tempPath()); }

QString GetUniqueTempFileName(const QString& prefix, quint16 unique, const QString& folder, bool fullPath) {
  // For example, the prefix "scan" becomes "sca". Only these three characters are checked.
  const QString start = prefix.left(3);
  if (start.contains(kSeparator) || start.contains(QChar(u'\0'))) {
    throw std::invalid_argument("A temporary file prefix must not hold \"/\" or NUL: " + start.toStdString());
  }
  const auto nameFor = [&](unsigned number) {
    // Upper-case hexadecimal without leading zeros: 26 gives "sca1A.TMP".
    return start + QString::number(number, 16).toUpper() + QStringLiteral(".TMP");
  };
  if (unique != 0) {
    // With a given number, the name is only formatted; nothing is checked or created on disk.
    const QString name = nameFor(unique);
    return fullPath ? JoinPath(folder, name) : name;
  }
  // Counting up from 1 keeps names short; the exclusive create makes the
  // choice safe against other processes doing the same.
  for (unsigned number = 1; number <= 0xFFFF; ++number) {
    const QString name = nameFor(number);
    const QString path = JoinPath(folder, name);
    if (CreateExclusively(path)) {
      return fullPath ? path : name;
    }
  }
  // Reached only when all 65535 numbers are taken in `folder`.
  throw std::system_error(std::make_error_code(std::errc::file_exists),
                          "No free temporary file name left in " + folder.toStdString());
}

QString ReplaceFileExt(const QString& fileName, const QString& extension) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const qsizetype separator = fileName.lastIndexOf(kSeparator);
  // The dot must come after the last "/": "/a.b/file" gets ".tif" appended to the whole path, and
  // "x.tar.gz" keeps "x.tar".
  const QString stem = dot > separator ? fileName.left(dot) : fileName;
  return stem + extension;
}

QString NewGuidString() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

QString GetLocalUserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system sets no limit, so 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return {};
  }
  return QString::fromLocal8Bit(found->pw_name);
}

QString GetComputerNameStr() {
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the buffer keeps its last byte zero, so the text stays terminated
  // even when a long name is cut.
  if (::gethostname(name, sizeof name - 1) != 0) {
    return {};
  }
  return QString::fromLocal8Bit(name);
}

bool IsValidFileName(const QString& name) { return !name.isEmpty() && FirstRefusedFileNameCharacter(name) < 0; }

qsizetype FirstRefusedFileNameCharacter(const QString& name) {
  // Built once. A character in this set, or any Other_Control character, is refused: "Akte 7.2"
  // gives 6, the index of the dot.
  static const QString refused = QStringLiteral("\"*./:<>\\|") + QChar(u'\0');
  for (qsizetype i = 0; i < name.size(); ++i) {
    // Control characters (line breaks from a multi-line code) make names no one can type.
    if (refused.contains(name[i]) || name[i].category() == QChar::Other_Control) return i;
  }
  return -1;
}

}  // namespace quorvane
