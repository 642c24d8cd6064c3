/*
 * Tests the file-name helpers a scan job uses. ExpandFileNamePattern turns brace variables into a
 * name and reports whether the counter was used. CheckFileName accepts or refuses a name,
 * RefusedFileNameMessage explains a refusal, and PrefixFileName puts the type and customer
 * prefixes before a confirmed name. The table-driven test passes each row's strings as UTF-8 and
 * uses SCOPED_TRACE with the pattern, so a failing row can be told apart.
 */
#include "scan/job/file_name_pattern.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "shell/client_routines.h"

namespace quorvane {
namespace {

// A fixed moment, so the date variables expand to known digits: {Datum} gives 2020_03_07, and
// {std}{min}{sec} would give 140209.
const QDateTime k7March2020(QDate(2020, 3, 7), QTime(14, 2, 9));

struct PatternCase {
  const char* pattern;
  const char* barcode;
  const char* customerNumber;
  QDateTime now;
  int counter;
  const char* expected;
  bool counterUsed;
};

TEST(FileNamePatternTest, ExpandsVariablesInOrderAndCase) {
  // The counter is padded to three digits: 5 gives 005, while 1234 stays 1234. Two {Zähler} in one
  // pattern both show 7, so one expansion uses a single counter value. {KNR} and {barcode} with
  // empty inputs expand to nothing, which drops the braces entirely.
  const PatternCase cases[] = {
      {"Scan_{Datum}_{Z\u00e4hler}", "", "", k7March2020, 5, "Scan_2020_03_07_005", true},
      {"{jahr}{monat}{tag}-{std}{min}{sec}", "", "", QDateTime(QDate(2021, 2, 1), QTime(9, 5, 3)), 0, "20210201-090503",
       false},
      {"{JAHR}-{Monat}", "", "", k7March2020, 0, "2020-03", false},
      {"{Z\u00e4hler}/{Z\u00e4hler}", "", "", k7March2020, 7, "007/007", true},
      {"{Z\u00e4hler}", "", "", k7March2020, 1234, "1234", true},
      {"Rechnung", "", "", k7March2020, 9, "Rechnung", false},
      {"A{KNR}B", "", "", k7March2020, 0, "AB", false},
      {"A{knr}B", "", "4711", k7March2020, 0, "A4711B", false},
      {"X{BarCode}Y", "", "", k7March2020, 0, "XY", false},
      {"X{barcode}Y", "R-17", "", k7March2020, 0, "XR-17Y", false},
      // Only the exact spelling advances the counter; other spellings stay as they are.
      {"n{z\u00e4hler}", "", "", k7March2020, 3, "n{z\u00e4hler}", false},
      // A barcode carrying a later variable has it replaced as well.
      {"{barcode}", "INV{Z\u00e4hler}", "", k7March2020, 12, "INV012", true},
      {"{barcode}", "{Jahr}", "", k7March2020, 0, "{Jahr}", false},
      {"", "", "", k7March2020, 0, "", false},
  };
  // Each row checks both the name and the counterUsed flag, because the caller only advances the
  // profile counter when the flag is set.
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    const TExpandedName result = ExpandFileNamePattern(QString::fromUtf8(c.pattern), QString::fromUtf8(c.barcode),
                                                       QString::fromUtf8(c.customerNumber), c.now, c.counter);
    EXPECT_EQ(result.name, QString::fromUtf8(c.expected));
    EXPECT_EQ(result.counterUsed, c.counterUsed);
  }
}

// {UID} must yield a fresh braced upper-case GUID on each call, so the two expansions differ even
// though the spelling differs only in case.
TEST(FileNamePatternTest, MachineVariablesComeFromTheSystemOnEveryCall) {
  const QString first = ExpandFileNamePattern("{UID}", "", "", k7March2020, 0).name;
  const QString second = ExpandFileNamePattern("{uid}", "", "", k7March2020, 0).name;
  const QRegularExpression guid("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
  EXPECT_TRUE(guid.match(first).hasMatch()) << first.toStdString();
  EXPECT_NE(first, second);
  // User and host are compared with the shell routines themselves, so the test holds on any
  // machine.
  EXPECT_EQ(ExpandFileNamePattern("{User}@{HOST}", "", "", k7March2020, 0).name,
            GetLocalUserName() + "@" + GetComputerNameStr());
}

// A dot, a slash or an empty name is refused. A question mark and a non-ASCII letter pass this
// check.
TEST(FileNamePatternTest, ChecksNames) {
  EXPECT_FALSE(CheckFileName("a.b"));
  EXPECT_FALSE(CheckFileName("x/y"));
  EXPECT_FALSE(CheckFileName(""));
  EXPECT_TRUE(CheckFileName("Warum?"));
  EXPECT_TRUE(CheckFileName(QString::fromUtf8("\u00dcbersicht")));
}

// The message is a fixed first line, a newline, then the reason. It quotes the first refused
// character, and gives a control character as its U+ code in four hex digits, for example the
// newline as U+000A.
TEST(FileNamePatternTest, RefusedNameMessageNamesTheCharacterOnASecondLine) {
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"Rechnung vom 12.12.2026", "Das Zeichen \u201e.\u201c ist nicht erlaubt."},
      {"Kunde/Mai", "Das Zeichen \u201e/\u201c ist nicht erlaubt."},
      {"Termin 10:30", "Das Zeichen \u201e:\u201c ist nicht erlaubt."},
      {"Zeile\neins", "Ein Steuerzeichen (U+000A) ist nicht erlaubt."},
      {"", "Der Name ist leer."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefusedFileNameMessage(QString::fromUtf8(c.name)),
              QString::fromUtf8("Dieser Dateiname ist ung\u00fcltig!\n") + QString::fromUtf8(c.reason))
        << c.name;
  }
}

// With the flag true, the type and customer number go before the name, joined by hyphens. An empty
// customer number is left out, giving RE-Mai rather than RE--Mai. With the flag false, 4711 is not
// added. A type prefix still adds its hyphen, even before an empty name.
TEST(FileNamePatternTest, PrefixesConfirmedNames) {
  EXPECT_EQ(PrefixFileName("Mai", true, "4711", "RE"), "RE-4711-Mai");
  EXPECT_EQ(PrefixFileName("Mai", true, "", "RE"), "RE-Mai");
  EXPECT_EQ(PrefixFileName("Mai", false, "4711", ""), "Mai");
  EXPECT_EQ(PrefixFileName("", false, "", ""), "");
  EXPECT_EQ(PrefixFileName("", false, "", "RE"), "RE-");
}

}  // namespace
}  // namespace quorvane
