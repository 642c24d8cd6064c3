// The window program as started: a second start on a held data folder, and
// the real program ended by a signal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "shell/client_routines.h"
#include "app/window_program.h"
#include "profiles/profile_file_builder.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

using test::kLayout150;
using test::kLayout191;
using test::ProfileFileBuilder;

TEST(WindowProgram, SecondStartTellsTheUserAndOpensNothing) {
  QDir(DataFolder()).removeRecursively();
  QLockFile running(DataFolder() + QStringLiteral("/Vantel.lock"));
  ASSERT_TRUE(running.tryLock(0));
  QString shown;
  testing::AnswerNextBox(QStringLiteral("OK"), &shown);
  EXPECT_EQ(RunWindowProgram(), 1);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Quorvane wird bereits mit dem Datenordner"))) << shown.toStdString();
  EXPECT_FALSE(QFile::exists(DataFolder() + QStringLiteral("/Vantel.dat")));
}

std::vector<test::FixtureValue> OneProfile() {
  std::vector<test::FixtureValue> values(test::FixtureFields().size());
  values[0] = 4;
  values[1] = std::string("Post");
  return values;
}

class WindowProgramSignal : public ::testing::TestWithParam<int> {};

// Logout, Ctrl+C and a closed terminal end the program as its own close does:
// placement and scanner choice stored, the profile table written, the lock let go.
TEST_P(WindowProgramSignal, ClosesAsTheWindowsOwnCloseDoes) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString home = root.filePath(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(home));
  {
    // An older layout: only a clean end writes it anew.
    QFile file(home + QStringLiteral("/Vantel.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ProfileFileBuilder(kLayout150).AllDescriptors().Record(OneProfile()).Bytes());
  }
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QUORVANE_HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
  program.setProcessEnvironment(env);
  // Started as from a desktop: no signal blocked, whatever this test process blocks.
  program.setChildProcessModifier([] {
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
  });
  program.start(QStringLiteral(QUORVANE_WINDOW), {});
  ASSERT_TRUE(program.waitForStarted());
  // The lock is taken once the program can end cleanly.
  const QString lockFile = home + QStringLiteral("/Vantel.lock");
  for (int i = 0; i < 600 && !QFile::exists(lockFile); ++i) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(lockFile));
  ::kill(static_cast<pid_t>(program.processId()), GetParam());
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_FALSE(QFile::exists(lockFile));

  QFile profiles(home + QStringLiteral("/Vantel.dat"));
  ASSERT_TRUE(profiles.open(QIODevice::ReadOnly));
  EXPECT_EQ(profiles.readAll(), ProfileFileBuilder(kLayout191).AllDescriptors().Record(OneProfile()).Bytes());
  QFile settings(root.filePath(QStringLiteral("config/Kestrow/Quorvane.ini")));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  const QByteArray stored = settings.readAll();
  EXPECT_TRUE(stored.contains("LastScanner")) << stored.toStdString();
  EXPECT_TRUE(stored.contains("MainFm")) << stored.toStdString();
}

INSTANTIATE_TEST_SUITE_P(TermIntAndHup, WindowProgramSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

}  // namespace
}  // namespace quorvane
