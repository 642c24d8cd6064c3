// quorvane-cli scanners against the project's SANE folder alone.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct TRun {
  int ExitCode = -1;
  QString Out;
};

// Runs the CLI with an empty temporary QUORVANE_HOME and SANE_CONFIG_DIR set to the test folder,
// so the output depends neither on user settings nor on attached scanners. A run longer than 30
// seconds fails the test, but whatever was printed is still returned.
TRun RunCli(const QStringList& args) {
  QTemporaryDir home;
  QProcess cli;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUORVANE_HOME", home.path());
  env.insert("SANE_CONFIG_DIR", QUORVANE_TEST_SANE_CONFIG);
  cli.setProcessEnvironment(env);
  cli.start(QUORVANE_CLI, args);
  EXPECT_TRUE(cli.waitForFinished(30000));
  return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput())};
}

TEST(CliScanners, ListsTheSourceNameFirstThenVendorAndModel) {
  const TRun run = RunCli({"scanners"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out,
            "test:0\tNoname frontend-tester\n"
            "test:1\tNoname frontend-tester\n");
}

// Any argument after scanners must end the run with exit code 64.
TEST(CliScanners, RefusesArguments) { EXPECT_EQ(RunCli({"scanners", "--json"}).ExitCode, 64); }

}  // namespace
