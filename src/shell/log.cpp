/*
 * Writes the program log. Each message becomes one escaped, time-stamped line appended to
 * Vantel.log in the data folder.
 */
#include "shell/log.h"

#include <QFile>
#include <QLocale>
#include <QtDebug>

#include "shell/client_routines.h"
#include "shell/log_time_stamp.h"

namespace quorvane {

QString LogFileName() { return DataFolder() + QStringLiteral("/Vantel.log"); }

namespace {

QString EscapedLogText(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    switch (code) {
      // Line breaks and tabs become a backslash and a letter, so "a", LF, "b" is logged as "a\nb"
      // on one line.
      case u'\n': escaped += QStringLiteral("\\n"); continue;
      case u'\r': escaped += QStringLiteral("\\r"); continue;
      case u'\t': escaped += QStringLiteral("\\t"); continue;
      default: break;
    }
    if (code < 0x20 || code == 0x7F)
      escaped += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
    else if ((code >= 0x80 && code < 0xA0) || code == 0x2028 || code == 0x2029)
      escaped += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
    else
      escaped += c;
  }
  return escaped;
}

}  // namespace

QString FormatLogLine(const QDateTime& now, const QString& text) {
  return QStringLiteral("[%1] %2").arg(FormatLogTimeStamp(now, QLocale::system()), EscapedLogText(text));
}

void WriteLogMsg(const QString& text) {
  const QByteArray line = FormatLogLine(QDateTime::currentDateTime(), text).toUtf8() + '\n';
  QFile file(LogFileName());
  // A short write or a failed flush counts as a failure too. The file closes when `file` leaves
  // scope.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size() || !file.flush()) {
    qWarning("Cannot write the log %s: %s", qUtf8Printable(file.fileName()), qUtf8Printable(file.errorString()));
  }
}

}  // namespace quorvane
