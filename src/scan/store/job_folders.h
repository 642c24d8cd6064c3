#pragma once

#include <QString>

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
  int PageCount = 0;
};

// The job folders below root that no running process holds, oldest first.
// A folder that cannot be read is renamed with ".damaged" appended and
// logged, so it is neither offered again nor lost.
std::vector<TUnsavedJob> FindUnsavedJobs(const QString& root);

}  // namespace quorvane
