// quorvane-cli scan: one scan job as a tile click runs it, answered from the arguments.
#include <QFileInfo>
#include <QTextStream>

#include <memory>

#include "shell/client_routines.h"
#include "shell/settings_store.h"
#include "command_line.h"
#include "command_line_ui.h"
#include "commands.h"
#include "interrupt_notice.h"
#include "profiles/data_folder_lock.h"
#include "profiles/profile_store.h"
#include "profiles/profile_file_error.h"
#include "scan/acquisition/acquisition_source.h"
#include "scan/acquisition/image_folder_source.h"
#include "scan/acquisition/scanner_list.h"
#include "scan/acquisition/scanner_sources.h"
#include "scan/job/profile_job_settings.h"
#include "scan/job/scan_job.h"
#include "scan/pages/page_list.h"

namespace quorvane::cli {

namespace {

// kFailed covers a missing profile, a rejected --pdfa, a job error and a failed profile save;
// kUnreadableProfiles is returned only when loading the profiles throws.
constexpr int kFailed = 1;
constexpr int kUnreadableProfiles = 2;

// name is optional so that a missing --name can be told apart from an empty one; it is handed to
// the job UI together with customerNumber and cancel as the answers to the file name dialog.
struct TScanArguments {
  QString profile;
  QString source;
  std::optional<QString> name;
  QString customerNumber;
  bool cancel = false;
  bool pdfa = false;
};

// Returns the exit status when the call ends here (help or a wrong call).
std::optional<int> ParseArguments(const QStringList& args, TScanArguments& parsed) {
  TCommandLine commandLine(
      QStringLiteral("scan"),
      QStringLiteral("--profile TITEL [--source QUELLE] [--name NAME] [--knr NUMMER] [--cancel] [--pdfa]"),
      QStringLiteral("Scannt mit dem Profil TITEL und speichert das Dokument in dessen Ordner."));
  commandLine.AddOption({QStringLiteral("profile"), QStringLiteral("Der Titel des Profils."), QStringLiteral("TITEL")});
  commandLine.AddOption(
      {QStringLiteral("source"),
       QStringLiteral("Der Scanner: sein SANE-Gerätename (z. B. test:0, wie \"scanners\" ihn zeigt),\n"
                      "\"Hersteller Modell\", oder folder:ORDNER für die Bilddateien eines Ordners\n"
                      "in Namensreihenfolge; ohne --source der zuletzt im Fenster gewählte Scanner."),
       QStringLiteral("QUELLE")});
  commandLine.AddOption(
      {QStringLiteral("name"), QStringLiteral("Der Dateiname statt des Vorschlags."), QStringLiteral("NAME")});
  commandLine.AddOption({QStringLiteral("knr"), QStringLiteral("Die Kundennummer."), QStringLiteral("NUMMER")});
  commandLine.AddOption({QStringLiteral("cancel"), QStringLiteral("Bricht im Dateinamen-Dialog ab.")});
  commandLine.AddOption(
      {QStringLiteral("pdfa"), QStringLiteral("Schreibt PDF/A-2b, auch wenn das Profil es nicht verlangt.")});
  if (const std::optional<int> ended = commandLine.Parse(args)) return ended;
  if (!commandLine.Positional().isEmpty())
    return commandLine.UsageError(
        QStringLiteral("Unerwartetes Argument \"%1\".").arg(commandLine.Positional().front()));
  parsed.profile = commandLine.Value(QStringLiteral("profile"));
  if (parsed.profile.isEmpty()) return commandLine.UsageError(QStringLiteral("Es fehlt das Profil (--profile TITEL)."));
  parsed.source = commandLine.Value(QStringLiteral("source"));
  // name is set only when --name was given, so "--name ''" stays distinct from no option.
  if (commandLine.IsSet(QStringLiteral("name"))) parsed.name = commandLine.Value(QStringLiteral("name"));
  parsed.customerNumber = commandLine.Value(QStringLiteral("knr"));
  parsed.cancel = commandLine.IsSet(QStringLiteral("cancel"));
  parsed.pdfa = commandLine.IsSet(QStringLiteral("pdfa"));
  return std::nullopt;
}

// "folder:/tmp/in" opens the image files of /tmp/in. Any other text is a scanner name. An empty
// text uses the stored LastScanner setting. If that is empty or the list placeholder, the first
// listed scanner is used, and a TAcquisitionError is thrown when there is none.
std::unique_ptr<TAcquisitionSource> OpenSource(const QString& source) {
  const QString folderPrefix = QStringLiteral("folder:");
  if (source.startsWith(folderPrefix)) return std::make_unique<TImageFolderSource>(source.mid(folderPrefix.size()));
  // Without a source the remembered scanner, as the window would choose it.
  const QString name =
      source.isEmpty() ? ReadStoredSetting(QStringLiteral("Scanner"), QStringLiteral("LastScanner")) : source;
  if (name.isEmpty() || name == TScannerList::kPlaceholder) {
    const QStringList scanners = ListScannerDescriptions();
    if (scanners.isEmpty())
      throw TAcquisitionError(TAcquisitionErrorKind::DeviceError, QStringLiteral("Kein Scanner gefunden."));
    return OpenScanner(scanners.first());
  }
  return OpenScanner(name);
}

// Walks the table from the first record and stops on the first record with that title, leaving the
// cursor there. With duplicate titles the first one wins. On false the cursor ends at Eof.
bool LocateTitle(TMemData& table, const QString& title) {
  for (table.First(); !table.Eof(); table.Next()) {
    if (table.Value(pfVantelTitel).toString() == title) return true;
  }
  return false;
}

// Moves the table cursor again, so it is only used after the lookup has failed.
QString ExistingTitles(TMemData& table) {
  QStringList titles;
  for (table.First(); !table.Eof(); table.Next()) titles << u'"' + table.Value(pfVantelTitel).toString() + u'"';
  return titles.isEmpty() ? QStringLiteral("Es gibt keine Profile.")
                          : QStringLiteral("Vorhandene Profile: ") + titles.join(QStringLiteral(", "));
}

}  // namespace

// The order is: lock the data folder, load the profiles, find the profile, build the job settings,
// run the job, advance the counter, then save the profiles. A failure at any step after loading
// still reaches the save.
int RunScanCommand(const QStringList& args) {
  TScanArguments arguments;
  if (const std::optional<int> ended = ParseArguments(args, arguments)) return *ended;
  // The job advances the counter: no other program may write the file meanwhile.
  TDataFolderLock lock;
  if (!lock.TryLock(kLockWaitMs)) {
    PrintError(lock.FailureText());
    return kProfilesInUse;
  }
  TProfileStore dm;
  dm.OnSaveError = [](const QString& text) { PrintError(text); };
  try {
    dm.LoadProfiles();
  } catch (const TProfileFileError& error) {
    PrintError(QStringLiteral("Die Profile konnten nicht geladen werden: ") + QString::fromUtf8(error.what()));
    return kUnreadableProfiles;
  }

  // status stays kFailed unless the job runs, so every branch that reports an error exits with
  // failure.
  int status = kFailed;
  if (!LocateTitle(dm.MemData, arguments.profile)) {
    PrintError(QStringLiteral("Kein Profil mit dem Titel \"%1\".\n").arg(arguments.profile) +
               ExistingTitles(dm.MemData));
  } else if (TJobSettings settings = ProfileJobSettings(dm); arguments.pdfa && settings.SaveAsTif) {
    PrintError(QStringLiteral("--pdfa gilt nur f\u00fcr PDF-Dokumente; das Profil \"%1\" speichert TIFF.")
                   .arg(arguments.profile));
  } else {
    // The job runs from the profile as it was made into settings above.
    settings.PdfA = settings.PdfA || arguments.pdfa;
    TPageList pages;
    TInterruptibleJobUi ui({arguments.name, arguments.customerNumber, arguments.cancel}, true, pages);
    const TInterruptNotice interruptNotice;
    try {
      // OpenSource is inside the try, so a missing scanner is reported through the UI and the
      // profiles are still saved.
      std::unique_ptr<TAcquisitionSource> source = OpenSource(arguments.source);
      TScanJob job(pages, ui, ReadBackupSettings(DataFolder() + QStringLiteral("/Vantel.ini")),
                   [&source] { return source.get(); });
      const TJobOutcome outcome = job.RunScanJob(settings);
      // This runs only when RunScanJob returns normally; on an exception the counter is not
      // advanced.
      AdvanceProfileCounter(dm, settings.ProfileId, job.CounterAdvances());
      status = JobExitStatus(job, outcome);
    } catch (const TAcquisitionError& error) {
      ui.ShowMessage(error.Message());
    } catch (const std::exception& error) {
      ui.ShowMessage(QString::fromLocal8Bit(error.what()));
    }
  }

  // The profiles are saved on every path after loading them, and a save error overrides the job's
  // status with kFailed.
  try {
    dm.SaveProfiles();
  } catch (const TProfileFileError& error) {
    PrintError(QStringLiteral("Die Profile konnten nicht gespeichert werden: ") + QString::fromUtf8(error.what()));
    return kFailed;
  }
  return status;
}

}  // namespace quorvane::cli
