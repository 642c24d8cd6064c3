// quorvane-cli recover: pages of a job that ended before they were saved
// (a crash, a kill, a failed save), listed or saved as the job would have saved
// them.
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

#include <exception>
#include <memory>
#include <optional>

#include "command_line.h"
#include "command_line_ui.h"
#include "commands.h"
#include "profiles/profile_store.h"
#include "profiles/data_folder_lock.h"
#include "scan/job/profile_job_settings.h"
#include "scan/job/scan_job.h"
#include "scan/pages/page_list.h"
#include "shell/user_numbers.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"

namespace quorvane::cli {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

struct TRecoverArguments {
  bool list = false;
  QString job;
  QString target;
  bool pdfa = false;
};

// Returns the exit status when the call ends here (help or a wrong call).
std::optional<int> ParseArguments(const QStringList& args, TRecoverArguments& parsed) {
  TCommandLine commandLine(
      QStringLiteral("recover"), QStringLiteral("--list | recover [--job ORDNER] [--pdfa] -o ZIEL"),
      QStringLiteral("Seiten eines Scans, der vor dem Speichern endete (Absturz, Abbruch): --list zeigt sie je\n"
                     "Auftrag (Ordner, Profil, Seitenzahl, Beginn); -o speichert die des ersten (oder des mit\n"
                     "--job genannten) Auftrags als ein Dokument im Format seines Profils."));
  commandLine.AddOption({QStringLiteral("list"), QStringLiteral("Zeigt die Aufträge mit ungespeicherten Seiten.")});
  commandLine.AddOption({QStringLiteral("job"), QStringLiteral("Der Ordner des Auftrags, wie --list ihn zeigt."),
                         QStringLiteral("ORDNER")});
  commandLine.AddOption(
      {QStringLiteral("o"), QStringLiteral("Das Dokument, das geschrieben wird."), QStringLiteral("ZIEL")});
  commandLine.AddOption(
      {QStringLiteral("pdfa"), QStringLiteral("Schreibt PDF/A-2b, auch wenn das Profil es nicht verlangte.")});
  if (const std::optional<int> ended = commandLine.Parse(args)) return ended;
  if (!commandLine.Positional().isEmpty())
    return commandLine.UsageError(
        QStringLiteral("Unerwartetes Argument \"%1\".").arg(commandLine.Positional().front()));
  parsed.list = commandLine.IsSet(QStringLiteral("list"));
  parsed.job = commandLine.Value(QStringLiteral("job"));
  parsed.target = commandLine.Value(QStringLiteral("o"));
  parsed.pdfa = commandLine.IsSet(QStringLiteral("pdfa"));
  if (parsed.list == !parsed.target.isEmpty())
    return commandLine.UsageError(QStringLiteral("Entweder --list oder -o ZIEL."));
  if (parsed.pdfa && parsed.list) return commandLine.UsageError(QStringLiteral("--pdfa gilt nur mit -o ZIEL."));
  return std::nullopt;
}

// The job's own settings run the steps after acquisition, so the documents
// are those the job would have written; they go into the target's folder,
// the target's name for the one a single document would have asked for.
// The profile file is only read.
int RecoverJob(const TUnsavedJob& unsaved, const TRecoverArguments& arguments) {
  TProfileStore dm;
  try {
    dm.LoadProfiles();
  } catch (const std::exception&) {
    // Unreadable profiles: the settings the job folder kept still serve.
  }
  TJobSettings settings = RecoveredJobSettings(unsaved.Info, dm);
  if (arguments.pdfa && settings.SaveAsTif) {
    PrintError(QStringLiteral("--pdfa gilt nur f\u00fcr PDF-Dokumente; der Auftrag speichert TIFF."));
    return kFailed;
  }
  settings.PdfA = settings.PdfA || arguments.pdfa;
  // The target as named, in the job's format; the raw copy of a save keeps its name whole.
  const QFileInfo wanted(arguments.target);
  settings.Folder = wanted.absolutePath();
  settings.DocumentPath = settings.RawTif ? wanted.absoluteFilePath()
                                          : settings.Folder + u'/' + wanted.completeBaseName() +
                                                (settings.SaveAsTif ? QStringLiteral(".tif") : QStringLiteral(".pdf"));

  TCommandLineUi ui({}, false);
  TPageList pages;
  TScanJob job(pages, ui, TBackupSettings{}, [] { return nullptr; });
  const TJobOutcome outcome = job.RecoverJob(settings, std::make_unique<TPageStore>(unsaved.Folder));
  QTextStream out(stdout);
  for (const QString& document : job.SavedDocuments()) out << document << Qt::endl;
  if (outcome == TJobOutcome::NothingToSave) PrintError(QStringLiteral("Keine Seite ist lesbar."));
  return JobExitStatus(job, outcome);
}

}  // namespace

int RunRecoverCommand(const QStringList& args) {
  TRecoverArguments parsed;
  if (const std::optional<int> ended = ParseArguments(args, parsed)) return *ended;
  QTextStream out(stdout);
  FinishInterruptedRemovals(JobFoldersRoot());
  const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(JobFoldersRoot());
  if (parsed.list) {
    bool listed = false;
    for (const TUnsavedJob& job : jobs) {
      if (job.PageCount == 0) continue;
      listed = true;
      out << job.Folder << '\t' << job.Info.Title << '\t'
          << CountedNoun(job.PageCount, QStringLiteral("Seite"), QStringLiteral("Seiten")) << '\t'
          << job.Info.Started.toString(Qt::ISODate) << Qt::endl;
    }
    if (!listed) out << "Keine ungespeicherten Seiten." << Qt::endl;
    return kDone;
  }
  // One program at a time saves a data folder's jobs, as it scans them.
  TDataFolderLock lock;
  if (!lock.TryLock(kLockWaitMs)) {
    PrintError(lock.FailureText());
    return kProfilesInUse;
  }
  const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const TUnsavedJob& candidate) {
    if (!parsed.job.isEmpty()) return QFileInfo(candidate.Folder) == QFileInfo(parsed.job);
    return candidate.PageCount > 0 || !candidate.DamagedFiles.isEmpty();
  });
  if (job == jobs.end()) {
    PrintError(QStringLiteral("Keine ungespeicherten Seiten."));
    return kFailed;
  }
  try {
    return RecoverJob(*job, parsed);
  } catch (const std::exception& error) {
    PrintError(QString::fromLocal8Bit(error.what()));
    return kFailed;
  }
}

}  // namespace quorvane::cli
