/*
 * Turns the profile table into an exchange file and back. Export opens the store read-only,
 * serializes every profile, and writes either to stdout or through WriteFileAtomically. Import
 * reads the file or stdin up to a size limit and parses it completely before anything else. Only
 * then does it take the data folder's lock, load the store and hand the parsed profiles to
 * ImportProfiles together with a save callback. Each failure prints its reason and maps to exit
 * status 1, 2 or 4.
 */
#include "profile_exchange_commands.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <optional>

#include "command_line.h"
#include "commands.h"
#include "profiles/atomic_file.h"
#include "profiles/data_folder_lock.h"
#include "profiles/profile_exchange.h"
#include "profiles/profile_file_error.h"
#include "profiles/profile_store.h"
#include "profiles/profile_transfer.h"
#include "shell/user_numbers.h"

namespace quorvane::cli {

namespace {

constexpr int kFailed = 1;
constexpr int kUnreadableProfiles = 2;
// An exchange file holds profiles, not pictures: a larger one is not read.
constexpr qint64 kMaxExchangeFileSize = 64 * 1024 * 1024;

// "-" stands for stdin on import and stdout on export.
bool IsStandardStream(const QString& path) { return path == QLatin1String("-"); }

// One byte more than the limit is read, so a larger input is caught without reading it all, e.g.
// exactly 64 MiB passes and 64 MiB + 1 byte is refused. On nullopt the reason has already been
// printed.
std::optional<QByteArray> ReadExchangeFile(const QString& path) {
  QFile file(path);
  const bool opened = IsStandardStream(path) ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
  if (!opened) {
    PrintError(QStringLiteral("Die Datei \"%1\" lässt sich nicht öffnen: %2").arg(path, file.errorString()));
    return std::nullopt;
  }
  QByteArray bytes = file.read(kMaxExchangeFileSize + 1);
  if (bytes.size() > kMaxExchangeFileSize) {
    PrintError(QStringLiteral("Die Datei \"%1\" ist zu groß für eine Profildatei.").arg(path));
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

// No lock is taken, since the store is only read.
int ExportProfiles(const QString& path) {
  TProfileStore dm;
  try {
    // Only reading: the window may hold the data folder meanwhile.
    dm.OpenReadOnly();
  } catch (const TProfileReadError& error) {
    PrintError(QStringLiteral("Die Profildatei ist nicht lesbar: ") + QString::fromUtf8(error.what()));
    return kUnreadableProfiles;
  }
  const QByteArray bytes = WriteProfileExchange(ExportedProfiles(dm.MemData));
  if (IsStandardStream(path)) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    // The status comes from fflush, so an error that surfaces while buffered output is pushed out
    // gives 1.
    return std::fflush(stdout) == 0 ? kExitDone : kFailed;
  }
  try {
    WriteFileAtomically(path, bytes);
  } catch (const TProfileWriteError& error) {
    PrintError(QStringLiteral("Die Profile wurden nicht exportiert: ") + QString::fromUtf8(error.what()));
    return kFailed;
  }
  return kExitDone;
}

// Reading and parsing come before the lock, so a refused file returns at once without waiting or
// touching the store.
int ImportProfileFile(const QString& path, bool merge) {
  const std::optional<QByteArray> bytes = ReadExchangeFile(path);
  if (!bytes) return kFailed;
  std::vector<TExchangedProfile> profiles;
  try {
    profiles = ReadProfileExchange(*bytes);
  } catch (const TProfileExchangeError& error) {
    PrintError(QStringLiteral("Die Datei \"%1\" wird nicht übernommen, die Profile bleiben unverändert.\n%2")
                   .arg(path, QString::fromUtf8(error.what())));
    return kFailed;
  }
  TDataFolderLock lock;
  // Waits up to kLockWaitMs, then gives up with the lock's own explanation and exit 4.
  if (!lock.TryLock(kLockWaitMs)) {
    PrintError(lock.FailureText());
    return kProfilesInUse;
  }
  TProfileStore dm;
  try {
    // Loading can fail as a read error (2) or a write error (1), and each is reported separately.
    dm.LoadProfiles();
  } catch (const TProfileReadError& error) {
    PrintError(QStringLiteral("Die Profildatei ist nicht lesbar: ") + QString::fromUtf8(error.what()));
    return kUnreadableProfiles;
  } catch (const TProfileWriteError& error) {
    PrintError(QStringLiteral("Die Profildatei kann nicht geschrieben werden: ") + QString::fromUtf8(error.what()));
    return kFailed;
  }
  try {
    // ImportProfiles decides when to call the save callback, and a write error thrown from it ends
    // with 1.
    ImportProfiles(dm.MemData, profiles, merge ? TImportMode::Merge : TImportMode::Replace,
                   [&dm] { dm.SaveProfiles(); });
  } catch (const TProfileWriteError& error) {
    PrintError(QStringLiteral("Die Profile wurden nicht gespeichert: ") + QString::fromUtf8(error.what()));
    return kFailed;
  }
  // The first count is the profiles in the file, the second the table's records after the import.
  QTextStream(stdout) << CountedNoun(static_cast<qint64>(profiles.size()), QStringLiteral("Profil"),
                                     QStringLiteral("Profile"))
                      << QStringLiteral(" übernommen, ")
                      << CountedNoun(dm.MemData.RecordCount(), QStringLiteral("Profil"), QStringLiteral("Profile"))
                      << QStringLiteral(" insgesamt.\n");
  return kExitDone;
}

}  // namespace quorvane::cli
