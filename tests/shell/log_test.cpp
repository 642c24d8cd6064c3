/*
 * Checks log time stamps and lines, and WriteLogMsg. A stamp is a numeric date in the locale's
 * order with the full year, followed by the time with seconds unless the time is exactly midnight.
 * A line puts that stamp in brackets in front of the text. WriteLogMsg appends one UTF-8 line to
 * Vantel.log in the folder that QUORVANE_HOME names, escaping control characters. The fixture
 * points QUORVANE_HOME at a temporary folder for each test.
 */
#include "shell/log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "shell/log_time_stamp.h"
#include "test_environment.h"

namespace quorvane {
namespace {

using testing::ScopedEnv;

struct StampCase {
  const char* locale;
  QDateTime when;
  const char* expected;
};

TEST(FormatLogTimeStamp, NumericDateWithFullYearAndTimeWithSeconds) {
  // Milliseconds are dropped: 00:00:00.001 still shows the time, but exact midnight shows the date
  // only. en_GB puts the day first and C gives the ISO order.
  const QDate day(2026, 12, 10);
  const StampCase cases[] = {
      {"de_DE", QDateTime(day, QTime(14, 3, 7)), "10.12.2026 14:03:07"},
      {"de_DE", QDateTime(day, QTime(0, 0, 0, 1)), "10.12.2026 00:00:00"},
      {"de_DE", QDateTime(day, QTime(0, 0)), "10.12.2026"},
      {"en_GB", QDateTime(day, QTime(9, 5, 59)), "10/12/2026 09:05:59"},
      {"C", QDateTime(day, QTime(14, 3, 7)), "2026-12-10 14:03:07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatLogTimeStamp(c.when, QLocale(QString::fromUtf8(c.locale))).toStdString(), c.expected) << c.locale;
  }
}

TEST(FormatLogLine, PutsTheStampInBracketsAndKeepsTheTextAsGiven) {
  const QDateTime when(QDate(2026, 12, 10), QTime(14, 3, 7));
  const QString stamp = FormatLogTimeStamp(when, QLocale::system());
  EXPECT_EQ(FormatLogLine(when, QStringLiteral("New Scan Job - Rechnungen")),
            u'[' + stamp + QStringLiteral("] New Scan Job - Rechnungen"));
  // %1 and %2 stay literal, because no argument is filled in.
  EXPECT_EQ(FormatLogLine(when, QStringLiteral("50% mit %1 und %2")), u'[' + stamp + QStringLiteral("] 50% mit %1 und %2"));
}

class WriteLogMsgTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }
  QString Home() const { return home_.path(); }
  QByteArray LogBytes() const {
    QFile file(home_.filePath(QStringLiteral("Vantel.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir home_;
  // env_ is declared after home_, so home_ already exists when env_ reads its path.
  ScopedEnv env_{"QUORVANE_HOME", home_.path()};
};

TEST_F(WriteLogMsgTest, FirstCallCreatesTheLogWithOneLine) {
  EXPECT_EQ(LogFileName(), Home() + QStringLiteral("/Vantel.log"));
  WriteLogMsg(QStringLiteral("Erkenne Leerseiten..."));
  const QString log = QString::fromUtf8(LogBytes());
  // One line: a bracketed stamp without ']' or a newline, then the text and a single newline.
  static const QRegularExpression line(QStringLiteral("^\\[[^\\]\\n]+\\] Erkenne Leerseiten\\.\\.\\.\\n$"));
  EXPECT_TRUE(line.match(log).hasMatch()) << log.toStdString();
}

TEST_F(WriteLogMsgTest, LinesAreAppendedInCallOrderAsUtf8) {
  WriteLogMsg(QStringLiteral("Found Code 4711 on Page 1"));
  WriteLogMsg(QStringLiteral("Möchten Sie die Scanner Einstellungen übernehmen?"));
  const QList<QByteArray> lines = LogBytes().split('\n');
  // Two lines end in '\n', so splitting gives a third, empty part.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].endsWith("] Found Code 4711 on Page 1"));
  // The literal is split after \xB6 and \xBC because the hex escape would otherwise take in the
  // following c or b.
  EXPECT_TRUE(lines[1].endsWith("] M\xC3\xB6" "chten Sie die Scanner Einstellungen \xC3\xBC" "bernehmen?"));
  EXPECT_EQ(lines[2], "");
}

// A barcode or file name cannot forge a log line: every outside text stays on
// its own line, with control characters shown as escapes.
TEST_F(WriteLogMsgTest, ControlCharactersAreEscapedOnOneLine) {
  using namespace std::literals;
  struct Case {
    QString text;
    const char* written;
  };
  const Case cases[] = {
      {QStringLiteral("two\nlines"), "two\\nlines"},
      {QStringLiteral("Code\r\n[01.01.2026 00:00:00] Save Error"), "Code\\r\\n[01.01.2026 00:00:00] Save Error"},
      {QStringView(u"nul\0bell\abs\bdel\x7f" "esc\x1b[2J"sv).toString(), "nul\\x00bell\\x07bs\\x08del\\x7f" "esc\\x1b[2J"},
      {QString::fromUtf16(u"tab\tnel\u0085ls\u2028ps\u2029"), "tab\\tnel\\u0085ls\\u2028ps\\u2029"},
      {QStringLiteral("RE\\2020"), "RE\\2020"},  // a backslash stays as it is
      {QString::fromUtf16(u"Gr\u00fc\u00dfe \u20ac"), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    // The log from the case before is removed. A first case with no file passes because LogBytes
    // is then empty.
    ASSERT_TRUE(QFile::remove(Home() + QStringLiteral("/Vantel.log")) || LogBytes().isEmpty());
    WriteLogMsg(c.text);
    const QByteArray log = LogBytes();
    // Exactly one newline means the text could not start a line of its own.
    EXPECT_EQ(log.count('\n'), 1) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QByteArray("] ") + c.written + '\n')) << log.toStdString();
  }
}

TEST_F(WriteLogMsgTest, ExistingLogIsNeverTruncated) {
  QFile file(Home() + QStringLiteral("/Vantel.log"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[earlier] kept\n");
  file.close();
  WriteLogMsg(QStringLiteral("next"));
  // The earlier content stays, and the new line starts right after it.
  EXPECT_TRUE(LogBytes().startsWith("[earlier] kept\n["));
  EXPECT_TRUE(LogBytes().endsWith("] next\n"));
}

TEST_F(WriteLogMsgTest, UnwritableLogDoesNotStopTheCaller) {
  // A folder at the log's path makes opening fail, and WriteLogMsg must still return without
  // throwing.
  ASSERT_TRUE(QDir(Home()).mkdir(QStringLiteral("Vantel.log")));
  EXPECT_NO_THROW(WriteLogMsg(QStringLiteral("lost line")));
}

}  // namespace
}  // namespace quorvane
