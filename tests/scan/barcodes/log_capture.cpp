/*
 * Gives each test a fresh temporary QUORVANE_HOME in SetUp and reads back the file named by
 * LogFileName as lines stripped of their leading time stamps; an unreadable log gives an empty
 * list.
 */
#include "log_capture.h"

#include <QFile>

#include "shell/log.h"

namespace quorvane::testing {

void LogCapture::SetUp() {
  ASSERT_TRUE(home_.isValid());
  qputenv("QUORVANE_HOME", home_.path().toLocal8Bit());
}

QStringList LogCapture::LogLines() const {
  QFile log(LogFileName());
  if (!log.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
    // "[time stamp] text"
    lines.append(line.mid(line.indexOf(QStringLiteral("] ")) + 2));
  }
  return lines;
}

}  // namespace quorvane::testing
