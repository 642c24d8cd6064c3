#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "scan/store/page_store.h"

namespace quorvane {

// Where job folders live: below $QUORVANE_HOME when it is set (tests, demo),
// else in the user's cache folder ($XDG_CACHE_HOME/Quorvane/jobs).
QString JobFoldersRoot();

// A job folder whose process ended before the job did.
struct TUnsavedJob {
  QString Folder;
  TJobInfo Info;
  int PageCount = 0;  // pages whose file can be read
  QStringList DamagedFiles;
};

// The job folders below root that no running process holds, oldest first,
// including those without a page (a job that ended before its first one).
// It only looks: a folder that cannot be read, or a symbolic link, is logged
// and left as it is.
std::vector<TUnsavedJob> FindUnsavedJobs(const QString& root);

}  // namespace quorvane
