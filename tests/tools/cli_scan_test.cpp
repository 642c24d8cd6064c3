// quorvane-cli scan on a temporary data folder, with an image folder as scanner.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>

#include "profiles/profile_store.h"

namespace quorvane {
namespace {

struct CliResult {
  int exitCode = -1;
  QString out;
  QString err;
};

class CliScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("QUORVANE_HOME", home_.path().toUtf8());
    QDir(home_.path()).mkpath("stack");
    QDir(home_.path()).mkpath("out");
    for (const char* name : {"page1.pbm", "page2.pbm", "page10.pbm"}) WriteSheet(name);
  }

  // Writes the profile file the way the program does at exit.
  void WriteProfile(const QString& title, const QString& pattern, bool showPrefix, const QString& folder) {
    TProfileStore dm;
    dm.LoadProfiles();
    dm.MemData.Insert();
    dm.MemDataTitel.SetAsString(title);
    dm.MemDataFileName.SetAsString(pattern);
    dm.MemDataFolder.SetAsString(folder);
    dm.MemDataShowPrefix.SetAsBoolean(showPrefix);
    dm.MemDataFarbe.SetAsInteger(1);
    dm.MemDataSaveAsTif.SetAsBoolean(true);
    dm.MemData.Post();
    dm.SaveProfiles();
  }

  void WriteSheet(const char* name) {
    QFile file(home_.filePath(QString("stack/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("P1\n16 4\n");
    for (int y = 0; y < 4; ++y) file.write(y == 2 ? "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n" : "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
  }

  CliResult Scan(QStringList args, rlim_t fileSizeLimit = RLIM_INFINITY) {
    QProcess process;
    // As on a full disk: files cannot grow past the limit.
    process.setChildProcessModifier([fileSizeLimit] {
      if (fileSizeLimit == RLIM_INFINITY) return;
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVANE_HOME", home_.path());
    env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    process.setProcessEnvironment(env);
    process.start(QUORVANE_CLI, QStringList{"scan", "--source", "folder:" + home_.filePath("stack")} + args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }

  int FileCount() {
    TProfileStore dm;
    dm.LoadProfiles();
    return dm.MemDataFileCount.AsInteger();
  }

  QString Out(const QString& name) const { return home_.filePath("out/" + name); }

  QTemporaryDir home_;
};

TEST_F(CliScanTest, SavesTheStackUnderTheProposedName) {
  WriteProfile("Post", QString::fromUtf8("Post_{Z\u00e4hler}"), false, home_.filePath("out"));
  const CliResult result = Scan({"--profile", "Post"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_TRUE(QFile::exists(Out("Post_000.tif")));
  EXPECT_TRUE(result.out.contains("Page: 3"));
  EXPECT_EQ(FileCount(), 1);  // the advanced counter was saved at the end
}

TEST_F(CliScanTest, AnswersTheDialogFromTheArguments) {
  WriteProfile("Kunden", "", true, home_.filePath("out"));
  const CliResult result = Scan({"--profile", "Kunden", "--name", "Mai", "--knr", "4711"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_TRUE(QFile::exists(Out("4711-Mai.tif")));
}

TEST_F(CliScanTest, ExitStatusTellsHowTheJobEnded) {
  WriteProfile("Post", "Brief", false, home_.filePath("out"));
  QFile(Out("Brief.tif")).open(QIODevice::WriteOnly);

  CliResult refused = Scan({"--profile", "Post"});  // exists: the dialog comes again and is cancelled
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_TRUE(refused.err.contains("Meldung: Diese Datei existiert bereits!")) << refused.err.toStdString();

  EXPECT_EQ(Scan({"--profile", "Post", "--cancel"}).exitCode, 3);
  EXPECT_EQ(Scan({"--profile", "Nirgends"}).exitCode, 1);

  WriteProfile("Weg", "Brief", false, home_.filePath("fehlt"));
  const CliResult missing = Scan({"--profile", "Weg", "--name", "Neu"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains(QString::fromUtf8("Meldung: Das Verzeichnis existiret nicht")));
}

TEST_F(CliScanTest, AStackThatBreaksOffSavesItsPagesButDoesNotPassForComplete) {
  WriteProfile("Post", "Teil", false, home_.filePath("out"));
  QFile broken(home_.filePath("stack/zz.pbm"));  // last in any order
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("P1\n16 4\n0 1");  // cut off
  broken.close();
  const CliResult result = Scan({"--profile", "Post"});
  EXPECT_EQ(result.exitCode, 4) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("Der Scan brach nach 3 Seiten ab.")) << result.err.toStdString();
  EXPECT_TRUE(QFile::exists(Out("Teil.tif")));
}

TEST_F(CliScanTest, AFailedSaveIsAFailureNotACancel) {
  WriteProfile("Post", "Voll", false, home_.filePath("out"));
  // A noisy sheet codes to far more than the limit allows.
  QFile big(home_.filePath("stack/page1.pbm"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write("P4\n2400 2400\n");
  QByteArray noise(2400 / 8 * 2400, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  big.write(noise);
  big.close();
  const CliResult result = Scan({"--profile", "Post"}, 256 * 1024);
  EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("Meldung: Das Dokument konnte nicht gespeichert werden: ")) << result.err.toStdString();
  EXPECT_FALSE(QFile::exists(Out("Voll.tif")));
}

}  // namespace
}  // namespace quorvane
