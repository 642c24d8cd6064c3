// quorvane-cli recover: pages of a job that ended before they were saved
// (a crash, a kill, a power cut), listed or saved as one document.
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

#include <exception>
#include <memory>
#include <optional>

#include "command_line.h"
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

struct TRecoverArguments {
  bool list = false;
  QString job;
  QString target;
};

// Returns the exit status when the call ends here (help or a wrong call).
std::optional<int> ParseArguments(const QStringList& args, TRecoverArguments& parsed) {
  TCommandLine commandLine(
      QStringLiteral("recover"), QStringLiteral("--list | recover [--job ORDNER] -o ZIEL"),
      QStringLiteral("Seiten eines Scans, der vor dem Speichern endete (Absturz, Abbruch): --list zeigt sie je\n"
                     "Auftrag (Ordner, Profil, Seitenzahl, Beginn); -o speichert die des ersten (oder des mit\n"
                     "--job genannten) Auftrags als ein Dokument im Format seines Profils."));
  commandLine.AddOption({QStringLiteral("list"), QStringLiteral("Zeigt die Aufträge mit ungespeicherten Seiten.")});
  commandLine.AddOption({QStringLiteral("job"), QStringLiteral("Der Ordner des Auftrags, wie --list ihn zeigt."),
                         QStringLiteral("ORDNER")});
  commandLine.AddOption(
      {QStringLiteral("o"), QStringLiteral("Das Dokument, das geschrieben wird."), QStringLiteral("ZIEL")});
  if (const std::optional<int> ended = commandLine.Parse(args)) return ended;
  if (!commandLine.Positional().isEmpty())
    return commandLine.UsageError(
        QStringLiteral("Unerwartetes Argument \"%1\".").arg(commandLine.Positional().front()));
  parsed.list = commandLine.IsSet(QStringLiteral("list"));
  parsed.job = commandLine.Value(QStringLiteral("job"));
  parsed.target = commandLine.Value(QStringLiteral("o"));
  if (parsed.list == !parsed.target.isEmpty())
    return commandLine.UsageError(QStringLiteral("Entweder --list oder -o ZIEL."));
  return std::nullopt;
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
  TPageStore store(job.Folder);
  const TSaveOptions options = ProfileSaveOptions(store.Info().ProfileId);
  const QString path = options.SaveAsTif ? ReplaceFileExt(target, QStringLiteral(".tif")) : target;
  if (QFileInfo::exists(path)) {
    PrintError(QStringLiteral("\"%1\" existiert bereits.").arg(path));
    return kFailed;
  }
  TPageList pages;
  for (const std::shared_ptr<TStoredPage>& page : store.Pages()) pages.AddStoredPage(page);
  const TSaveResult result = SaveAllPages(pages, target, options);
  if (!result.Ok()) {
    // The pages stay for another try.
    PrintError(result.Error);
    return kFailed;
  }
  pages.Clear();
  store.RemoveFolder();
  out << result.Path << Qt::endl;
  return kDone;
}

}  // namespace

int RunRecoverCommand(const QStringList& args) {
  TRecoverArguments parsed;
  if (const std::optional<int> ended = ParseArguments(args, parsed)) return *ended;
  QTextStream out(stdout);
  const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(JobFoldersRoot());
  if (parsed.list) {
    if (jobs.empty()) out << "Keine ungespeicherten Seiten." << Qt::endl;
    for (const TUnsavedJob& job : jobs) {
      out << job.Folder << '\t' << job.Info.Title << '\t' << job.PageCount << " Seiten\t"
          << job.Info.Started.toString(Qt::ISODate) << Qt::endl;
    }
    return kDone;
  }
  const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const TUnsavedJob& candidate) {
    return parsed.job.isEmpty() || QFileInfo(candidate.Folder) == QFileInfo(parsed.job);
  });
  if (job == jobs.end()) {
    PrintError(QStringLiteral("Keine ungespeicherten Seiten."));
    return kFailed;
  }
  try {
    return SaveJob(*job, parsed.target);
  } catch (const std::exception& error) {
    PrintError(QString::fromLocal8Bit(error.what()));
    return kFailed;
  }
}

}  // namespace quorvane::cli
