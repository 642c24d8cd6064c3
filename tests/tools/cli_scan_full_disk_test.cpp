// quorvane-cli scan with the job folder and the target folder each on a small
// file system of its own that fills during the stack: every page the job
// acknowledged is in the document or offered by recover, and the pages it
// could not keep are named to be scanned again.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cli_process.h"
#include "libtiff_oracle.h"
#include "profiles/profile_store.h"

namespace quorvane {
namespace {

using testing::CliResult;

constexpr int kSheets = 12;
constexpr int kSheetHeight = 1600;

// Sheet i (from 0) is as wide as no other, so the document's widths tell which sheets it holds.
int SheetWidth(int sheet) { return 1600 + 32 * sheet; }

// Bytes a sheet's page file takes on tmpfs: its noise does not compress, and the
// file system counts whole 4 KiB blocks.
std::size_t PageFileBlocks(int sheet) {
  const std::size_t bytes = static_cast<std::size_t>(SheetWidth(sheet) / 8) * kSheetHeight + 4096;
  return (bytes + 4095) / 4096 * 4096;
}

// A tmpfs of `bytes` mounted on `folder` while this lives; `more` adds to its
// options ("nr_inodes=1": full before the first folder), `flags` to the mount's.
class TSmallDisk {
 public:
  TSmallDisk(const QString& folder, std::size_t bytes, const std::string& more = {}, unsigned long flags = 0)
      : folder_(QFile::encodeName(folder).toStdString()) {
    if (::geteuid() != 0) {
      skipReason_ = "mounting a small file system needs root";
      return;
    }
    const std::string options = "size=" + std::to_string(bytes) + (more.empty() ? "" : "," + more);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", flags, options.c_str()) != 0) {
      skipReason_ = std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~TSmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  const std::string& SkipReason() const { return skipReason_; }

 private:
  std::string folder_;
  std::string skipReason_;
  bool mounted_ = false;
};

class CliScanFullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("QUORVANE_HOME", home_.path().toUtf8());
    TProfileStore dm;
    dm.LoadProfiles();
    dm.MemData.Insert();
    dm.MemDataTitel.SetAsString("Post");
    dm.MemDataFileName.SetAsString("Brief");
    dm.MemDataFolder.SetAsString(home_.filePath("out"));
    dm.MemDataFarbe.SetAsInteger(1);
    dm.MemDataSaveAsTif.SetAsBoolean(true);
    dm.MemData.Post();
    dm.SaveProfiles();
  }

  // Fresh folders and a stack of noisy sheets, which no coder makes small.
  void Prepare() {
    for (const char* folder : {"stack", "out", "jobs"}) {
      QDir(home_.filePath(folder)).removeRecursively();
      QDir(home_.path()).mkpath(folder);
    }
    QFile::remove(home_.filePath("Vantel.log"));
    for (int sheet = 0; sheet < kSheets; ++sheet) {
      QFile file(home_.filePath(QString("stack/page%1.pbm").arg(sheet + 1)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QString("P4\n%1 %2\n").arg(SheetWidth(sheet)).arg(kSheetHeight).toLatin1());
      QByteArray noise(SheetWidth(sheet) / 8 * kSheetHeight, '\0');
      std::mt19937 random(sheet);
      for (char& byte : noise) byte = static_cast<char>(random());
      file.write(noise);
    }
  }

  int OfferedPages() { return testing::OfferedPages(home_.path()); }

  QString Log() const {
    QFile log(home_.filePath("Vantel.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }

  QTemporaryDir home_;
};

TEST_F(CliScanFullDiskTest, PagesAreAcknowledgedOnlyOnceTheJobFolderHoldsThem) {
  struct Case {
    const char* title;
    int jobFolderFullAt;  // the first sheet the job folder has no room for; 0: room for all
    bool targetFull;
    int exitCode;
    int documentPages;  // 0: no document
    int offeredPages;   // by recover afterwards
  };
  const Case cases[] = {
      {"job folder full at page 5, target fine", 5, false, 5, 4, 0},
      {"both full", 5, true, 1, 0, 4},
      {"job folder full at page 1", 1, false, 1, 0, 0},
      {"target full only", 0, true, 1, 0, kSheets},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Prepare();
    std::optional<TSmallDisk> jobs;
    std::optional<TSmallDisk> out;
    if (c.jobFolderFullAt > 0) {
      // Room for the job's own small files and the sheets before, not for the one at which it is full.
      std::size_t bytes = 64 * 1024 + PageFileBlocks(c.jobFolderFullAt - 1) / 2;
      for (int sheet = 0; sheet < c.jobFolderFullAt - 1; ++sheet) bytes += PageFileBlocks(sheet);
      jobs.emplace(home_.filePath("jobs"), bytes);
      if (!jobs->SkipReason().empty()) GTEST_SKIP() << jobs->SkipReason();
    }
    if (c.targetFull) {
      out.emplace(home_.filePath("out"), 64 * 1024);
      if (!out->SkipReason().empty()) GTEST_SKIP() << out->SkipReason();
    }

    const CliResult result =
        testing::RunCli(home_.path(), {"scan", "--source", "folder:" + home_.filePath("stack"), "--profile", "Post"});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
    const QString log = Log();

    // Acknowledged up to the last page the folder holds, and no further.
    const int stored = c.jobFolderFullAt > 0 ? c.jobFolderFullAt - 1 : kSheets;
    if (stored > 0) {
      EXPECT_TRUE(result.out.contains(QString("Page: %1\n").arg(stored))) << result.out.toStdString();
    }
    EXPECT_FALSE(result.out.contains(QString("Page: %1\n").arg(stored + 1))) << result.out.toStdString();

    if (c.jobFolderFullAt > 0) {
      // The page named is the one the folder did not take; the sheets after it stayed in the feeder.
      const QString named = QString::fromUtf8(
                                "Seite %1 wurde nicht gesichert (der Datentr\u00e4ger ist voll) und muss "
                                "erneut gescannt werden.")
                                .arg(c.jobFolderFullAt);
      EXPECT_TRUE(result.err.contains("quorvane-cli: " + named)) << result.err.toStdString();
      EXPECT_TRUE(log.contains(named)) << log.toStdString();
      EXPECT_TRUE(log.contains(QString("Scan cancelled after page %1\n").arg(c.jobFolderFullAt))) << log.toStdString();
    } else {
      EXPECT_FALSE(result.err.contains("nicht gesichert")) << result.err.toStdString();
    }

    const QStringList documents = QDir(home_.filePath("out")).entryList(QDir::Files);
    if (c.documentPages > 0) {
      ASSERT_EQ(documents, QStringList{"Brief.tif"});
      std::vector<int> widths;
      for (const testing::TDecodedPage& page :
           testing::DecodeFileWithLibtiff(QFile::encodeName(home_.filePath("out/Brief.tif")).toStdString()))
        widths.push_back(static_cast<int>(page.width));
      std::vector<int> expected;
      for (int sheet = 0; sheet < c.documentPages; ++sheet) expected.push_back(SheetWidth(sheet));
      EXPECT_EQ(widths, expected);
    } else {
      EXPECT_TRUE(documents.isEmpty()) << documents.join(", ").toStdString();
    }

    EXPECT_EQ(OfferedPages(), c.offeredPages);
    const QString kept = QString("Die %1 Seiten bleiben erhalten: quorvane-cli recover").arg(c.offeredPages);
    EXPECT_EQ(result.err.contains(kept), c.offeredPages > 0) << result.err.toStdString();
    EXPECT_EQ(result.err.contains("bleiben erhalten"), c.offeredPages > 0) << result.err.toStdString();
  }
}

// A job folder that cannot be made: the scan does not start, since its pages
// would live in memory only, and the folder is named with the system's reason.
TEST_F(CliScanFullDiskTest, WithoutAJobFolderNothingIsScanned) {
  enum Jobs { kFile, kNoRoom, kReadOnly };
  const struct {
    const char* title;
    Jobs jobs;
    const char* reason;
  } cases[] = {
      {"the jobs folder is a file", kFile, "ein Teil des Pfads ist kein Ordner"},
      {"the jobs folder's disk is full", kNoRoom, "der Datentr\u00e4ger ist voll"},
      {"the jobs folder's disk is read-only", kReadOnly, "der Datentr\u00e4ger ist schreibgesch\u00fctzt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Prepare();
    std::optional<TSmallDisk> jobs;
    if (c.jobs == kFile) {
      ASSERT_TRUE(QDir(home_.filePath("jobs")).removeRecursively());
      QFile file(home_.filePath("jobs"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    } else {
      jobs.emplace(home_.filePath("jobs"), 64 * 1024, c.jobs == kNoRoom ? "nr_inodes=1" : "",
                   c.jobs == kReadOnly ? MS_RDONLY : 0);
      if (!jobs->SkipReason().empty()) GTEST_SKIP() << jobs->SkipReason();
    }

    const CliResult result =
        testing::RunCli(home_.path(), {"scan", "--source", "folder:" + home_.filePath("stack"), "--profile", "Post"});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    const QString told = QString::fromUtf8("quorvane-cli: Der Ordner \u201e%1/job-").arg(home_.filePath("jobs"));
    const QString why = QString::fromUtf8("\u201c f\u00fcr die Seiten des Scans kann nicht angelegt werden: %1.\n")
                            .arg(QString::fromUtf8(c.reason));
    EXPECT_TRUE(result.err.contains(told) && result.err.contains(why)) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains("Page:")) << result.out.toStdString();
    const QString log = Log();
    EXPECT_FALSE(log.contains("New Scan Job")) << log.toStdString();
    EXPECT_TRUE(log.contains("kann nicht angelegt werden")) << log.toStdString();
    EXPECT_TRUE(QDir(home_.filePath("out")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(OfferedPages(), 0);
    if (c.jobs == kFile) QFile::remove(home_.filePath("jobs"));
  }
}

}  // namespace
}  // namespace quorvane
