/*
 * Turns profiles into a JSON exchange document and back. Writing goes through the field table,
 * with every field written, null ones as null. Colours are written as #rrggbb where they fit,
 * bytes as Base64, and the options as a nested object in each entry. Reading is done by
 * TExchangeReader, which checks the top level and then each entry in turn. At the first value it
 * refuses it throws TProfileExchangeError, naming the entry (number and title) and the field, so a
 * file with any fault yields no profiles at all. The entry_ text is the state that Read shares
 * with its helpers for these messages.
 */
#include "profiles/profile_exchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>
#include <optional>

#include "profiles/new_profile.h"
#include "profiles/profile_ocr_option.h"
#include "profiles/windows1252.h"

namespace quorvane {

namespace {

constexpr char kFormatKey[] = "format";
constexpr char kFormatName[] = "quorvane-profiles";
constexpr char kVersionKey[] = "version";
constexpr char kProfilesKey[] = "profiles";
// The options object sits beside the field names in each entry, and ReadProfile checks for this
// key before it looks the name up as a field.
constexpr char kOptionsKey[] = "Options";

// Colour names an administrator may write instead of #rrggbb (CSS's basic ones).
struct TColourName {
  const char* name;
  int rgb;
};
constexpr TColourName kColourNames[] = {
    {"black", 0x000000},   {"white", 0xffffff},  {"red", 0xff0000},  {"lime", 0x00ff00}, {"green", 0x008000},
    {"blue", 0x0000ff},    {"yellow", 0xffff00}, {"cyan", 0x00ffff}, {"aqua", 0x00ffff}, {"magenta", 0xff00ff},
    {"fuchsia", 0xff00ff}, {"silver", 0xc0c0c0}, {"gray", 0x808080}, {"grey", 0x808080}, {"maroon", 0x800000},
    {"olive", 0x808000},   {"purple", 0x800080}, {"teal", 0x008080}, {"navy", 0x000080}, {"orange", 0xffa500},
};

// Windows colour values are 0x00BBGGRR.
int WindowsColourOf(int rgb) { return ((rgb >> 16) & 0xff) | (rgb & 0xff00) | ((rgb & 0xff) << 16); }
// Swapping the low and high bytes undoes itself, so one function serves both ways: 0x112233
// becomes 0x332211, and 0x332211 becomes 0x112233.
int RgbOf(int windowsColour) { return WindowsColourOf(windowsColour); }

QJsonValue ColourJson(const QVariant& value) {
  const int colour = value.toInt();
  // A value with flags above the colour (Windows system colours) is kept as the number it is.
  if ((colour & ~0xffffff) != 0) return colour;
  // For example, the Windows value 0x0000ff is written as "#ff0000".
  return QStringLiteral("#%1").arg(RgbOf(colour), 6, 16, QLatin1Char('0'));
}

QJsonValue FieldJson(const TFieldDef& def, const QVariant& value) {
  // A null is written as JSON null for every kind, and the reader keeps it as null instead of
  // putting the default there.
  if (!value.isValid()) return QJsonValue::Null;
  switch (def.kind) {
    case TFieldKind::Boolean: return value.toBool();
    case TFieldKind::SmallInt:
    case TFieldKind::Integer:
    case TFieldKind::AutoInc: return value.toInt();
    case TFieldKind::Text:
    case TFieldKind::Memo:
      // The scanner driver's settings are bytes.
      if (def.binary) return QString::fromLatin1(value.toByteArray().toBase64());
      return value.toString();
  }
  Q_UNREACHABLE();
}

QJsonObject OptionsJson(const TProfileOptions& options) {
  return {{QStringLiteral("Ocr"), options.Ocr},
          {QStringLiteral("OcrLanguages"), options.OcrLanguages},
          {QStringLiteral("AutoRotate"), options.AutoRotate},
          {QStringLiteral("Deskew"), options.Deskew},
          {QStringLiteral("PdfA"), options.PdfA}};
}

// Reads one file; every refusal names the entry and the field.
class TExchangeReader {
 public:
  std::vector<TExchangedProfile> Read(QByteArrayView bytes) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &parseError);
    // The message gives the character offset of the parse error, for example "Zeichen 12".
    if (parseError.error != QJsonParseError::NoError)
      Fail(QStringLiteral("kein gültiges JSON (Zeichen %1: %2)").arg(parseError.offset).arg(parseError.errorString()));
    if (!document.isObject()) Fail(QStringLiteral("kein Objekt mit \"format\", \"version\" und \"profiles\""));
    const QJsonObject top = document.object();
    // Any other top-level key is refused before the values are checked.
    for (auto it = top.begin(); it != top.end(); ++it) {
      if (it.key() != QLatin1String(kFormatKey) && it.key() != QLatin1String(kVersionKey) &&
          it.key() != QLatin1String(kProfilesKey))
        Fail(QStringLiteral("unbekanntes Feld \"%1\"").arg(it.key()));
    }
    if (top.value(QLatin1String(kFormatKey)).toString() != QLatin1String(kFormatName))
      Fail(QStringLiteral("Feld \"format\" ist nicht \"%1\"").arg(QLatin1String(kFormatName)));
    const QJsonValue version = top.value(QLatin1String(kVersionKey));
    // JSON numbers are doubles: 1 and 1.0 pass, while 1.5 or the text "1" are refused.
    if (!version.isDouble() || version.toDouble() != kProfileExchangeVersion)
      Fail(QStringLiteral("Feld \"version\": nur Version %1 wird gelesen").arg(kProfileExchangeVersion));
    const QJsonValue list = top.value(QLatin1String(kProfilesKey));
    if (!list.isArray()) Fail(QStringLiteral("Feld \"profiles\" ist keine Liste"));

    std::vector<TExchangedProfile> profiles;
    QSet<int> ids;
    const QJsonArray entries = list.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
      // entry_ is set before anything in the entry is checked, so every later message names the
      // entry, counting from 1.
      entry_ = QStringLiteral("Profil %1").arg(i + 1);
      if (!entries[i].isObject()) Fail(QStringLiteral("kein Objekt"));
      const QJsonObject object = entries[i].toObject();
      // The title goes into the message whenever it is a string, even one that is refused later
      // for its length.
      if (const QJsonValue title = object.value(QLatin1String(kProfileFields[pfVantelTitel].name)); title.isString())
        entry_ += QStringLiteral(" (\u201E%1\u201C)").arg(title.toString());
      TExchangedProfile profile = ReadProfile(object);
      // Only entries with an ID take part in the duplicate check; any number of entries may give
      // null for it.
      if (profile.values[pfID].isValid()) {
        const int id = profile.values[pfID].toInt();
        if (ids.contains(id)) FailField("ID", QStringLiteral("die Nummer %1 hat schon ein anderes Profil").arg(id));
        ids.insert(id);
      }
      profiles.push_back(std::move(profile));
    }
    return profiles;
  }

 private:
  [[noreturn]] void Fail(const QString& reason) const {
    const QString where = entry_.isEmpty() ? QString() : entry_ + QStringLiteral(": ");
    throw TProfileExchangeError((where + reason).toStdString());
  }
  [[noreturn]] void FailField(const QString& field, const QString& reason) const {
    Fail(QStringLiteral("Feld \"%1\": %2").arg(field, reason));
  }

  // A field the entry leaves out starts as in a new profile; a null stays null.
  TExchangedProfile ReadProfile(const QJsonObject& object) {
    TExchangedProfile profile;
    // The entry starts from the first-profile defaults with a counter of 0, and each key in the
    // entry then overwrites one field.
    for (const auto& [field, value] : FirstProfileDefaults()) profile.values[field] = value;
    profile.values[pfFileCount] = 0;
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (it.key() == QLatin1String(kOptionsKey)) {
        profile.options = ReadOptions(it.value());
        continue;
      }
      const QByteArray key = it.key().toLatin1();
      const int field = FindProfileField(key);
      // Names as the profile file spells them, letter case included.
      if (field < 0 || key != kProfileFields[field].name) FailField(it.key(), QStringLiteral("unbekanntes Feld"));
      profile.values[field] = ReadField(static_cast<TProfileField>(field), it.value());
    }
    return profile;
  }

  QVariant ReadField(TProfileField field, const QJsonValue& value) const {
    const TFieldDef& def = kProfileFields[field];
    const QString name = QString::fromLatin1(def.name);
    // A JSON null gives a null value for every field, the colour included.
    if (value.isNull()) return {};
    if (field == pfVantelColor) return ReadColour(value);
    switch (def.kind) {
      case TFieldKind::Boolean:
        if (!value.isBool()) FailField(name, QStringLiteral("erwartet true, false oder null"));
        return value.toBool();
      case TFieldKind::SmallInt:
      case TFieldKind::Integer:
      case TFieldKind::AutoInc: {
        // A SmallInt must lie between -32768 and 32767, and an AutoInc ID must be at least 1.
        if (def.kind == TFieldKind::SmallInt)
          return ReadInteger(name, value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
        return ReadInteger(name, value, def.kind == TFieldKind::AutoInc ? 1 : std::numeric_limits<qint32>::min());
      }
      case TFieldKind::Text:
      case TFieldKind::Memo: {
        if (!value.isString()) FailField(name, QStringLiteral("erwartet einen Text oder null"));
        const QString text = value.toString();
        if (def.binary) {
          // Strict decoding: any character outside the Base64 alphabet refuses the entry instead
          // of being skipped.
          const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
          if (!decoded) FailField(name, QStringLiteral("erwartet Base64"));
          // Empty bytes become null, as ToFieldValue stores the binary memo.
          return decoded.decoded.isEmpty() ? QVariant() : QVariant(decoded.decoded);
        }
        // Only Text fields have a length limit; the limit is counted in the QString's UTF-16
        // units.
        if (def.kind == TFieldKind::Text && text.size() > def.size)
          FailField(name, QStringLiteral("länger als %1 Zeichen").arg(def.size));
        if (const QString character = FirstCharacterOutsideWindows1252(text); !character.isEmpty())
          FailField(name, NotStorableCharacterMessage(character));
        // An empty folder passes; any other value must begin with "/".
        if (field == pfFolder && !text.isEmpty() && !text.startsWith(u'/'))
          FailField(name, QStringLiteral("\u201E%1\u201C ist kein absoluter Pfad").arg(text));
        // An empty memo becomes null, matching what ToFieldValue stores.
        if (def.kind == TFieldKind::Memo && text.isEmpty()) return {};
        return text;
      }
    }
    Q_UNREACHABLE();
  }

  QVariant ReadColour(const QJsonValue& value) const {
    const QString name = QString::fromLatin1(kProfileFields[pfVantelColor].name);
    // A number is a Windows colour value with flags, exported as it was.
    if (value.isDouble()) return ReadInteger(name, value, std::numeric_limits<qint32>::min());
    if (!value.isString()) FailField(name, QStringLiteral("erwartet #rrggbb, einen Farbnamen oder null"));
    // Because the text is trimmed and lowercased first, " Red " and "#FFA500" are both accepted.
    const QString text = value.toString().trimmed().toLower();
    for (const TColourName& colour : kColourNames) {
      if (text == QLatin1String(colour.name)) return WindowsColourOf(colour.rgb);
    }
    static const QRegularExpression kHex(QStringLiteral("^#[0-9a-f]{6}$"));
    if (!kHex.match(text).hasMatch())
      FailField(name, QStringLiteral("\u201E%1\u201C ist weder #rrggbb noch ein Farbname").arg(value.toString()));
    // For example, "#ffa500" reads as 0xffa500 and is stored as the Windows value 0x00a5ff.
    return WindowsColourOf(text.mid(1).toInt(nullptr, 16));
  }

  int ReadInteger(const QString& name, const QJsonValue& value, double low,
                  double high = std::numeric_limits<qint32>::max()) const {
    // With the NaN default, a value that is not a number fails the range test as well; isDouble
    // refuses it first anyway. 3.5 is refused because its floor differs.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || number != std::floor(number) || number < low || number > high)
      FailField(name,
                QStringLiteral("erwartet eine ganze Zahl von %1 bis %2").arg(low, 0, 'f', 0).arg(high, 0, 'f', 0));
    // The checks above keep the number within int range, so the cast cannot overflow.
    return static_cast<int>(number);
  }

  TProfileOptions ReadOptions(const QJsonValue& value) const {
    if (!value.isObject()) FailField(QString::fromLatin1(kOptionsKey), QStringLiteral("kein Objekt"));
    TProfileOptions options;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      // Messages name the option as "Options.<key>", for example "Options.Ocr".
      const QString field = QString::fromLatin1(kOptionsKey) + u'.' + it.key();
      if (it.key() == QLatin1String("OcrLanguages")) {
        if (!it.value().isString() || !IsOcrLanguageList(it.value().toString()))
          FailField(field, QStringLiteral("erwartet Sprachen wie \"deu+eng\""));
        options.OcrLanguages = it.value().toString();
        continue;
      }
      // An option the entry leaves out keeps the value it has in a fresh TProfileOptions.
      bool* flag = it.key() == QLatin1String("Ocr")          ? &options.Ocr
                   : it.key() == QLatin1String("AutoRotate") ? &options.AutoRotate
                   : it.key() == QLatin1String("Deskew")     ? &options.Deskew
                   : it.key() == QLatin1String("PdfA")       ? &options.PdfA
                                                             : nullptr;
      if (!flag) FailField(field, QStringLiteral("unbekanntes Feld"));
      if (!it.value().isBool()) FailField(field, QStringLiteral("erwartet true oder false"));
      *flag = it.value().toBool();
    }
    return options;
  }

  QString entry_;
};

}  // namespace

QByteArray WriteProfileExchange(const std::vector<TExchangedProfile>& profiles) {
  QJsonArray list;
  for (const TExchangedProfile& profile : profiles) {
    QJsonObject object;
    for (int field = 0; field < kProfileFieldCount; ++field) {
      const TFieldDef& def = kProfileFields[field];
      const QVariant& value = profile.values[field];
      object.insert(QLatin1String(def.name),
                    field == pfVantelColor && value.isValid() ? ColourJson(value) : FieldJson(def, value));
    }
    object.insert(QLatin1String(kOptionsKey), OptionsJson(profile.options));
    list.append(object);
  }
  const QJsonObject top{{QLatin1String(kFormatKey), QLatin1String(kFormatName)},
                        {QLatin1String(kVersionKey), kProfileExchangeVersion},
                        {QLatin1String(kProfilesKey), list}};
  // The output is indented, one key per line.
  return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

// A fresh reader for each call means entry_ starts empty, so a failure at the top level has no
// entry prefix.
std::vector<TExchangedProfile> ReadProfileExchange(QByteArrayView bytes) { return TExchangeReader().Read(bytes); }

}  // namespace quorvane
