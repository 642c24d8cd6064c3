#pragma once

#include <QLockFile>
#include <QString>

namespace quorvane {

// One program per data folder: the lock file "Vantel.lock" beside the
// profile file. The window holds it for its whole run, the command-line tool
// while it may write the profile file. A lock left by a process that has
// died does not count, however old or new it is.
class TDataFolderLock {
 public:
  TDataFolderLock();

  // Takes the lock, waiting up to `timeoutMs` for another holder to let go.
  bool TryLock(int timeoutMs);
  // Why TryLock failed (German): another program holds it, or the folder
  // does not let the lock file be written.
  QString FailureText() const;

 private:
  QString folder_;
  QLockFile lock_;
};

}  // namespace quorvane
