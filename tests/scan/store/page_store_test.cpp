// The job folder: pages on disk as they arrive, read back as they were,
// and a folder left by a dead process found and offered exactly once.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <functional>
#include <random>
#include <vector>

#include "scan/pages/page_list.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"
#include "support/file_size_limit.h"

namespace quorvane {
namespace {

TPage NumberedPage(int number) {
  TPage page;
  page.Bitmap = TPageBitmap(200 + number, 50, pf24RGB);
  for (int y = 0; y < 50; ++y) std::memset(page.Bitmap.Row(y), number * 17 + y, page.Bitmap.UsedRowBytes());
  page.Params.BitsPerSample = 8;
  page.Params.SamplesPerPixel = 3;
  page.Params.DpiX = page.Params.DpiY = 100 + number;
  return page;
}

bool SamePixels(const TPageBitmap& a, const TPageBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.Row(y), b.Row(y), a.UsedRowBytes()) != 0) return false;
  return true;
}

TJobInfo Info(const QString& title) { return {7, title, QDateTime(QDate(2026, 12, 1), QTime(9, 30)), {}}; }

QStringList PageFiles(const QString& folder) { return QDir(folder).entryList({"*.qvp"}, QDir::Files, QDir::Name); }

class PageStoreTest : public ::testing::Test {
 protected:
  PageStoreTest() { qputenv("QUORVANE_HOME", home_.path().toUtf8()); }
  QString Root() const { return home_.filePath("jobs"); }
  // A job folder holding `count` numbered pages, written.
  QString FolderOfNumberedPages(int count) const {
    TPageStore store(Root(), Info("Rechnungen"));
    TPageList list;
    list.AttachStore(&store);
    for (int i = 0; i < count; ++i) list.AddPage(NumberedPage(i));
    store.Flush();
    return store.Folder();
  }
  QTemporaryDir home_;
};

TEST_F(PageStoreTest, PagesGoToDiskAndComeBackAsTheyWere) {
  TPageStore store(Root(), Info("Rechnungen"));
  TPageList list;
  list.AttachStore(&store);
  for (int i = 0; i < 6; ++i) list.AddPage(NumberedPage(i));
  store.Flush();

  EXPECT_EQ(PageFiles(store.Folder()).size(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(list.StoredPage(i)->IsOnDisk());
    TBorrowedImage image = list.BorrowImage(i);
    EXPECT_TRUE(SamePixels(image.Image(), NumberedPage(i).Bitmap)) << i;
    EXPECT_EQ(list.Params(i).DpiX, 100 + i);
  }
  list.DeletePage(1);  // a blank page, say: its file goes
  EXPECT_EQ(PageFiles(store.Folder()).size(), 5);

  store.RemoveFolder();
  EXPECT_FALSE(QFileInfo::exists(store.Folder()));
}

TEST_F(PageStoreTest, AFolderLeftBehindIsOfferedWithItsPagesInOrder) {
  QString folder;
  {
    TPageStore store(Root(), Info(QString::fromUtf8("Eingangspost \u00c4rzte")));
    folder = store.Folder();
    for (int i = 0; i < 3; ++i) store.Add(NumberedPage(i));
    store.Flush();
    // While the job runs, nobody else takes its folder.
    EXPECT_TRUE(FindUnsavedJobs(Root()).empty());
    EXPECT_THROW(TPageStore{folder}, TJobFolderInUse);
  }  // the process "ends" without removing its folder

  const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(Root());
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Folder, folder);
  EXPECT_EQ(jobs[0].PageCount, 3);
  EXPECT_EQ(jobs[0].Info.ProfileId, 7);
  EXPECT_EQ(jobs[0].Info.Title, QString::fromUtf8("Eingangspost \u00c4rzte"));
  EXPECT_EQ(jobs[0].Info.Started, Info("").Started);

  TPageStore adopted(folder);
  ASSERT_EQ(adopted.Pages().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SamePixels(*adopted.Pages()[i]->Pixels(), NumberedPage(i).Bitmap)) << i;
  adopted.RemoveFolder();
  EXPECT_TRUE(FindUnsavedJobs(Root()).empty());
}

// A crash while the lock was being written leaves it empty: for a minute the
// job may still be starting, after that its pages are offered.
TEST_F(PageStoreTest, AnUnreadableLockHoldsItsFolderForAMinuteOnly) {
  QString folder;
  {
    TPageStore store(Root(), Info("Halb"));
    folder = store.Folder();
    store.Add(NumberedPage(1));
    store.Flush();
  }
  const QString lock = QDir(folder).filePath("lock");
  QFile empty(lock);
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  EXPECT_TRUE(FindUnsavedJobs(Root()).empty());
  const timespec then{std::time(nullptr) - 2 * kUnreadableLockStaleSeconds, 0};
  const timespec times[2] = {then, then};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), times, 0), 0);
  const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(Root());
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Folder, folder);
  EXPECT_EQ(jobs[0].PageCount, 1);
}

// Looking for unsaved jobs changes nothing: a damaged page does not take the
// job's other pages with it, and what cannot be read at all stays where it is.
TEST_F(PageStoreTest, LookingForUnsavedJobsNamesDamageAndChangesNothing) {
  QString damaged, foreign, empty;
  {
    TPageStore store(Root(), Info("A"));
    for (int i = 0; i < 12; ++i) store.Add(NumberedPage(i % 10));
    store.Flush();
    damaged = store.Folder();
  }
  const QString brokenPage = QDir(damaged).filePath(PageFiles(damaged)[4]);
  QFile page(brokenPage);
  ASSERT_TRUE(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
  page.write("garbage");
  page.close();
  foreign = QDir(Root()).filePath("job-foreign");
  QDir().mkpath(foreign);  // no job description
  TJobInfo later = Info("B");
  later.Started = later.Started.addSecs(1);  // a folder name of its own
  { empty = TPageStore(Root(), later).Folder(); }

  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(Root());
    ASSERT_EQ(jobs.size(), 2u);
    const auto& found = jobs[0].Folder == damaged ? jobs[0] : jobs[1];
    const auto& none = jobs[0].Folder == damaged ? jobs[1] : jobs[0];
    EXPECT_EQ(found.PageCount, 11);
    EXPECT_EQ(found.DamagedFiles, QStringList{brokenPage});
    EXPECT_EQ(none.Folder, empty);
    EXPECT_EQ(none.PageCount, 0);
  }
  EXPECT_EQ(PageFiles(damaged).size(), 12);
  EXPECT_TRUE(QFileInfo(foreign).isDir());
  EXPECT_TRUE(QFileInfo(empty).isDir());
}

// A link where a job folder or a page file should be is never followed: the
// files it points at stay, and so does the link.
TEST_F(PageStoreTest, RemovingAFolderNeverFollowsALink) {
  QTemporaryDir elsewhere;
  QFile precious(elsewhere.filePath("Steuer.pdf"));
  ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
  precious.write("%PDF");
  precious.close();
  QDir().mkpath(Root());
  ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(Root()).filePath("job-link")));
  QFile(QDir(elsewhere.path()).filePath("job.ini")).open(QIODevice::WriteOnly);
  EXPECT_THROW(TPageStore{QDir(Root()).filePath("job-link")}, std::runtime_error);
  EXPECT_TRUE(FindUnsavedJobs(Root()).empty());

  TPageStore store(Root(), Info("C"));
  store.Add(NumberedPage(1));
  store.Flush();
  ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(store.Folder()).filePath("inside")));
  store.RemoveFolder();
  EXPECT_TRUE(QFileInfo::exists(precious.fileName()));
  EXPECT_FALSE(QFileInfo::exists(store.Folder())) << "renamed out of the jobs namespace first";
  EXPECT_TRUE(FindUnsavedJobs(Root()).empty());
}

TEST_F(PageStoreTest, TheWriterKeepsPaceAndDropsDiscardedPages) {
  TPageStore store(Root(), Info("C"));
  std::vector<std::shared_ptr<TStoredPage>> pages;
  for (int i = 0; i < 20; ++i) pages.push_back(store.Add(NumberedPage(i % 10)));
  for (int i = 0; i < 20; i += 2) store.Discard(pages[static_cast<std::size_t>(i)]);
  store.Flush();
  EXPECT_EQ(PageFiles(store.Folder()).size(), 10);
  for (int i = 1; i < 20; i += 2) EXPECT_TRUE(pages[static_cast<std::size_t>(i)]->IsOnDisk()) << i;
  EXPECT_TRUE(store.TakeWriteError().isEmpty());
  store.RemoveFolder();
}

// A kill during RemoveFolder leaves a folder out of the jobs namespace: never
// offered, and gone at the next look.
TEST_F(PageStoreTest, ARemovalAKillInterruptedIsFinishedLater) {
  QString folder;
  {
    TPageStore store(Root(), Info("E"));
    for (int i = 0; i < 12; ++i) store.Add(NumberedPage(i % 10));
    store.Flush();
    folder = store.Folder();
  }
  const QString removing = QDir(Root()).filePath("." + QFileInfo(folder).fileName() + ".removing");
  ASSERT_TRUE(QDir().rename(folder, removing));
  QFile::remove(QDir(removing).filePath(PageFiles(removing).first()));  // the kill came half-way
  EXPECT_TRUE(FindUnsavedJobs(Root()).empty());
  FinishInterruptedRemovals(Root());
  EXPECT_FALSE(QFileInfo::exists(removing));
  EXPECT_TRUE(QDir(Root()).isEmpty());
}

// A page too big for the disk: it and every page after it stay in memory,
// so the folder holds the first pages of the stack and no gap.
TEST_F(PageStoreTest, AfterAFailedWriteTheFolderHoldsOnlyTheFirstPages) {
  TPageStore store(Root(), Info("D"));
  std::vector<std::shared_ptr<TStoredPage>> pages;
  for (int i = 0; i < 3; ++i) pages.push_back(store.Add(NumberedPage(i)));
  store.Flush();
  {
    testing::FileSizeLimit full(64 * 1024);
    TPage big;
    big.Bitmap = TPageBitmap(1500, 1500, pf24RGB);
    std::mt19937 noise(7);  // nothing for the compressor to find
    for (int y = 0; y < 1500; ++y)
      for (std::size_t x = 0; x < big.Bitmap.UsedRowBytes(); ++x)
        big.Bitmap.Row(y)[x] = static_cast<std::uint8_t>(noise());
    pages.push_back(store.Add(std::move(big)));
    store.Flush();
  }
  for (int i = 3; i < 12; ++i) pages.push_back(store.Add(NumberedPage(i % 10)));
  store.Flush();

  EXPECT_TRUE(store.WriteFailed());
  EXPECT_FALSE(store.TakeWriteError().isEmpty());
  EXPECT_EQ(PageFiles(store.Folder()).size(), 3);
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i]->IsOnDisk(), i < 3) << i;
  EXPECT_TRUE(SamePixels(*pages.back()->Pixels(), NumberedPage(1).Bitmap));  // still in memory, whole
  store.RemoveFolder();
}

TEST_F(PageStoreTest, JobFoldersLiveBelowTheDataFolderOrTheCache) {
  EXPECT_EQ(JobFoldersRoot(), Root());
  qunsetenv("QUORVANE_HOME");
  qputenv("XDG_CACHE_HOME", "/var/cache/someone");
  EXPECT_EQ(JobFoldersRoot(), "/var/cache/someone/Quorvane/jobs");
  qputenv("QUORVANE_HOME", home_.path().toUtf8());
}

TEST_F(PageStoreTest, ACrashAfterAReviewLeavesTheReviewedPagesInTheReviewedOrder) {
  QString folder;
  {
    TPageStore store(Root(), Info("Rechnungen"));
    TPageList list;
    list.AttachStore(&store);
    for (int i = 0; i < 4; ++i) list.AddPage(NumberedPage(i));
    store.Flush();
    list.MovePage(3, 0);     // 3 0 1 2
    list.TurnPage(1, true);  // 3 0' 1 2
    list.DeletePage(2);      // 3 0' 2
    store.Flush();
    folder = store.Folder();
    // The program dies here: the store goes without removing its folder.
  }
  const TPageStore adopted(folder);
  ASSERT_EQ(adopted.Pages().size(), 3u);
  EXPECT_TRUE(SamePixels(*adopted.Pages()[0]->Pixels(), NumberedPage(3).Bitmap));
  const TPage turned = NumberedPage(0);
  EXPECT_EQ(adopted.Pages()[1]->Width(), turned.Bitmap.Height());
  EXPECT_EQ(adopted.Pages()[1]->Height(), turned.Bitmap.Width());
  EXPECT_TRUE(SamePixels(*adopted.Pages()[2]->Pixels(), NumberedPage(2).Bitmap));
  EXPECT_EQ(PageFiles(folder).size(), 3);
}

// The widths of an adopted folder's pages, which tell the pages apart.
std::vector<int> AdoptedWidths(const QString& folder) {
  const TPageStore adopted(folder);
  std::vector<int> widths;
  for (const auto& page : adopted.Pages()) widths.push_back(page->Width());
  return widths;
}

// Runs `review` on the job folder's pages in a child process, which is
// killed at a seeded random moment once it has started.
void KillDuringAReview(const QString& folder, std::mt19937& random, const std::function<void(TPageList&)>& review) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    TPageStore store(folder);
    TPageList list;
    list.AttachStore(&store);
    for (const auto& page : store.Pages()) list.AddStoredPage(page);
    if (::write(ready[1], "r", 1) != 1) ::_exit(1);
    review(list);
    for (;;) ::pause();
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ::usleep(static_cast<useconds_t>(random() % 20000));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// A review moves pages back and forth until it is killed at a seeded random
// moment: the folder then holds the old order or the new one, never a mix.
TEST_F(PageStoreTest, AKillDuringAReviewMoveLeavesOneOrderOrTheOther) {
  constexpr int kPages = 8;
  const QString folder = FolderOfNumberedPages(kPages);
  std::vector<int> scanned;
  for (int i = 0; i < kPages; ++i) scanned.push_back(NumberedPage(i).Bitmap.Width());
  std::mt19937 random(26);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::vector<int> before = AdoptedWidths(folder);
    ASSERT_TRUE(std::is_permutation(before.begin(), before.end(), scanned.begin()));
    const int from = static_cast<int>(random() % kPages);
    const int to = static_cast<int>((from + 1 + random() % (kPages - 1)) % kPages);
    std::vector<int> after = before;
    const int moved = after[static_cast<std::size_t>(from)];
    after.erase(after.begin() + from);
    after.insert(after.begin() + to, moved);
    // Moves the page there and back for as long as it lives.
    KillDuringAReview(folder, random, [&](TPageList& list) {
      for (;;) {
        list.MovePage(from, to);
        list.MovePage(to, from);
      }
    });
    const std::vector<int> found = AdoptedWidths(folder);
    EXPECT_TRUE(found == before || found == after) << "a mix of two orders";
  }
}

// A review turns a page over and over, or deletes one, until it is killed at
// a seeded random moment: each page is then whole, turned or not, and a
// deleted page is gone or still there, never another page with it.
TEST_F(PageStoreTest, AKillDuringAReviewTurnOrDeleteLeavesEveryPageWholeOrGone) {
  constexpr int kPages = 6;
  std::mt19937 random(27);
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    const bool turning = round % 2 == 0;
    const QString folder = FolderOfNumberedPages(kPages);
    const std::vector<int> before = AdoptedWidths(folder);
    const int page = static_cast<int>(random() % kPages);
    KillDuringAReview(folder, random, [&](TPageList& list) {
      if (!turning) {
        list.DeletePage(page);
        return;
      }
      for (;;) list.TurnPage(page, true);
    });

    const TPageStore adopted(folder);
    std::vector<int> found;
    for (const auto& stored : adopted.Pages()) {
      EXPECT_NO_THROW(stored->Pixels()) << "a page file cut short";
      found.push_back(stored->Width());
    }
    std::vector<int> deleted = before;
    deleted.erase(deleted.begin() + page);
    std::vector<int> turned = before;
    turned[static_cast<std::size_t>(page)] = 50;  // a quarter turn: the height becomes the width
    if (turning)
      EXPECT_TRUE(found == before || found == turned) << "page " << page << " neither as it was nor turned";
    else
      EXPECT_TRUE(found == before || found == deleted) << "more than the one page changed";
  }
}

// Pages made upright as they arrive replace the scanned ones, whether the
// writer has reached them yet or not: one file each, in scan order.
TEST_F(PageStoreTest, AReplacedPageTakesItsPlaceOnDiskWhetherWrittenYetOrNot) {
  for (const bool writtenFirst : {false, true}) {
    SCOPED_TRACE(writtenFirst ? "written first" : "still queued");
    QString folder;
    {
      TPageStore store(Root(), Info("Rechnungen"));
      TPageList list;
      list.AttachStore(&store);
      for (int i = 0; i < 3; ++i) list.AddPage(NumberedPage(i));
      if (writtenFirst) store.Flush();
      list.ReplacePage(1, NumberedPage(7));
      list.ReplacePage(1, NumberedPage(8));  // straightened after it was turned
      store.Flush();
      folder = store.Folder();
    }
    const TPageStore adopted(folder);
    ASSERT_EQ(adopted.Pages().size(), 3u);
    for (const auto& [index, number] : {std::pair{0, 0}, {1, 8}, {2, 2}})
      EXPECT_TRUE(SamePixels(*adopted.Pages()[index]->Pixels(), NumberedPage(number).Bitmap)) << index;
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter(".part").size(), 0);
  }
}

// A page turned after it was written and then deleted (or saved in a
// document of its own) before its turned copy reached the disk: neither the
// page nor its turned copy is offered again.
TEST_F(PageStoreTest, AReplacedPageDeletedBeforeItsCopyIsWrittenLeavesNoFile) {
  QString folder;
  {
    TPageStore store(Root(), Info("Rechnungen"));
    TPageList list;
    list.AttachStore(&store);
    for (int i = 0; i < 3; ++i) list.AddPage(NumberedPage(i));
    store.Flush();
    // A large page keeps the writer busy, so the turned copy waits in the queue.
    TPage large;
    large.Bitmap = TPageBitmap(2480, 3508, pf24RGB);
    for (int y = 0; y < large.Bitmap.Height(); ++y)
      for (std::size_t x = 0; x < large.Bitmap.UsedRowBytes(); ++x)
        large.Bitmap.Row(y)[x] = static_cast<uint8_t>(x * y);
    list.AddPage(std::move(large));
    list.ReplacePage(1, NumberedPage(7));
    list.DeletePage(1);
    store.Flush();
    folder = store.Folder();
  }
  const TPageStore adopted(folder);
  ASSERT_EQ(adopted.Pages().size(), 3u);
  EXPECT_TRUE(SamePixels(*adopted.Pages()[0]->Pixels(), NumberedPage(0).Bitmap));
  EXPECT_TRUE(SamePixels(*adopted.Pages()[1]->Pixels(), NumberedPage(2).Bitmap));
  EXPECT_EQ(adopted.Pages()[2]->Width(), 2480);
}

}  // namespace
}  // namespace quorvane
