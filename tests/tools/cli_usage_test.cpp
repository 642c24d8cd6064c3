// quorvane-cli's answers to calls that ask for help or go wrong.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "cli_process.h"
#include "profiles/profile_store.h"

namespace quorvane {
namespace {

using testing::CliResult;

class CliUsageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("QUORVANE_HOME", home_.path().toUtf8());
  }

  CliResult Run(const QStringList& args) { return testing::RunCli(home_.path(), args); }

  QString Path(const QString& name) const { return home_.filePath(name); }

  QTemporaryDir home_;
};

TEST_F(CliUsageTest, HelpExplainsEveryCommandOnStdout) {
  for (const char* help : {"--help", "-h"}) {
    const CliResult result = Run({help});
    EXPECT_EQ(result.exitCode, 0) << help;
    EXPECT_TRUE(result.err.isEmpty()) << help;
    for (const char* part : {"profiles [--json]", "scanners", "scan --profile", "save ", "--overwrite", "folder:ORDNER",
                             "test:0", "Exit-Status", "64"}) {
      EXPECT_TRUE(result.out.contains(QString::fromUtf8(part))) << help << " lacks " << part;
    }
  }
}

TEST_F(CliUsageTest, VersionIsPrinted) {
  const CliResult result = Run({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.out.startsWith("quorvane-cli 3.")) << result.out.toStdString();
}

TEST_F(CliUsageTest, UnknownCommandOrOptionIsNamed) {
  struct Case {
    QStringList args;
    QString named;
  };
  for (const Case& c : {Case{{"scannen"}, "\"scannen\""}, Case{{"--hilfe"}, "\"--hilfe\""},
                        Case{{"save", "--schnell", "-o", "x.pdf", "a.pbm"}, "--schnell"}, Case{{}, "Befehl"}}) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 64) << c.args.join(' ').toStdString();
    EXPECT_TRUE(result.err.contains(c.named)) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
  }
}

TEST_F(CliUsageTest, UnknownProfileTitleListsTheExistingOnes) {
  {
    TProfileStore dm;
    dm.LoadProfiles();
    for (const char* title : {"Post", "Rechnungen"}) {
      dm.MemData.Insert();
      dm.MemDataTitel.SetAsString(QString::fromUtf8(title));
      dm.MemData.Post();
    }
    dm.SaveProfiles();
  }
  const CliResult result = Run({"scan", "--profile", "Nirgends", "--source", "folder:" + Path("leer")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.err.contains("\"Nirgends\""));
  EXPECT_TRUE(result.err.contains("Vorhandene Profile: \"Post\", \"Rechnungen\"")) << result.err.toStdString();
}

TEST_F(CliUsageTest, SaveRefusesAnExistingTargetUnlessToldToOverwrite) {
  QFile sheet(Path("sheet.pbm"));
  ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
  sheet.write("P1\n8 2\n0 1 0 1 0 1 0 1\n1 0 1 0 1 0 1 0\n");
  sheet.close();
  QFile existing(Path("Brief.tif"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("alt");
  existing.close();

  // With --tiff the check is on the ".tif" the save would write.
  const CliResult refused = Run({"save", "--tiff", "-o", Path("Brief.pdf"), Path("sheet.pbm")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("existiert bereits")) << refused.err.toStdString();
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), QByteArray("alt"));
  existing.close();

  const CliResult replaced = Run({"save", "--tiff", "--overwrite", "-o", Path("Brief.pdf"), Path("sheet.pbm")});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_TRUE(existing.readAll().startsWith("II*"));
}

}  // namespace
}  // namespace quorvane
