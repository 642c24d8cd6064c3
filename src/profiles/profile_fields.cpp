/*
 * Lists the profile fields with their kinds and text sizes, finds a field by name in any letter
 * case, and converts a value given for a field into the form the table stores. ToFieldValue is the
 * gate for values set on a row. It refuses characters outside Windows-1252, cuts texts to their
 * size, turns an empty memo into null, and refuses booleans that cannot be converted and numbers
 * outside the field's range, throwing std::invalid_argument.
 */
#include "profiles/profile_fields.h"

#include <QByteArray>
#include <QString>

#include <limits>
#include <stdexcept>

#include "profiles/windows1252.h"

namespace quorvane {

// Entries are looked up by TProfileField, so their order must follow that enum; the third value is
// the text length, and the fourth marks a field that holds bytes.
const std::array<TFieldDef, kProfileFieldCount> kProfileFields = {{
    {"ID", TFieldKind::AutoInc},
    {"VantelTitel", TFieldKind::Text, 35},
    {"VantelColor", TFieldKind::Integer},
    {"Folder", TFieldKind::Text, 255},
    {"AutoFileNameVar", TFieldKind::Text, 50},
    {"Farbe", TFieldKind::SmallInt},
    {"DPI", TFieldKind::Integer},
    {"InputSize", TFieldKind::SmallInt},
    {"OutputSize", TFieldKind::SmallInt},
    {"PreviewSize", TFieldKind::Integer},
    {"Duplex", TFieldKind::Boolean},
    {"ScanBarCode", TFieldKind::Boolean},
    {"Delete1StPage", TFieldKind::Boolean},
    {"Settings", TFieldKind::Memo, 0, true},
    {"ShowPrefix", TFieldKind::Boolean},
    {"TypStr", TFieldKind::Text, 10},
    {"Stapel", TFieldKind::Boolean},
    {"RemoveBlankPage", TFieldKind::Boolean},
    {"RBPToleranz", TFieldKind::SmallInt},
    {"BARCODEWORDS", TFieldKind::Memo},
    {"SaveAsTif", TFieldKind::Boolean},
    {"ShowFilename", TFieldKind::Boolean},
    {"FileCount", TFieldKind::Integer},
}};

// The search is linear and ignores case, returning the first match or -1; callers that need the
// exact spelling compare again.
int FindProfileField(QByteArrayView name) {
  for (int i = 0; i < kProfileFieldCount; ++i) {
    if (name.compare(QByteArrayView(kProfileFields[i].name), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

namespace {

[[noreturn]] void Refuse(TProfileField field, const QVariant& value) {
  throw std::invalid_argument(QStringLiteral("%1 is not a valid value for field '%2'")
                                  .arg(value.toString(), QLatin1StringView(kProfileFields[field].name))
                                  .toStdString());
}

// The file holds texts in Windows-1252: a character outside it is refused,
// never written as something else.
QString StorableText(TProfileField field, const QString& text) {
  // An empty result means every character can be stored, so the text is returned as it is.
  const QString character = FirstCharacterOutsideWindows1252(text);
  if (character.isEmpty()) return text;
  throw std::invalid_argument(QStringLiteral("%1 (Feld \"%2\")")
                                  .arg(NotStorableCharacterMessage(character), QLatin1StringView(kProfileFields[field].name))
                                  .toStdString());
}

}  // namespace

QString NotStorableCharacterMessage(const QString& character) {
  // toUcs4 reads a surrogate pair as one code point; the number is in upper-case hex padded to
  // four digits, so U+03A9 reads "03A9".
  return QStringLiteral("Das Zeichen \u201E%1\u201C (U+%2) kann in einem Profil nicht gespeichert werden.")
      .arg(character, QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QVariant ToFieldValue(TProfileField field, const QVariant& value) {
  // A null stays null for every kind of field.
  if (!value.isValid()) return {};
  const TFieldDef& def = kProfileFields[field];
  switch (def.kind) {
    case TFieldKind::Text:
      // A refused character throws before any cutting, and the cut keeps the field's length: a
      // 40-character title is stored as its first 35.
      return StorableText(field, value.toString()).left(def.size);
    case TFieldKind::Memo: {
      // The file keeps no difference between an empty memo and none.
      if (def.binary) {
        const QByteArray bytes = value.toByteArray();
        // An empty byte array becomes null, so it reads back the same as a memo that was never
        // set.
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
      }
      const QString text = StorableText(field, value.toString());
      return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case TFieldKind::Boolean:
      // Any value that QVariant cannot convert to bool falls through and is refused.
      if (value.canConvert<bool>()) return value.toBool();
      break;
    case TFieldKind::SmallInt:
    case TFieldKind::Integer:
    case TFieldKind::AutoInc: {
      bool ok = false;
      // Text that holds a number, such as "12", also converts; "abc" sets ok to false.
      const qlonglong number = value.toLongLong(&ok);
      const bool small = def.kind == TFieldKind::SmallInt;
      const qlonglong low = small ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
      const qlonglong high = small ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
      // A number is checked against its kind's range, so 40000 fits an Integer field but is
      // refused for the SmallInt "Farbe".
      if (ok && number >= low && number <= high) return static_cast<int>(number);
      break;
    }
  }
  // Reached only for a boolean or number that was refused above; the message quotes the value as
  // text.
  Refuse(field, value);
}

}  // namespace quorvane
