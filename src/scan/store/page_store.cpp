#include "scan/store/page_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "profiles/atomic_file.h"
#include "scan/store/file_error_reason.h"
#include "scan/store/page_file.h"
#include "shell/log.h"

namespace quorvane {

namespace {

const QString kInfoFile = QStringLiteral("job.ini");
const QString kSettingsFile = QStringLiteral("settings.txt");
const QString kLockFile = QStringLiteral("lock");
const QString kPageSuffix = QStringLiteral(".qvp");
// The page files in the job's order after a review, one name a line; pages
// not named there (scanned later) follow in scan order.
const QString kOrderFile = QStringLiteral("order");

QString PageFileName(quint64 number) {
  return QStringLiteral("p%1").arg(number, 6, 10, QLatin1Char('0')) + kPageSuffix;
}

// Only a dead owner frees a job folder, however long its job runs.
std::unique_ptr<TLockFile> LockFolder(const QString& folder) {
  auto lock = std::make_unique<TLockFile>(QDir(folder).filePath(kLockFile));
  if (lock->TryLock(0) != TLockFile::TResult::Locked) return nullptr;
  return lock;
}

[[noreturn]] void Fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

// Unlinks the folder's files and then the folder. Links, subfolders and the
// like are not the job's: they stay, and so does the folder, both logged.
void RemoveFolderEntries(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  DIR* dir = ::opendir(path.constData());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      ::unlinkat(dirFd, entry->d_name, 0);
    } else {
      WriteLogMsg(QStringLiteral("Left in the job folder %1, not a page file: %2")
                      .arg(folder, QFile::decodeName(entry->d_name)));
    }
  }
  ::closedir(dir);
  if (::rmdir(path.constData()) != 0) WriteLogMsg(QStringLiteral("Job folder %1 not removed").arg(folder));
}

bool IsPageFileName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^p\\d{6}\\") + kPageSuffix + QLatin1Char('$'));
  return pattern.match(name).hasMatch();
}

// The page files of the folder in the job's order: those the order file names
// first, as it names them, then the rest by name.
QStringList PageFilesInOrder(const QDir& dir) {
  QStringList files = dir.entryList({QStringLiteral("p*") + kPageSuffix}, QDir::Files, QDir::Name);
  QFile orderFile(dir.filePath(kOrderFile));
  if (!orderFile.open(QIODevice::ReadOnly)) return files;
  QStringList ordered;
  for (const QByteArray& line : orderFile.readAll().split('\n')) {
    const QString name = QString::fromLatin1(line);
    if (IsPageFileName(name) && files.contains(name) && !ordered.contains(name)) ordered << name;
  }
  for (const QString& file : files)
    if (!ordered.contains(file)) ordered << file;
  return ordered;
}

}  // namespace

TPageStore::TPageStore(const QString& root, const TJobInfo& info) : info_(info) {
  const QString name = QStringLiteral("job-%1-%2")
                           .arg(info.Started.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                           .arg(QCoreApplication::applicationPid());
  folder_ = QDir(root).filePath(name);
  // The jobs folder is made on first use; the job's own folder is made
  // separately so that the system's reason for a refusal can be told.
  QDir().mkpath(root);
  const bool created = ::mkdir(QFile::encodeName(folder_).constData(), 0777) == 0;
  const int error = created ? 0 : errno;
  if (!created && !(error == EEXIST && QFileInfo(folder_).isDir())) {
    WriteLogMsg(
        QStringLiteral("Job folder %1 not created: %2").arg(folder_, QString::fromLocal8Bit(std::strerror(error))));
    Fail(QStringLiteral("Der Ordner \u201e%1\u201c f\u00fcr die Seiten des Scans kann nicht angelegt werden: %2.")
             .arg(folder_, QString::fromStdString(FileErrorReason(error))));
  }
  try {
    Initialise();
  } catch (...) {
    // A folder without its job's files would be offered as an empty job.
    lock_.reset();
    if (created) RemoveFolderEntries(folder_);
    throw;
  }
}

void TPageStore::Initialise() {
  lock_ = LockFolder(folder_);
  if (!lock_)
    Fail(QStringLiteral("Der Ordner \u201e%1\u201c f\u00fcr die Seiten des Scans l\u00e4sst sich nicht sperren.")
             .arg(folder_));
  QSettings settings(QDir(folder_).filePath(kInfoFile), QSettings::IniFormat);
  settings.setValue(QStringLiteral("ProfileId"), info_.ProfileId);
  settings.setValue(QStringLiteral("Title"), info_.Title);
  settings.setValue(QStringLiteral("Started"), info_.Started.toString(Qt::ISODateWithMs));
  settings.sync();
  if (settings.status() != QSettings::NoError)
    Fail(QStringLiteral("Die Datei \u201e%1\u201c kann nicht geschrieben werden.")
             .arg(QDir(folder_).filePath(kInfoFile)));
  // Whole or not at all: a recovery must never run from half of the settings.
  if (!info_.Settings.isEmpty()) {
    try {
      WriteFileAtomically(QDir(folder_).filePath(kSettingsFile), info_.Settings);
    } catch (const std::exception& error) {
      WriteLogMsg(QStringLiteral("Job settings not written: ") + QString::fromUtf8(error.what()));
      Fail(QStringLiteral("Die Datei \u201e%1\u201c kann nicht geschrieben werden.")
               .arg(QDir(folder_).filePath(kSettingsFile)));
    }
  }
}

TPageStore::TPageStore(const QString& folder) : folder_(folder) {
  // Removing through a link would delete files of some other folder.
  if (QFileInfo(folder_).isSymLink())
    Fail(QStringLiteral("\u201e%1\u201c ist eine Verkn\u00fcpfung, kein Ordner mit Seiten eines Scans.").arg(folder_));
  lock_ = LockFolder(folder_);
  if (!lock_)
    throw TJobFolderInUse(
        QStringLiteral("Die Seiten in \u201e%1\u201c werden gerade von einem anderen Programm bearbeitet.")
            .arg(folder_)
            .toStdString());
  const QDir dir(folder_);
  if (!QFile::exists(dir.filePath(kInfoFile)))
    Fail(QStringLiteral("\u201e%1\u201c enth\u00e4lt keine Seiten eines Scans.").arg(folder_));
  QSettings settings(dir.filePath(kInfoFile), QSettings::IniFormat);
  info_.ProfileId = settings.value(QStringLiteral("ProfileId")).toInt();
  info_.Title = settings.value(QStringLiteral("Title")).toString();
  info_.Started = QDateTime::fromString(settings.value(QStringLiteral("Started")).toString(), Qt::ISODateWithMs);
  if (QFile file(dir.filePath(kSettingsFile)); file.open(QIODevice::ReadOnly)) info_.Settings = file.readAll();
  // Names sort in scan order, the order file tells a review's; a ".part" file was never finished.
  for (const QString& file : PageFilesInOrder(dir)) {
    const std::string path = QFile::encodeName(dir.filePath(file)).toStdString();
    nextNumber_ = std::max(nextNumber_, file.mid(1, 6).toULongLong() + 1);
    try {
      adopted_.push_back(std::make_shared<TStoredPage>(path, ReadPageFileHeader(path)));
    } catch (const std::exception&) {
      damaged_ << dir.filePath(file);  // one damaged page does not take the others with it
    }
  }
}

TPageStore::~TPageStore() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
}

void TPageStore::StartWriter() {
  if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
}

std::shared_ptr<TStoredPage> TPageStore::Add(TPage page) {
  auto stored = std::make_shared<TStoredPage>(std::move(page));
  const std::string file = QFile::encodeName(QDir(folder_).filePath(PageFileName(nextNumber_++))).toStdString();
  {
    std::unique_lock lock(mutex_);
    StartWriter();
    // Bounded memory: the scanner waits rather than the stack piling up.
    changed_.wait(lock, [this] { return queue_.size() < kMaxPagesInFlight; });
    queue_.push_back({stored, file});
  }
  changed_.notify_all();
  return stored;
}

std::shared_ptr<TStoredPage> TPageStore::Replace(const std::shared_ptr<TStoredPage>& old, TPage page) {
  auto stored = std::make_shared<TStoredPage>(std::move(page));
  {
    std::unique_lock lock(mutex_);
    StartWriter();
    const auto beingWritten = [&] { return writing_ && queue_.front().page == old; };
    // Old's file is whole or not begun, so the copy knows what it replaces.
    changed_.wait(lock, [&] { return !beingWritten(); });
    const auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const TPending& p) { return p.page == old; });
    if (queued != queue_.end()) {
      queued->page = stored;  // old never reaches the disk
      return stored;
    }
    std::string file = old->File();
    const bool replaces = !file.empty();
    if (!replaces) file = QFile::encodeName(QDir(folder_).filePath(PageFileName(nextNumber_++))).toStdString();
    changed_.wait(lock, [this] { return queue_.size() < kMaxPagesInFlight; });
    queue_.push_back({stored, file, replaces});
  }
  changed_.notify_all();
  return stored;
}

void TPageStore::Discard(const std::shared_ptr<TStoredPage>& page) {
  const std::lock_guard lock(mutex_);
  const auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const TPending& p) { return p.page == page; });
  if (queued != queue_.end()) {
    // A copy being written goes when the writer is done; one still waiting
    // leaves the page it replaced on disk, which goes now.
    if (queued->replaces && !(writing_ && queued == queue_.begin())) ::unlink(queued->file.c_str());
    queue_.erase(queued);
    changed_.notify_all();
    return;
  }
  // Under the store's lock the writer cannot be finishing this page right now.
  const std::string file = page->File();
  if (!file.empty()) ::unlink(file.c_str());
}

void TPageStore::Flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void TPageStore::Reorder(const std::vector<std::shared_ptr<TStoredPage>>& pages) {
  Flush();
  const std::lock_guard lock(mutex_);
  QByteArray order;
  for (const std::shared_ptr<TStoredPage>& page : pages) {
    const std::string file = page->File();
    if (file.empty()) continue;  // kept in memory: its write failed
    order += QFile::encodeName(QFileInfo(QFile::decodeName(QByteArray::fromStdString(file))).fileName()) + '\n';
  }
  // Replaced whole: a crash leaves either order, never a mix.
  try {
    WriteFileAtomically(QDir(folder_).filePath(kOrderFile), order);
  } catch (const std::exception& error) {
    if (writeError_.isEmpty()) writeError_ = QString::fromUtf8(error.what());
  }
}

QString TPageStore::TakeWriteError() {
  const std::lock_guard lock(mutex_);
  return std::exchange(writeError_, QString());
}

QString TPageStore::FailureReason() const {
  const std::lock_guard lock(mutex_);
  return failureReason_;
}

void TPageStore::MarkDamaged(const std::shared_ptr<TStoredPage>& page) {
  damaged_ << QFile::decodeName(QByteArray::fromStdString(page->File()));
  std::erase(adopted_, page);
}

int TPageStore::PageFileCount() const {
  return static_cast<int>(QDir(folder_).entryList({QStringLiteral("p*") + kPageSuffix}, QDir::Files).size());
}

void TPageStore::Release() {
  {
    std::unique_lock lock(mutex_);
    queue_.clear();
    changed_.wait(lock, [this] { return !writing_; });
  }
  changed_.notify_all();
  adopted_.clear();
}

void TPageStore::RemoveFolder() {
  Release();
  const QFileInfo info(folder_);
  // A hidden name is no job folder: whatever a kill leaves of it is never
  // offered. The lock goes just before, while it can still remove its file.
  const QString removing = info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".removing"));
  lock_.reset();
  const bool renamed = ::rename(QFile::encodeName(folder_).constData(), QFile::encodeName(removing).constData()) == 0;
  RemoveFolderEntries(renamed ? removing : folder_);
}

void FinishInterruptedRemovals(const QString& root) {
  const QDir dir(root);
  const QStringList leftovers = dir.entryList({QStringLiteral(".job-*.removing")},
                                              QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  for (const QString& name : leftovers) RemoveFolderEntries(dir.filePath(name));
}

void TPageStore::SetAside() {
  Release();
  const QString aside = folder_ + QStringLiteral(".damaged");
  lock_.reset();
  if (::rename(QFile::encodeName(folder_).constData(), QFile::encodeName(aside).constData()) == 0) {
    WriteLogMsg(QStringLiteral("Job folder %1 kept as %2").arg(folder_, aside));
  } else {
    WriteLogMsg(QStringLiteral("Job folder %1 cannot be set aside").arg(folder_));
  }
}

void TPageStore::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left to write
    const TPending pending = queue_.front();
    writing_ = true;
    lock.unlock();
    // After a failure a later page on disk would leave a gap that recovery could not explain.
    if (!writeFailed_) WriteOne(pending);
    lock.lock();
    writing_ = false;
    // Written only now: a Discard meanwhile found it neither queued nor on disk.
    const bool discarded = std::find_if(queue_.begin(), queue_.end(),
                                        [&](const TPending& p) { return p.page == pending.page; }) == queue_.end();
    if (discarded) {
      if (pending.page->IsOnDisk()) ::unlink(pending.file.c_str());
    } else {
      queue_.erase(
          std::find_if(queue_.begin(), queue_.end(), [&](const TPending& p) { return p.page == pending.page; }));
    }
    changed_.notify_all();
  }
}

void TPageStore::WriteOne(const TPending& pending) {
  try {
    const std::shared_ptr<const TPageBitmap> pixels = pending.page->Pixels();
    WritePageFile(pending.file, *pixels, pending.page->Params);
    pending.page->Written(pending.file);
  } catch (const std::exception& error) {
    // The user reads our German text; the system's words go to the log.
    const auto* pageFileError = dynamic_cast<const TPageFileError*>(&error);
    WriteLogMsg(QStringLiteral("Page file not written: ") +
                QString::fromStdString(pageFileError ? pageFileError->SystemText() : std::string(error.what())));
    const std::lock_guard lock(mutex_);
    if (!writeFailed_ && pageFileError) failureReason_ = QString::fromStdString(pageFileError->Reason());
    writeFailed_ = true;
    if (writeError_.isEmpty()) {
      writeError_ = pageFileError ? QString::fromStdString(pageFileError->what())
                                  : QStringLiteral("Die Seitendatei \u201e%1\u201c kann nicht geschrieben werden.")
                                        .arg(QFile::decodeName(pending.file.c_str()));
    }
  }
}

}  // namespace quorvane
