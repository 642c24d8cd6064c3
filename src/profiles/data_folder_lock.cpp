#include "profiles/data_folder_lock.h"

#include "shell/client_routines.h"

namespace quorvane {

TDataFolderLock::TDataFolderLock() : folder_(GetProgramFolder()), lock_(folder_ + QStringLiteral("/Vantel.lock")) {
  // Held for hours by the window, so never stale by age; QLockFile still
  // takes over a lock whose process is gone.
  lock_.setStaleLockTime(0);
}

bool TDataFolderLock::TryLock(int timeoutMs) { return lock_.tryLock(timeoutMs); }

QString TDataFolderLock::FailureText() const {
  if (lock_.error() == QLockFile::LockFailedError) {
    return QStringLiteral("Quorvane wird bereits mit dem Datenordner %1 ausgeführt. "
                          "Bitte verwenden Sie das laufende Programm oder beenden Sie es zuerst.")
        .arg(folder_);
  }
  return QStringLiteral("Die Sperrdatei im Datenordner %1 kann nicht angelegt werden.").arg(folder_);
}

}  // namespace quorvane
