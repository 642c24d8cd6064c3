/*
 * Tests CountedNoun, which picks the singular only for a count of exactly 1 among the cases shown,
 * and DecimalText, which prints a comma as the decimal separator under both the C and the US
 * English default locale.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "shell/user_numbers.h"

namespace quorvane {
namespace {

TEST(UserNumbers, NounsFollowTheCount) {
  struct Case {
    qint64 count;
    const char* text;
  };
  for (const Case& c : {Case{0, "0 Leerseiten"}, Case{1, "1 Leerseite"}, Case{2, "2 Leerseiten"},
                        Case{1000, "1000 Leerseiten"}, Case{-1, "-1 Leerseiten"}}) {
    EXPECT_EQ(CountedNoun(c.count, QStringLiteral("Leerseite"), QStringLiteral("Leerseiten")),
              QString::fromLatin1(c.text));
  }
}

TEST(UserNumbers, DecimalsTakeTheGermanCommaWhateverTheLocale) {
  for (const QLocale& machine : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    QLocale::setDefault(machine);
    EXPECT_EQ(DecimalText(-3.0, 1), QStringLiteral("-3,0"));
    EXPECT_EQ(DecimalText(0.25, 2), QStringLiteral("0,25"));
    EXPECT_EQ(DecimalText(1234.5, 1), QStringLiteral("1234,5"));
  }
  // Restores the C default locale so that later tests in the same process do not inherit US
  // English.
  QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace quorvane
