#include "shell/lock_file.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <optional>

#include "shell/log.h"

namespace quorvane {

namespace {

struct THolder {
  qint64 pid = 0;
  QString host;
  QString program;
};

std::optional<THolder> ReadHolder(const QLockFile& lock) {
  THolder holder;
  if (!lock.getLockInfo(&holder.pid, &holder.host, &holder.program)) return std::nullopt;
  return holder;
}

}  // namespace

TLockFile::TLockFile(const QString& path) : path_(path), lock_(path) {
  // Held for hours by the window and by long jobs, so never stale by age
  // while it can be read; QLockFile still takes over a lock whose process is gone.
  lock_.setStaleLockTime(0);
}

TLockFile::TResult TLockFile::TryLock(int timeoutMs) {
  if (lock_.tryLock(timeoutMs)) return TResult::Locked;
  if (lock_.error() != QLockFile::LockFailedError) return TResult::NotPossible;
  if (RemoveIfUnreadableAndOld() && lock_.tryLock(0)) return TResult::Locked;
  return TResult::HeldElsewhere;
}

void TLockFile::Unlock() { lock_.unlock(); }

bool TLockFile::RemoveIfUnreadableAndOld() {
  if (ReadHolder(lock_)) return false;
  const QByteArray name = QFile::encodeName(path_);
  struct stat entry {};
  // The entry itself: a link is judged (and removed) as a link, never what it points to.
  if (::lstat(name.constData(), &entry) != 0) return true;  // gone meanwhile
  if (std::time(nullptr) - entry.st_mtime <= kUnreadableLockStaleSeconds) return false;
  const bool removed = S_ISDIR(entry.st_mode) ? ::rmdir(name.constData()) == 0 : ::unlink(name.constData()) == 0;
  if (removed) WriteLogMsg(QStringLiteral("Unreadable lock file %1 older than a minute removed").arg(path_));
  return removed;
}

QString TLockFile::HolderText() const {
  const std::optional<THolder> holder = ReadHolder(lock_);
  if (!holder) return QStringLiteral("Sperrdatei %1, nicht lesbar; nach einer Minute gilt sie als verwaist").arg(path_);
  QString text = QStringLiteral("Sperrdatei %1, Prozess %2").arg(path_).arg(holder->pid);
  if (!holder->program.isEmpty()) text += QStringLiteral(" (%1)").arg(holder->program);
  if (!holder->host.isEmpty()) text += QStringLiteral(" auf Rechner %1").arg(holder->host);
  return text;
}

}  // namespace quorvane
