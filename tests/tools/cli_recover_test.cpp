// A scan killed mid-stack: the next run finds exactly the pages that reached
// the job folder, saves them as the job would have, and offers them only once.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include "libtiff_oracle.h"
#include "profiles/profile_store.h"

namespace quorvane {
namespace {

struct CliResult {
  int exitCode = -1;
  QString out;
  QString err;
};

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
    // Colour sheets told apart by their width; big enough that the stack takes a while.
    for (int i = 0; i < kSheets; ++i) {
      QFile file(home_.filePath(QString("stack/sheet%1.ppm").arg(i + 10)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      const int width = 900 + i;
      file.write(QString("P6\n%1 1200\n255\n").arg(width).toLatin1());
      QByteArray pixels(width * 1200 * 3, '\0');
      for (qsizetype p = 0; p < pixels.size(); ++p) pixels[p] = static_cast<char>((p * 31 + i * 7) % 251);
      file.write(pixels);
    }
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVANE_HOME", home_.path());
    env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    return env;
  }

  CliResult Run(const QStringList& args) {
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(QUORVANE_CLI, args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }

  QStringList PageFiles() const {
    QStringList files;
    for (const QString& job : QDir(home_.filePath("jobs")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      files += QDir(home_.filePath("jobs/" + job)).entryList({"*.qvp"}, QDir::Files);
    return files;
  }

  static constexpr int kSheets = 30;
  QTemporaryDir home_;
};

TEST_F(CliRecoverTest, AKilledScanOffersExactlyItsStoredPagesOnce) {
  QProcess scan;
  scan.setProcessEnvironment(Environment());
  scan.start(QUORVANE_CLI, {"scan", "--profile", "Archiv", "--source", "folder:" + home_.filePath("stack")});
  ASSERT_TRUE(scan.waitForStarted());
  QElapsedTimer waited;
  waited.start();
  while (PageFiles().size() < 3 && scan.state() == QProcess::Running && waited.elapsed() < 30000) QThread::msleep(2);
  ::kill(static_cast<pid_t>(scan.processId()), SIGKILL);
  scan.waitForFinished();
  const int stored = static_cast<int>(PageFiles().size());
  ASSERT_GE(stored, 3);
  ASSERT_LT(stored, kSheets) << "the scan ended before it could be killed";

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

  EXPECT_TRUE(Run({"recover", "--list"}).out.isEmpty());
  EXPECT_TRUE(QDir(home_.filePath("jobs")).isEmpty());
  EXPECT_EQ(Run({"recover", "-o", home_.filePath("out/Nochmal.pdf")}).exitCode, 1);
}

}  // namespace
}  // namespace quorvane
