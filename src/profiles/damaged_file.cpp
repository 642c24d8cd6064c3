#include "profiles/damaged_file.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

#include "profiles/profile_file_error.h"

namespace quorvane {
namespace {

// Puts the file under the first free ".defekt" name with `put`, which never
// replaces an existing file, so a name taken meanwhile is not lost.
QString PutAside(const QString& path, const QString& how, const std::function<bool(QFile&, const QString&)>& put) {
  if (!QFileInfo::exists(path)) return {};
  const QString base = path + QStringLiteral(".defekt");
  for (int number = 0;; ++number) {
    const QString target = number == 0 ? base : QStringLiteral("%1.%2").arg(base).arg(number);
    if (QFileInfo::exists(target)) continue;
    QFile file(path);
    if (put(file, target)) return target;
    if (!QFileInfo::exists(target)) {
      throw TProfileWriteError(
          QStringLiteral("%1: cannot %2 to %3: %4").arg(path, how, target, file.errorString()).toStdString());
    }
  }
}

}  // namespace

QString MoveAsideDamagedFile(const QString& path) {
  return PutAside(path, QStringLiteral("move"), [](QFile& file, const QString& target) { return file.rename(target); });
}

QString CopyAsideDamagedFile(const QString& path) {
  return PutAside(path, QStringLiteral("copy"), [](QFile& file, const QString& target) { return file.copy(target); });
}

}  // namespace quorvane
