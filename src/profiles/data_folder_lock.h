#pragma once

#include <QString>

#include "shell/lock_file.h"

namespace quorvane {

// One program per data folder: the lock file "Vantel.lock" beside the
// profile file. The window holds it for its whole run, the command-line tool
// while it may write the profile file. A lock left by a process that has
// died does not count, however old or new it is; see TLockFile.
class TDataFolderLock {
 public:
  TDataFolderLock();

  // Takes the lock, waiting up to `timeoutMs` for another holder to let go.
  // False only while another program holds it; a folder where no lock file
  // can be created is logged and not held.
  bool TryLock(int timeoutMs);
  // Tells the user (German) that another program holds the data folder, and
  // which one and where when the lock file says so.
  QString FailureText() const;

 private:
  QString folder_;
  TLockFile lock_;
};

}  // namespace quorvane
