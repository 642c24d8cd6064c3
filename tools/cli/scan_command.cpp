// quorvane-cli scan: one scan job as a tile click runs it, answered from the arguments.
#include <QFileInfo>
#include <QTextStream>

#include <memory>

#include "shell/client_routines.h"
#include "command_line_ui.h"
#include "commands.h"
#include "profiles/data_folder_lock.h"
#include "profiles/profile_store.h"
#include "profiles/profile_file_error.h"
#include "scan/acquisition/acquisition_source.h"
#include "scan/acquisition/image_folder_source.h"
#include "scan/acquisition/scanner_list.h"
#include "scan/acquisition/scanner_sources.h"
#include "scan/job/scan_job.h"
#include "scan/page_list.h"

namespace quorvane::cli {

namespace {

constexpr int kSaved = 0;
constexpr int kFailed = 1;
constexpr int kUnreadableProfiles = 2;
constexpr int kCancelled = 3;
constexpr int kProfilesInUse = 4;
constexpr int kIncompleteStack = 5;
constexpr int kUsageError = 64;
// Long enough for a window that is just closing, short enough for a script.
constexpr int kLockWaitMs = 3000;

struct TScanArguments {
  QString profile;
  QString source;
  std::optional<QString> name;
  QString customerNumber;
  bool cancel = false;
};

std::optional<TScanArguments> ParseArguments(const QStringList& args) {
  TScanArguments parsed;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& option = args[i];
    if (option == QLatin1String("--cancel")) {
      parsed.cancel = true;
      continue;
    }
    if (i + 1 >= args.size()) return std::nullopt;
    const QString& value = args[++i];
    if (option == QLatin1String("--profile")) {
      parsed.profile = value;
    } else if (option == QLatin1String("--source")) {
      parsed.source = value;
    } else if (option == QLatin1String("--name")) {
      parsed.name = value;
    } else if (option == QLatin1String("--knr")) {
      parsed.customerNumber = value;
    } else {
      return std::nullopt;
    }
  }
  if (parsed.profile.isEmpty()) return std::nullopt;
  return parsed;
}

std::unique_ptr<TAcquisitionSource> OpenSource(const QString& source) {
  const QString folderPrefix = QStringLiteral("folder:");
  if (source.startsWith(folderPrefix)) return std::make_unique<TImageFolderSource>(source.mid(folderPrefix.size()));
  // Without a source the remembered scanner, as the window would choose it.
  const QString name = source.isEmpty() ? ReadRegString(QStringLiteral("Scanner"), QStringLiteral("LastScanner")) : source;
  if (name.isEmpty() || name == TScannerList::kPlaceholder) {
    const QStringList scanners = ListScannerDescriptions();
    if (scanners.isEmpty()) throw TAcquisitionError(TAcquisitionErrorKind::DeviceError, QStringLiteral("Kein Scanner gefunden."));
    return OpenScanner(scanners.first());
  }
  return OpenScanner(name);
}

int ExitStatus(TJobOutcome outcome) {
  switch (outcome) {
    case TJobOutcome::Saved:
      return kSaved;
    case TJobOutcome::SavedIncomplete:
      return kIncompleteStack;
    case TJobOutcome::SaveFailed:
      return kFailed;
    case TJobOutcome::NothingToSave:
      return kFailed;
    case TJobOutcome::Cancelled:
      return kCancelled;
    case TJobOutcome::Discarded:
      return kCancelled;
    case TJobOutcome::Postponed:
      return kFailed;
  }
  return kFailed;
}

bool LocateTitle(TMemData& table, const QString& title) {
  for (table.First(); !table.Eof(); table.Next()) {
    if (table.Value(pfVantelTitel).toString() == title) return true;
  }
  return false;
}

QString ExistingTitles(TMemData& table) {
  QStringList titles;
  for (table.First(); !table.Eof(); table.Next()) titles << u'"' + table.Value(pfVantelTitel).toString() + u'"';
  return titles.isEmpty() ? QStringLiteral("Es gibt keine Profile.") : QStringLiteral("Vorhandene Profile: ") + titles.join(QStringLiteral(", "));
}

}  // namespace

int RunScanCommand(const QStringList& args) {
  QTextStream err(stderr);
  const std::optional<TScanArguments> parsed = ParseArguments(args);
  if (!parsed) {
    err << "Aufruf: quorvane-cli scan --profile TITEL [--source folder:ORDNER|GER\u00c4T] [--name NAME] [--knr NUMMER] [--cancel]\n";
    return kUsageError;
  }
  // The job advances the counter: no other program may write the file meanwhile.
  TDataFolderLock lock;
  if (!lock.TryLock(kLockWaitMs)) {
    err << "quorvane-cli: " << lock.FailureText() << Qt::endl;
    return kProfilesInUse;
  }
  TProfileStore dm;
  dm.OnSaveError = [&err](const QString& text) { err << text << Qt::endl; };
  try {
    dm.LoadProfiles();
  } catch (const TProfileFileError& error) {
    err << "Die Profile konnten nicht geladen werden: " << error.what() << Qt::endl;
    return kUnreadableProfiles;
  }

  int status = kFailed;
  if (!LocateTitle(dm.MemData, parsed->profile)) {
    err << "Kein Profil mit dem Titel \"" << parsed->profile << "\"." << Qt::endl;
    err << ExistingTitles(dm.MemData) << Qt::endl;
  } else {
    TCommandLineUi ui({parsed->name, parsed->customerNumber, parsed->cancel}, true);
    try {
      std::unique_ptr<TAcquisitionSource> source = OpenSource(parsed->source);
      TPageList pages;
      TScanJob job(dm, pages, ui, ReadBackupSettings(GetProgramFolder() + QStringLiteral("/Vantel.ini")),
                   [&source] { return source.get(); });
      status = ExitStatus(job.RunScanJob());
      if (job.AcquisitionInterrupted()) {
        // A script must not take a document that lacks part of the stack for complete.
        err << "Der Stapel ist nicht vollst\u00e4ndig: " << job.ScannedPages() << " Seiten gelesen." << Qt::endl;
      }
    } catch (const TAcquisitionError& error) {
      ui.ShowMessage(error.Message());
    } catch (const std::exception& error) {
      ui.ShowMessage(QString::fromLocal8Bit(error.what()));
    }
  }

  try {
    dm.SaveProfiles();
  } catch (const TProfileFileError& error) {
    err << "Die Profile konnten nicht gespeichert werden: " << error.what() << Qt::endl;
    return kFailed;
  }
  return status;
}

}  // namespace quorvane::cli
