// A scan killed mid-stack, a full disk, a damaged page file, a target folder
// that went: the next run finds exactly the pages that are in no saved
// document, saves them as the job would have, and offers them only once.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <random>
#include <vector>

#include "cli_process.h"
#include "killed_scan.h"
#include "libtiff_oracle.h"
#include "profiles/profile_store.h"

namespace quorvane {
namespace {

using testing::CliResult;

// Each test's home holds one profile, "Archiv", that saves TIFF into out/, plus a stack of kSheets
// page images. Scans keep their pages under jobs/ until a document holds them.
class CliRecoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the store loads, so the profile written here is the one the tool later reads.
    qputenv("QUORVANE_HOME", home_.path().toUtf8());
    QDir(home_.path()).mkpath("stack");
    QDir(home_.path()).mkpath("out");
    // The order is load, insert, fill, post, then save the profiles.
    TProfileStore dm;
    dm.LoadProfiles();
    dm.MemData.Insert();
    dm.MemDataTitel.SetAsString("Archiv");
    dm.MemDataFileName.SetAsString("Archiv");
    dm.MemDataFolder.SetAsString(home_.filePath("out"));
    dm.MemDataFarbe.SetAsInteger(2);
    dm.MemDataSaveAsTif.SetAsBoolean(true);
    dm.MemData.Post();
    dm.SaveProfiles();
    testing::WriteSlowStack(home_.filePath("stack"), kSheets);
  }

  CliResult Run(const QStringList& args, rlim_t fileSizeLimit = RLIM_INFINITY) {
    // Without a limit the tool runs as usual.
    if (fileSizeLimit == RLIM_INFINITY) return testing::RunCli(home_.path(), args);
    // As on a full disk: files cannot grow past the limit.
    return testing::RunCli(home_.path(), args, [fileSizeLimit] {
      // Ignoring SIGXFSZ turns a write past the limit into a failed write rather than a killed
      // process, so the tool itself must report it.
      std::signal(SIGXFSZ, SIG_IGN);
      // The soft and hard limits are equal, in bytes.
      rlimit limit{fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
  }

  // Returns how many pages were stored before the kill; callers require at least minPages.
  int KillScan(int minPages) {
    return testing::KillScanAfterStoredPages(QUORVANE_CLI, testing::CliEnvironment(home_.path()), "Archiv",
                                             home_.filePath("stack"), home_.filePath("jobs"), minPages);
  }

  // The .qvp files of every job-* folder, each folder's in name order. The damage test takes index
  // n to be sheet n.
  QStringList PageFiles() const {
    QStringList files;
    const QDir root(home_.filePath("jobs"));
    for (const QString& job : root.entryList({"job-*"}, QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& page : QDir(root.filePath(job)).entryList({"*.qvp"}, QDir::Files, QDir::Name))
        files << root.filePath(job + '/' + page);
    return files;
  }

  // The document holds exactly these sheets of the stack, in this order, pixel for pixel.
  static void ExpectSheets(const QString& document, const std::vector<int>& sheets) {
    const auto pages = testing::DecodeFileWithLibtiff(document.toStdString());
    ASSERT_EQ(pages.size(), sheets.size());
    for (std::size_t n = 0; n < sheets.size(); ++n) {
      const int i = sheets[n];
      const auto& page = pages[n];
      // Sheet i is 900 + i pixels wide and 1200 high, so the width tells which sheet landed on
      // each page.
      ASSERT_EQ(static_cast<int>(page.width), 900 + i) << "page " << n;
      ASSERT_EQ(page.height, 1200u);
      // p counts bytes across all rows of the page. Byte p of sheet i must be (p * 31 + i * 7) %
      // 251: for sheet 2, byte 0 is 14 and byte 1 is 45.
      qsizetype p = 0;
      // The result is gathered into one flag, so a wrong sheet reports once instead of once per
      // byte.
      bool same = true;
      for (const auto& row : page.rows)
        for (std::size_t x = 0; x < std::size_t(page.width) * 3; ++x, ++p)
          same = same && row[x] == static_cast<std::uint8_t>((p * 31 + i * 7) % 251);
      EXPECT_TRUE(same) << "sheet " << i << " is not pixel-identical";
    }
  }

  static std::vector<int> FirstSheets(int count) {
    std::vector<int> sheets;
    for (int i = 0; i < count; ++i) sheets.push_back(i);
    return sheets;
  }

  // The stack has 30 sheets.
  static constexpr int kSheets = 30;
  QTemporaryDir home_;
};

TEST_F(CliRecoverTest, AKilledScanOffersExactlyItsStoredPagesOnce) {
  const int stored = testing::KillScanAfterStoredPages(QUORVANE_CLI, testing::CliEnvironment(home_.path()), "Archiv",
                                                       home_.filePath("stack"), home_.filePath("jobs"), 3);
  // If the scan finished before the kill, nothing is left to recover.
  ASSERT_GE(stored, 3) << "the scan ended before it could be killed";

  const CliResult list = Run({"recover", "--list"});
  EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
  // List lines are tab-separated and name the profile and the page count.
  EXPECT_TRUE(list.out.contains(QString("\tArchiv\t%1 Seiten\t").arg(stored))) << list.out.toStdString();

  // -o names a .pdf, but the profile saves TIFF, so the document gets the .tif name, and that name
  // is printed.
  const CliResult saved = Run({"recover", "-o", home_.filePath("out/Gerettet.pdf")});
  ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
  // The profile saves TIFF: the document the job would have written.
  const QString document = home_.filePath("out/Gerettet.tif");
  EXPECT_EQ(saved.out.trimmed(), document);
  const auto pages = testing::DecodeFileWithLibtiff(document.toStdString());
  ASSERT_EQ(static_cast<int>(pages.size()), stored);
  // Widths 900, 901, … show the pages are in scan order.
  for (int i = 0; i < stored; ++i) EXPECT_EQ(static_cast<int>(pages[static_cast<std::size_t>(i)].width), 900 + i);

  // Once saved, the pages are no longer listed, their job folders are gone, and a second recover
  // fails with exit 1.
  EXPECT_EQ(Run({"recover", "--list"}).out, QStringLiteral("Keine ungespeicherten Seiten.\n"));
  EXPECT_TRUE(QDir(home_.filePath("jobs")).isEmpty());
  EXPECT_EQ(Run({"recover", "-o", home_.filePath("out/Nochmal.pdf")}).exitCode, 1);
}

// Saving elsewhere changes the settings of this one recovery, never the
// profile: its file keeps its bytes, and a running window keeps the folder.
TEST_F(CliRecoverTest, RecoveringElsewhereLeavesTheProfileFileAlone) {
  const int stored = KillScan(3);
  ASSERT_GE(stored, 3) << "the scan ended before it could be killed";
  // Edited since the scan: the pages are still saved as they were scanned (TIFF).
  {
    // The block ends this store before the tool runs.
    TProfileStore dm;
    dm.LoadProfiles();
    dm.MemData.Edit();
    dm.MemDataSaveAsTif.SetAsBoolean(false);
    dm.MemData.Post();
    dm.SaveProfiles();
  }
  QFile profiles(home_.filePath("Vantel.dat"));
  ASSERT_TRUE(profiles.open(QIODevice::ReadOnly));
  const QByteArray before = profiles.readAll();
  profiles.close();

  QLockFile window(home_.filePath("Vantel.lock"));
  ASSERT_TRUE(window.tryLock(0));
  // While the window's lock is held, recover exits 4.
  const CliResult busy = Run({"recover", "-o", home_.filePath("elsewhere/Gerettet.pdf")});
  EXPECT_EQ(busy.exitCode, 4) << busy.err.toStdString();
  window.unlock();

  QDir(home_.path()).mkpath("elsewhere");
  const CliResult saved = Run({"recover", "-o", home_.filePath("elsewhere/Gerettet.pdf")});
  ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
  // The document is still TIFF although the profile now says otherwise.
  ExpectSheets(home_.filePath("elsewhere/Gerettet.tif"), FirstSheets(stored));
  ASSERT_TRUE(profiles.open(QIODevice::ReadOnly));
  // The profile file keeps its bytes after the recovery.
  EXPECT_EQ(profiles.readAll(), before);
}

TEST_F(CliRecoverTest, ARecoveredJobWhoseSaveFailsIsKeptForAnotherTry) {
  const int stored = KillScan(12);
  ASSERT_GE(stored, 12) << "the scan ended before it could be killed";
  // A 512 KiB limit makes writing the document fail. The tool exits 1 and says the pages stay and
  // how to recover them.
  const CliResult full = Run({"recover", "-o", home_.filePath("out/Voll.pdf")}, 512 * 1024);
  EXPECT_EQ(full.exitCode, 1) << full.err.toStdString();
  EXPECT_TRUE(full.err.contains(QString("Die %1 Seiten bleiben erhalten: quorvane-cli recover").arg(stored)))
      << full.err.toStdString();
  // The job is still listed with the same page count.
  EXPECT_TRUE(Run({"recover", "--list"}).out.contains(QString("\t%1 Seiten\t").arg(stored)));

  const CliResult saved = Run({"recover", "-o", home_.filePath("out/Gerettet.pdf")});
  ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
  ExpectSheets(home_.filePath("out/Gerettet.tif"), FirstSheets(stored));
}

// Whatever breaks, recover offers exactly the pages that are in no saved
// document, in order, pixel for pixel, and never twice.
TEST_F(CliRecoverTest, AfterAnyFaultRecoverOffersExactlyTheUnsavedPages) {
  // kFaults is the number of faults and serves as the modulus.
  enum Fault { kKill, kFullDisk, kDamagedPage, kRemovedTarget, kTermWhileSaving, kFaults };
  for (unsigned seed = 1; seed <= 7; ++seed) {
    std::mt19937 random(seed);
    // Seeds 1 to 5 take the faults in enum order (seed - 1); seeds 6 and 7 draw one from the
    // seeded generator, so every run repeats the same rounds.
    const Fault fault = static_cast<Fault>(seed <= kFaults ? seed - 1 : random() % kFaults);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ", fault " << fault);
    // Each round starts with no job folders and an empty out/.
    QDir(home_.filePath("jobs")).removeRecursively();
    QDir(home_.filePath("out")).removeRecursively();
    QDir(home_.path()).mkpath("out");

    std::vector<int> expected;
    // Recover is expected to exit 0, unless a page is damaged.
    int exitCode = 0;
    if (fault == kKill || fault == kDamagedPage) {
      // The kill comes after 12 to 17 stored pages (12 + 0…5).
      const int stored = KillScan(12 + static_cast<int>(random() % 6));
      ASSERT_GE(stored, 12) << "the scan ended before it could be killed";
      expected = FirstSheets(stored);
      if (fault == kDamagedPage) {
        const int damaged = static_cast<int>(random() % stored);
        QFile page(PageFiles()[damaged]);
        // how 0 cuts the page file to 20 bytes, 1 cuts it to 2000, and 2 overwrites four bytes in
        // the middle.
        const int how = static_cast<int>(random() % 3);
        if (how == 2) {
          // Four bytes overwritten in the middle of the pixels.
          ASSERT_TRUE(page.open(QIODevice::ReadWrite));
          page.seek(page.size() / 2);
          page.write("\xde\xad\xbe\xef", 4);
          page.close();
        } else {
          ASSERT_TRUE(page.resize(how == 0 ? 20 : 2000));
        }
        // The damaged sheet leaves the expected list; recover saves the rest and exits 5.
        expected.erase(expected.begin() + damaged);
        exitCode = 5;
      }
    } else if (fault == kFullDisk) {
      // The whole stack scans under a 512 KiB limit. The save fails with exit 1 and all 30 pages
      // stay in the job.
      const CliResult scan =
          Run({"scan", "--profile", "Archiv", "--source", "folder:" + home_.filePath("stack")}, 512 * 1024);
      ASSERT_EQ(scan.exitCode, 1) << scan.err.toStdString();
      expected = FirstSheets(kSheets);
    } else if (fault == kTermWhileSaving) {
      QProcess scan;
      scan.setProcessEnvironment(testing::CliEnvironment(home_.path()));
      scan.start(QUORVANE_CLI, {"scan", "--profile", "Archiv", "--source", "folder:" + home_.filePath("stack")});
      ASSERT_TRUE(scan.waitForStarted());
      // The document's first bytes: the save has begun and is far from done.
      const QDir out(home_.filePath("out"));
      // Polls every millisecond until a file, hidden ones included, appears in out/ or the scan
      // ends.
      while (out.entryList(QDir::Files | QDir::Hidden).isEmpty() && scan.state() == QProcess::Running)
        QThread::msleep(1);
      ::kill(static_cast<pid_t>(scan.processId()), SIGTERM);
      scan.waitForFinished(60000);
      // CrashExit shows the signal ended the tool. A normal exit means the save finished first and
      // the round proves nothing.
      ASSERT_EQ(scan.exitStatus(), QProcess::CrashExit) << "the save ended before the signal";
      expected = FirstSheets(kSheets);
    } else {
      QProcess scan;
      scan.setProcessEnvironment(testing::CliEnvironment(home_.path()));
      scan.start(QUORVANE_CLI, {"scan", "--profile", "Archiv", "--source", "folder:" + home_.filePath("stack")});
      ASSERT_TRUE(scan.waitForStarted());
      while (PageFiles().size() < 2 && scan.state() == QProcess::Running) QThread::msleep(2);
      QDir(home_.filePath("out")).removeRecursively();
      scan.waitForFinished(120000);
      ASSERT_EQ(scan.exitCode(), 1) << scan.readAllStandardError().toStdString();
      QDir(home_.path()).mkpath("out");
      expected = FirstSheets(kSheets);
    }

    const CliResult saved = Run({"recover", "-o", home_.filePath("out/Gerettet.pdf")});
    EXPECT_EQ(saved.exitCode, exitCode) << saved.err.toStdString();
    ExpectSheets(home_.filePath("out/Gerettet.tif"), expected);
    // Every round ends with nothing left to list and a second recover that fails with exit 1.
    EXPECT_EQ(Run({"recover", "--list"}).out, QStringLiteral("Keine ungespeicherten Seiten.\n")) << "offered twice";
    EXPECT_EQ(Run({"recover", "-o", home_.filePath("out/Nochmal.pdf")}).exitCode, 1);
  }
}

}  // namespace
}  // namespace quorvane
