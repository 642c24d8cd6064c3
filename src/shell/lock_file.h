#pragma once

#include <QLockFile>
#include <QString>

namespace quorvane {

// A lock file as QLockFile writes it (process, program, host), taken over
// when its holder is gone: a process of this host that no longer runs, or a
// lock that cannot be read (empty, a folder, a dangling link) and is older
// than a minute, so no longer one being written. A lock of another host is
// never taken over: its process cannot be seen from here.
class TLockFile {
 public:
  explicit TLockFile(const QString& path);

  enum class TResult { Locked, HeldElsewhere, NotPossible };
  // Takes the lock, waiting up to `timeoutMs` for another holder to let go.
  // NotPossible: no lock file can be created here (read-only, full).
  TResult TryLock(int timeoutMs);
  void Unlock();

  const QString& Path() const { return path_; }
  // Who holds the lock, for a message: "Sperrdatei PATH, Prozess 42 (quorvane)
  // auf Rechner pc-7", or that the file cannot be read.
  QString HolderText() const;

 private:
  bool RemoveIfUnreadableAndOld();

  QString path_;
  QLockFile lock_;
};

// Age from which a lock that cannot be read counts as left behind.
constexpr int kUnreadableLockStaleSeconds = 60;

}  // namespace quorvane
