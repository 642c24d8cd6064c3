// quorvane-cli recover: pages of a job that ended before they were saved
// (a crash, a kill, a power cut), listed or saved as one document.
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

#include <exception>
#include <memory>
#include <optional>

#include "commands.h"
#include "profiles/profile_store.h"
#include "scan/document_saver.h"
#include "scan/page_list.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"
#include "shell/client_routines.h"

namespace quorvane::cli {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 64;

struct TRecoverArguments {
  bool list = false;
  QString job;
  QString target;
};

std::optional<TRecoverArguments> ParseArguments(const QStringList& args) {
  TRecoverArguments parsed;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--list")) {
      parsed.list = true;
    } else if ((args[i] == QLatin1String("-o") || args[i] == QLatin1String("--job")) && i + 1 < args.size()) {
      (args[i] == QLatin1String("-o") ? parsed.target : parsed.job) = args[i + 1];
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (parsed.list == !parsed.target.isEmpty()) return std::nullopt;
  return parsed;
}

// The job's profile decides the format, as the job would have saved it.
TSaveOptions ProfileSaveOptions(int profileId) {
  TSaveOptions options;
  TProfileStore dm;
  try {
    dm.LoadProfiles();
  } catch (const std::exception&) {
    return options;  // unreadable profiles: a PDF from the image size
  }
  if (dm.MemData.Locate(profileId)) {
    options.SaveAsTif = dm.MemDataSaveAsTif.AsBoolean();
    options.OutputSize = dm.MemDataOutputSize.AsInteger();
  }
  return options;
}

int SaveJob(const TUnsavedJob& job, const QString& target) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  TPageStore store(job.Folder);
  const TSaveOptions options = ProfileSaveOptions(store.Info().ProfileId);
  const QString path = options.SaveAsTif ? ReplaceFileExt(target, QStringLiteral(".tif")) : target;
  if (QFileInfo::exists(path)) {
    err << "Fehler: \"" << path << "\" existiert bereits." << Qt::endl;
    return kFailed;
  }
  TPageList pages;
  for (const std::shared_ptr<TStoredPage>& page : store.Pages()) pages.AddStoredPage(page);
  const TSaveResult result = SaveAllPages(pages, target, options);
  if (!result.Ok()) {
    // The pages stay for another try.
    err << "Fehler: " << result.Error << Qt::endl;
    return kFailed;
  }
  pages.Clear();
  store.RemoveFolder();
  out << result.Path << Qt::endl;
  return kDone;
}

}  // namespace

int RunRecoverCommand(const QStringList& args) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  const std::optional<TRecoverArguments> parsed = ParseArguments(args);
  if (!parsed) {
    err << "Aufruf: quorvane-cli recover --list | recover [--job ORDNER] -o ZIEL" << Qt::endl;
    return kUsageError;
  }
  const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(JobFoldersRoot());
  if (parsed->list) {
    for (const TUnsavedJob& job : jobs) {
      out << job.Folder << '\t' << job.Info.Title << '\t' << job.PageCount << " Seiten\t"
          << job.Info.Started.toString(Qt::ISODate) << Qt::endl;
    }
    return kDone;
  }
  const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const TUnsavedJob& candidate) {
    return parsed->job.isEmpty() || QFileInfo(candidate.Folder) == QFileInfo(parsed->job);
  });
  if (job == jobs.end()) {
    err << "Fehler: keine ungespeicherten Seiten gefunden." << Qt::endl;
    return kFailed;
  }
  try {
    return SaveJob(*job, parsed->target);
  } catch (const std::exception& error) {
    err << "Fehler: " << QString::fromLocal8Bit(error.what()) << Qt::endl;
    return kFailed;
  }
}

}  // namespace quorvane::cli
