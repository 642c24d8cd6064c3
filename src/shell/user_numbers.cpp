#include "shell/user_numbers.h"

#include <QLocale>

namespace quorvane {

QString CountedNoun(qint64 count, const QString& singular, const QString& plural) {
  return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? singular : plural);
}

QString DecimalText(double value, int decimals) {
  // The texts are German whatever the machine's locale is; without grouping, as in "Seite 1200".
  QLocale german(QLocale::German, QLocale::Germany);
  german.setNumberOptions(QLocale::OmitGroupSeparator);
  return german.toString(value, 'f', decimals);
}

}  // namespace quorvane
