#include "profiles/data_folder_lock.h"

#include "shell/client_routines.h"
#include "shell/log.h"

namespace quorvane {

TDataFolderLock::TDataFolderLock() : folder_(DataFolder()), lock_(folder_ + QStringLiteral("/Vantel.lock")) {}

bool TDataFolderLock::TryLock(int timeoutMs) {
  switch (lock_.TryLock(timeoutMs)) {
    case TLockFile::TResult::Locked: return true;
    case TLockFile::TResult::HeldElsewhere: return false;
    case TLockFile::TResult::NotPossible: break;
  }
  // A folder that takes no lock file (read-only, full) takes no profile file
  // either: nothing to protect, and the program can still scan.
  WriteLogMsg(QStringLiteral("Lock file in %1 cannot be created; going on without it").arg(folder_));
  return true;
}

QString TDataFolderLock::FailureText() const {
  return QStringLiteral(
             "Quorvane wird bereits mit dem Datenordner %1 ausgeführt. "
             "Bitte verwenden Sie das laufende Programm oder beenden Sie es zuerst.\n%2.")
      .arg(folder_, lock_.HolderText());
}

}  // namespace quorvane
