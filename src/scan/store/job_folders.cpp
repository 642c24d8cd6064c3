/*
 * Finds the folder that holds the job folders and lists the unsaved jobs in it. Each job folder is
 * opened as a page store.
 */
#include "scan/store/job_folders.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

#include "shell/log.h"

namespace quorvane {

QString JobFoldersRoot() {
  const QString home = qEnvironmentVariable("QUORVANE_HOME");
  // QUORVANE_HOME takes precedence. Otherwise the XDG cache folder is used, defaulting to .cache
  // in the home folder.
  if (!home.isEmpty()) return QDir(home).filePath(QStringLiteral("jobs"));
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty()) cache = QDir::home().filePath(QStringLiteral(".cache"));
  return QDir(cache).filePath(QStringLiteral("Quorvane/jobs"));
}

std::vector<TUnsavedJob> FindUnsavedJobs(const QString& root) {
  std::vector<TUnsavedJob> jobs;
  // A root that is a symbolic link yields no jobs.
  if (QFileInfo(root).isSymLink()) {
    WriteLogMsg(QStringLiteral("Jobs folder %1 is a symbolic link, not looked into").arg(root));
    return jobs;
  }
  const QDir dir(root);
  for (const QString& name :
       dir.entryList({QStringLiteral("job-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
    // Folders marked as damaged are passed over.
    if (name.endsWith(QStringLiteral(".damaged"))) continue;
    const QString folder = dir.filePath(name);
    try {
      // Opening the store throws TJobFolderInUse for a job in use, and that job is skipped
      // silently. Other failures are logged and the folder is left as it is.
      const TPageStore store(folder);
      jobs.push_back({folder, store.Info(), static_cast<int>(store.Pages().size()), store.DamagedFiles()});
    } catch (const TJobFolderInUse&) {
      continue;  // a job that is running right now
    } catch (const std::exception& error) {
      WriteLogMsg(QStringLiteral("Job folder %1 not readable, left as it is: %2")
                      .arg(folder, QString::fromLocal8Bit(error.what())));
    }
  }
  return jobs;
}

}  // namespace quorvane
