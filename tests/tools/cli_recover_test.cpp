// A scan killed mid-stack: the next run finds exactly the pages that reached
// the job folder, saves them as the job would have, and offers them only once.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "killed_scan.h"
#include "libtiff_oracle.h"
#include "profiles/profile_store.h"

namespace quorvane {
namespace {

using testing::CliResult;

class CliRecoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("QUORVANE_HOME", home_.path().toUtf8());
    QDir(home_.path()).mkpath("stack");
    QDir(home_.path()).mkpath("out");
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

  CliResult Run(const QStringList& args) { return testing::RunCli(home_.path(), args); }

  static constexpr int kSheets = 30;
  QTemporaryDir home_;
};

TEST_F(CliRecoverTest, AKilledScanOffersExactlyItsStoredPagesOnce) {
  const int stored = testing::KillScanAfterStoredPages(QUORVANE_CLI, testing::CliEnvironment(home_.path()), "Archiv", home_.filePath("stack"),
                                                      home_.filePath("jobs"), 3);
  ASSERT_GE(stored, 3) << "the scan ended before it could be killed";

  const CliResult list = Run({"recover", "--list"});
  EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
  EXPECT_TRUE(list.out.contains(QString("\tArchiv\t%1 Seiten\t").arg(stored))) << list.out.toStdString();

  const CliResult saved = Run({"recover", "-o", home_.filePath("out/Gerettet.pdf")});
  ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
  // The profile saves TIFF: the document the job would have written.
  const QString document = home_.filePath("out/Gerettet.tif");
  EXPECT_EQ(saved.out.trimmed(), document);
  const auto pages = testing::DecodeFileWithLibtiff(document.toStdString());
  ASSERT_EQ(static_cast<int>(pages.size()), stored);
  for (int i = 0; i < stored; ++i) EXPECT_EQ(static_cast<int>(pages[static_cast<std::size_t>(i)].width), 900 + i);

  EXPECT_EQ(Run({"recover", "--list"}).out, QStringLiteral("Keine ungespeicherten Seiten.\n"));
  EXPECT_TRUE(QDir(home_.filePath("jobs")).isEmpty());
  EXPECT_EQ(Run({"recover", "-o", home_.filePath("out/Nochmal.pdf")}).exitCode, 1);
}

}  // namespace
}  // namespace quorvane
