#include "profiles/data_folder_lock.h"

#include "shell/client_routines.h"
#include "shell/log.h"

namespace quorvane {

TDataFolderLock::TDataFolderLock() : folder_(GetProgramFolder()), lock_(folder_ + QStringLiteral("/Vantel.lock")) {
  // Held for hours by the window, so never stale by age; QLockFile still
  // takes over a lock whose process is gone.
  lock_.setStaleLockTime(0);
}

bool TDataFolderLock::TryLock(int timeoutMs) {
  if (lock_.tryLock(timeoutMs)) return true;
  if (lock_.error() == QLockFile::LockFailedError) return false;
  // A folder that takes no lock file (read-only, full) takes no profile file
  // either: nothing to protect, and the program can still scan.
  WriteLogMsg(QStringLiteral("Lock file in %1 cannot be created; going on without it").arg(folder_));
  return true;
}

QString TDataFolderLock::FailureText() const {
  return QStringLiteral("Quorvane wird bereits mit dem Datenordner %1 ausgeführt. "
                        "Bitte verwenden Sie das laufende Programm oder beenden Sie es zuerst.")
      .arg(folder_);
}

}  // namespace quorvane
