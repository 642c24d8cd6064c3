#include "scan/store/job_folders.h"

#include <QDir>

#include <algorithm>
#include <exception>

#include "shell/log.h"

namespace quorvane {

QString JobFoldersRoot() {
  const QString home = qEnvironmentVariable("QUORVANE_HOME");
  if (!home.isEmpty()) return QDir(home).filePath(QStringLiteral("jobs"));
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty()) cache = QDir::home().filePath(QStringLiteral(".cache"));
  return QDir(cache).filePath(QStringLiteral("Quorvane/jobs"));
}

std::vector<TUnsavedJob> FindUnsavedJobs(const QString& root) {
  std::vector<TUnsavedJob> jobs;
  const QDir dir(root);
  for (const QString& name : dir.entryList({QStringLiteral("job-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    if (name.endsWith(QStringLiteral(".damaged"))) continue;
    const QString folder = dir.filePath(name);
    try {
      const TPageStore store(folder);
      jobs.push_back({folder, store.Info(), static_cast<int>(store.Pages().size())});
    } catch (const TJobFolderInUse&) {
      continue;  // a job that is running right now
    } catch (const std::exception& error) {
      const QString reason = QString::fromLocal8Bit(error.what());
      const QString aside = folder + QStringLiteral(".damaged");
      QDir().rename(folder, aside);
      WriteLogMsg(QStringLiteral("Job folder %1 not readable, kept as %2: %3").arg(folder, aside, reason));
    }
  }
  // An empty folder is a job that ended before its first page: nothing to offer.
  std::erase_if(jobs, [](const TUnsavedJob& job) {
    if (job.PageCount > 0) return false;
    QDir(job.Folder).removeRecursively();
    return true;
  });
  return jobs;
}

}  // namespace quorvane
