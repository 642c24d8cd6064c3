// A second start of the real program on the same data folder, under openbox:
// the running window comes to the front and the second start ends with 0.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>

#include "window_test_tools.h"

namespace quorvane {
namespace {

using testing::WaitFor;

QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000)) return {};
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The X window id of the program's main window; 0 until it is mapped.
unsigned long MainWindowOf(qint64 pid) {
  const QStringList ids = RunTool(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                   QString::number(pid), QStringLiteral("--name"), QStringLiteral("^Quorvane")})
                              .split(u'\n', Qt::SkipEmptyParts);
  return ids.isEmpty() ? 0 : ids.front().toULong();
}

// The window the window manager calls active (_NET_ACTIVE_WINDOW).
unsigned long ActiveWindow() {
  const QString line =
      RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
  const qsizetype hash = line.indexOf(u'#');
  return hash < 0 ? 0 : line.mid(hash + 1).trimmed().split(u',').front().toULong(nullptr, 16);
}

TEST(SecondStartInXvfb, BringsTheRunningWindowToTheFrontAndEndsWithZero) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QUORVANE_HOME"), root.filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
  ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("home"))));

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QStringLiteral(QUORVANE_WINDOW), {});
  ASSERT_TRUE(first.waitForStarted());
  unsigned long window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = MainWindowOf(first.processId())) != 0; }, 30000));

  // Another window covers it and has the keyboard, as when the user went on working.
  QWidget other;
  other.setWindowTitle(QStringLiteral("Anderes Programm"));
  other.setGeometry(0, 0, 1280, 1000);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == other.winId(); }, 10000));

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QStringLiteral(QUORVANE_WINDOW), {});
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == window; }, 10000))
      << "active: " << ActiveWindow() << ", the running window: " << window;
  const QString quorvaneWindows =
      RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("^Quorvane")});
  EXPECT_EQ(quorvaneWindows.split(u'\n', Qt::SkipEmptyParts).size(), 1)
      << "the second start opened a window of its own";

  ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
  ASSERT_TRUE(first.waitForFinished(30000));
  EXPECT_EQ(first.exitCode(), 0);
}

}  // namespace
}  // namespace quorvane
