#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "scan/store/stored_page.h"
#include "shell/lock_file.h"

namespace quorvane {

// A job folder that a running process holds.
struct TJobFolderInUse : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a job folder says of its job, so that its pages can be offered again.
struct TJobInfo {
  int ProfileId = 0;
  QString Title;
  QDateTime Started;
  // The job's settings as text, kept in the folder so that a recovery saves
  // as the job would have; empty when an older version made the folder.
  QByteArray Settings;
};

// The pages of one job in a job folder of their own, so that memory holds
// only the pages in flight and a crash loses nothing scanned. Pages are
// compressed and written by a thread beside acquisition; Add() waits only
// when several pages are still waiting to be written. A page that cannot be
// written stays in memory (the error is kept for the job to report), and so
// do all later ones: the folder holds the first pages of the stack, no gap.
// The folder is locked while this lives; the job that holds it decides
// whether RemoveFolder() or SetAside() ends it, or whether it stays.
class TPageStore {
 public:
  // A new job folder below root. Throws std::runtime_error naming the folder
  // (with the system's reason when it cannot be made); a folder it made is then gone again.
  TPageStore(const QString& root, const TJobInfo& info);
  // Takes over the folder of a job whose process ended: its pages are
  // Pages(), page files whose header cannot be read are DamagedFiles().
  // Throws TJobFolderInUse when its process still runs, and
  // std::runtime_error when it holds no job or is a symbolic link.
  explicit TPageStore(const QString& folder);
  ~TPageStore();
  TPageStore(const TPageStore&) = delete;
  TPageStore& operator=(const TPageStore&) = delete;

  const QString& Folder() const { return folder_; }
  const TJobInfo& Info() const { return info_; }

  std::shared_ptr<TStoredPage> Add(TPage page);
  // `page` takes the place of `old` (turned or straightened): its file gets
  // old's name, so the order stays, and a crash leaves one of the two whole.
  std::shared_ptr<TStoredPage> Replace(const std::shared_ptr<TStoredPage>& old, TPage page);
  // The page left the job: its file goes (or is never written).
  void Discard(const std::shared_ptr<TStoredPage>& page);
  // Pages found in an adopted folder, in scan order.
  const std::vector<std::shared_ptr<TStoredPage>>& Pages() const { return adopted_; }
  // Page files of an adopted folder that cannot be read, in scan order.
  const QStringList& DamagedFiles() const { return damaged_; }
  // An adopted page turned out unreadable: it is named among DamagedFiles().
  void MarkDamaged(const std::shared_ptr<TStoredPage>& page);
  // Page files in the folder now, readable or not.
  int PageFileCount() const;
  // Waits until every page added so far is on disk (or failed).
  void Flush();
  // A recovery finds the page files in the order of `pages` (the job's pages
  // after a review): the order is one file, replaced whole, so a crash
  // meanwhile leaves the old order or the new one.
  void Reorder(const std::vector<std::shared_ptr<TStoredPage>>& pages);
  // The first write error since the last call, empty when none.
  QString TakeWriteError();
  // A page could not be written: pages from then on stay in memory only.
  bool WriteFailed() const { return writeFailed_; }
  // Why that page was not written, in German words ("der Datenträger ist
  // voll"); empty when the system gave no reason. Read it after Flush().
  QString FailureReason() const;
  // The job ended: the folder and every page file go. It leaves the jobs
  // folder's names first, so that an end half-way never offers pages again;
  // a symbolic link inside is left alone and logged, never followed.
  void RemoveFolder();
  // Keeps the folder, not to be offered again: renamed with ".damaged"
  // appended.
  void SetAside();

  static constexpr int kMaxPagesInFlight = 3;

 private:
  struct TPending {
    std::shared_ptr<TStoredPage> page;
    std::string file;
    bool replaces = false;  // the file already holds the page this one replaces
  };
  // The new folder's lock and job files.
  void Initialise();
  void StartWriter();
  void WriterLoop();
  void WriteOne(const TPending& pending);
  // Waits for the writer and lets go of the folder's lock and pages.
  void Release();

  QString folder_;
  TJobInfo info_;
  std::unique_ptr<TLockFile> lock_;
  std::vector<std::shared_ptr<TStoredPage>> adopted_;
  QStringList damaged_;
  quint64 nextNumber_ = 1;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TPending> queue_;
  bool writing_ = false;
  bool stopping_ = false;
  QString writeError_;
  QString failureReason_;
  std::atomic<bool> writeFailed_ = false;
  std::thread writer_;
};

// Ends the removals a kill interrupted: folders below root that RemoveFolder()
// had already renamed out of the jobs namespace go as it would have removed them.
void FinishInterruptedRemovals(const QString& root);

}  // namespace quorvane
