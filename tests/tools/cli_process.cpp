/*
 * Starts quorvane-cli as a child process on a given data folder and gathers its exit code and
 * output. CliEnvironment serves both RunCli and tests that start the tool themselves, and
 * OfferedPages reads the tool's own recover listing through RunCli.
 */
#include "cli_process.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace quorvane::testing {

QProcessEnvironment CliEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUORVANE_HOME", home);
  env.insert("XDG_CONFIG_HOME", QDir(home).filePath("config"));
  return env;
}

CliResult RunCli(const QString& home, const QStringList& args, const std::function<void()>& inChild) {
  QProcess process;
  process.setProcessEnvironment(CliEnvironment(home));
  process.setWorkingDirectory(home);
  if (inChild) process.setChildProcessModifier(inChild);
  process.start(QUORVANE_CLI, args);
  // A run longer than 60 seconds only fails this expectation; the result is still built and
  // returned.
  EXPECT_TRUE(process.waitForFinished(60000)) << args.join(' ').toStdString();
  // A crash or kill gives -1, so callers need not look at the exit status.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

int OfferedPages(const QString& home) {
  const CliResult list = RunCli(home, {"recover", "--list"});
  int pages = 0;
  for (const QString& line : list.out.split('\n', Qt::SkipEmptyParts))
    pages += line.section('\t', 2, 2).section(' ', 0, 0).toInt();
  return pages;
}

}  // namespace quorvane::testing
