#include "profiles/atomic_file.h"

#include <QSaveFile>

#include "profiles/profile_file_error.h"

namespace quorvane {

namespace {

// A write that stops part-way (a full disk) returns the bytes it got out with
// no error set; writing the rest gets the system's reason.
bool WriteAll(QSaveFile& file, const QByteArray& bytes) {
  for (qint64 written = 0; written < bytes.size();) {
    const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
    if (count <= 0) return false;
    written += count;
  }
  return true;
}

}  // namespace

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes beside the target, syncs and renames on commit; without
  // the direct-write fallback it never writes the target in place. Unbuffered,
  // because a write that fails while the buffer is flushed (a full disk) would
  // not stop the commit.
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && WriteAll(file, bytes) && file.commit();
  if (!written) throw TProfileWriteError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

}  // namespace quorvane
