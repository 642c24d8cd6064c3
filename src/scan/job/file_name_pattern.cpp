/*
 * Builds and checks document file names. ExpandFileNamePattern replaces the date, time, identity,
 * barcode and customer-number variables in a pattern, with the counter last.
 * RefusedFileNameMessage and RefusedPatternMessage turn the position that
 * FirstRefusedFileNameCharacter reports into a German message, and the pattern message reuses the
 * name message's second line for the pattern's fixed text. PrefixFileName puts the type prefix and
 * the customer number in front of a typed name.
 */
#include "scan/job/file_name_pattern.h"

#include <QRegularExpression>

#include "shell/client_routines.h"

namespace quorvane {

namespace {

// %.2d pads with zeros to two digits, so 7 becomes 07.
QString TwoDigits(int value) { return QString::asprintf("%.2d", value); }

void ReplaceAnyCase(QString& text, const QString& variable, const QString& value) {
  text.replace(variable, value, Qt::CaseInsensitive);
}

}  // namespace

TExpandedName ExpandFileNamePattern(const QString& pattern, const QString& barcode, const QString& customerNumber,
                                    const QDateTime& now, int counter) {
  const QDate date = now.date();
  const QTime time = now.time();
  QString text = pattern;
  ReplaceAnyCase(text, QStringLiteral("{Monat}"), TwoDigits(date.month()));
  ReplaceAnyCase(text, QStringLiteral("{Jahr}"), QString::number(date.year()));
  ReplaceAnyCase(text, QStringLiteral("{Tag}"), TwoDigits(date.day()));
  ReplaceAnyCase(text, QStringLiteral("{Std}"), TwoDigits(time.hour()));
  ReplaceAnyCase(text, QStringLiteral("{Min}"), TwoDigits(time.minute()));
  ReplaceAnyCase(text, QStringLiteral("{Sec}"), TwoDigits(time.second()));
  // The year followed by a two-digit month and day, joined by underscores.
  ReplaceAnyCase(text, QStringLiteral("{Datum}"),
                 QString::asprintf("%d_%.2d_%.2d", date.year(), date.month(), date.day()));
  ReplaceAnyCase(text, QStringLiteral("{UID}"), NewGuidString());
  ReplaceAnyCase(text, QStringLiteral("{User}"), GetLocalUserName());
  ReplaceAnyCase(text, QStringLiteral("{Host}"), GetComputerNameStr());
  ReplaceAnyCase(text, QStringLiteral("{barcode}"), barcode);
  ReplaceAnyCase(text, QStringLiteral("{KNR}"), customerNumber);

  TExpandedName result;
  const QString counterVariable = QStringLiteral("{Z\u00e4hler}");
  // The test is case-sensitive, so only the exact spelling sets counterUsed, although the
  // replacement then also catches other letter cases.
  if (text.contains(counterVariable, Qt::CaseSensitive)) {
    // Three digits at least, so 7 becomes 007 and 1234 stays 1234.
    ReplaceAnyCase(text, counterVariable, QString::asprintf("%.3d", counter));
    result.counterUsed = true;
  }
  result.name = text;
  return result;
}

bool CheckFileName(const QString& name) { return IsValidFileName(name); }

QString RefusedFileNameMessage(const QString& name) {
  const qsizetype at = FirstRefusedFileNameCharacter(name);
  QString reason;
  // A negative position means no refused character was found, which is reported as an empty name.
  if (at < 0) {
    reason = QStringLiteral("Der Name ist leer.");
  } else if (name[at].category() == QChar::Other_Control) {
    // Not printable: named by its code, so the user can find it.
    const QString code = QString::number(name[at].unicode(), 16).toUpper().rightJustified(4, u'0');
    reason = QStringLiteral("Ein Steuerzeichen (U+%1) ist nicht erlaubt.").arg(code);
  } else {
    reason = QStringLiteral("Das Zeichen \u201e%1\u201c ist nicht erlaubt.").arg(name[at]);
  }
  return QStringLiteral("Dieser Dateiname ist ung\u00fcltig!\n") + reason;
}

QString RefusedPatternMessage(const QString& pattern, const QString& typePrefix) {
  // What stays whatever the variables become.
  static const QRegularExpression variable(QStringLiteral("\\{[^{}]*\\}"));
  QString fixed = typePrefix + pattern;
  fixed.remove(variable);
  const qsizetype at = FirstRefusedFileNameCharacter(fixed);
  // An empty result means the fixed text holds no refused character.
  if (at < 0) return {};
  return QStringLiteral("Das Namensmuster \"%1\" ergibt keinen g\u00fcltigen Dateinamen.\n").arg(pattern) +
         RefusedFileNameMessage(fixed).section(u'\n', 1);
}

QString PrefixFileName(const QString& typedName, bool showPrefix, const QString& customerNumber,
                       const QString& typePrefix) {
  QString name = typedName;
  // The customer number goes first, then the type prefix is added outermost, giving
  // type-customer-name.
  if (showPrefix && !customerNumber.isEmpty()) name = customerNumber + QLatin1Char('-') + name;
  if (!typePrefix.isEmpty()) name = typePrefix + QLatin1Char('-') + name;
  return name;
}

}  // namespace quorvane
