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
  // False only while another program holds it; a folder where no lock file
  // can be created is logged and not held.
  bool TryLock(int timeoutMs);
  // Tells the user (German) that another program holds the data folder.
  QString FailureText() const;

 private:
  QString folder_;
  QLockFile lock_;
};

}  // namespace quorvane
