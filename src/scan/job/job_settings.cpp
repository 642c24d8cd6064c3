/*
 * Writes a TJobSettings as a header line followed by one key=value line per field, in UTF-8, and
 * parses that text back. One table of entries pairs each key with a writer and a reader, so
 * writing and parsing go by the same keys. Values are escaped so that each stays on its own line.
 * Parsing rejects the text for a wrong header, a malformed line, a value its reader refuses or a
 * missing required key.
 */
#include "scan/job/job_settings.h"

#include <QList>

#include <functional>
#include <vector>

namespace quorvane {

namespace {

// Parsing refuses any text whose first line is not exactly this.
constexpr char kHeader[] = "# Quorvane job settings 1";

// One entry of the text: its key and how the field is written and read back.
struct TEntry {
  const char* key;
  // write gives the field's text before escaping. read sets the field and returns false when the
  // text is no valid value for it, which ends the whole parse.
  std::function<QString(const TJobSettings&)> write;
  std::function<bool(TJobSettings&, const QString&)> read;
  // Keys added after the first version may be absent: their default holds.
  bool required = true;
};

// An optional entry lets a text written before its key existed still parse, and the field keeps
// its TJobSettings default.
TEntry Later(TEntry entry) {
  entry.required = false;
  return entry;
}

// Reaches the QString field through a pointer to member. Any text is a valid value.
TEntry Text(const char* key, QString TJobSettings::*field) {
  return {key, [field](const TJobSettings& s) { return s.*field; },
          [field](TJobSettings& s, const QString& v) {
            s.*field = v;
            return true;
          }};
}

TEntry Number(const char* key, int TJobSettings::*field) {
  return {key, [field](const TJobSettings& s) { return QString::number(s.*field); },
          [field](TJobSettings& s, const QString& v) {
            // toInt fails on text such as "12a" or a number beyond int's range, and so does read.
            bool ok = false;
            s.*field = v.toInt(&ok);
            return ok;
          }};
}

TEntry Switch(const char* key, bool TJobSettings::*field) {
  return {key, [field](const TJobSettings& s) { return s.*field ? QStringLiteral("1") : QStringLiteral("0"); },
          [field](TJobSettings& s, const QString& v) {
            // Written as "1" or "0". Any other text, "true" or "" among them, makes read return
            // false.
            s.*field = v == QLatin1String("1");
            return v == QLatin1String("0") || v == QLatin1String("1");
          }};
}

// Like Number, but for a member of the nested TScanSettings of integer-like type T. The parsed int
// is cast to T, so for a bool member any nonzero number reads as true.
template <typename T>
TEntry ScanNumber(const char* key, T TScanSettings::*field) {
  return {key, [field](const TJobSettings& s) { return QString::number(s.Scan.*field); },
          [field](TJobSettings& s, const QString& v) {
            bool ok = false;
            s.Scan.*field = static_cast<T>(v.toInt(&ok));
            return ok;
          }};
}

// Built on first use and shared by writer and parser. This order is the order of the written
// lines, while the parser accepts keys in any order.
const std::vector<TEntry>& Entries() {
  static const std::vector<TEntry> entries = {
      Number("ProfileId", &TJobSettings::ProfileId),
      Text("Title", &TJobSettings::Title),
      Text("Folder", &TJobSettings::Folder),
      Text("FileName", &TJobSettings::FileNamePattern),
      Text("TypePrefix", &TJobSettings::TypePrefix),
      Switch("ShowPrefix", &TJobSettings::ShowPrefix),
      Number("FileCount", &TJobSettings::FileCount),
      Switch("SaveAsTif", &TJobSettings::SaveAsTif),
      Number("OutputSize", &TJobSettings::OutputSize),
      Switch("ReplaceExisting", &TJobSettings::ReplaceExisting),
      ScanNumber("DPI", &TScanSettings::DPI),
      ScanNumber("Colour", &TScanSettings::Farbe),
      ScanNumber("InputSize", &TScanSettings::InputSize),
      ScanNumber("Duplex", &TScanSettings::Duplex),
      {"ScannerSettings",
       [](const TJobSettings& s) {
         // The driver settings block as base64, or "-" when there is none, so an absent block and
         // an empty one stay apart.
         return s.Scan.Settings ? QString::fromLatin1(s.Scan.Settings->toBase64()) : QStringLiteral("-");
       },
       [](TJobSettings& s, const QString& v) {
         if (v == QLatin1String("-")) {
           s.Scan.Settings.reset();
           return true;
         }
         // With AbortOnBase64DecodingErrors, a character outside base64 fails the parse instead of
         // being skipped.
         const auto decoded = QByteArray::fromBase64Encoding(v.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
         if (!decoded) return false;
         s.Scan.Settings = *decoded;
         return true;
       }},
      Switch("RemoveBlankPages", &TJobSettings::RemoveBlankPages),
      Number("BlankTolerance", &TJobSettings::BlankTolerance),
      Switch("ScanBarcode", &TJobSettings::ScanBarcode),
      Switch("DeleteFirstPage", &TJobSettings::DeleteFirstPage),
      Switch("Batch", &TJobSettings::Batch),
      Text("BarcodeWords", &TJobSettings::BarcodeWords),
      Switch("Ocr", &TJobSettings::Ocr),
      Text("OcrLanguages", &TJobSettings::OcrLanguages),
      Switch("AutoRotate", &TJobSettings::AutoRotate),
      Switch("Deskew", &TJobSettings::Deskew),
      Later(Switch("PdfA", &TJobSettings::PdfA)),
      Later(Text("DocumentPath", &TJobSettings::DocumentPath)),
      Later(Switch("Jbig2", &TJobSettings::Jbig2)),
      Later(Switch("RawTif", &TJobSettings::RawTif)),
  };
  return entries;
}

// Values stay on one line: backslash, line breaks and other control
// characters are written as escapes.
QString Escape(const QString& value) {
  // For example, a tab becomes \x09 and one backslash becomes two. No raw newline reaches the
  // text, so the parser's split on '\n' never cuts a value.
  QString out;
  for (const QChar c : value) {
    if (c == u'\\')
      out += QStringLiteral("\\\\");
    else if (c == u'\n')
      out += QStringLiteral("\\n");
    else if (c == u'\r')
      out += QStringLiteral("\\r");
    else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      out += c;
  }
  return out;
}

std::optional<QString> Unescape(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != u'\\') {
      out += value[i];
      continue;
    }
    // A backslash as the last character has nothing to escape, so the value is rejected.
    if (++i >= value.size()) return std::nullopt;
    if (value[i] == u'\\') {
      out += u'\\';
    } else if (value[i] == u'n') {
      out += u'\n';
    } else if (value[i] == u'r') {
      out += u'\r';
    } else if (value[i] == u'x' && i + 2 < value.size()) {
      bool ok = false;
      const int code = value.mid(i + 1, 2).toInt(&ok, 16);
      if (!ok) return std::nullopt;
      // The two hex digits give a code from 0 to 255. i skips past them, so "\x1b" adds character
      // 0x1B and reading resumes after the b.
      out += QChar(code);
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

QByteArray JobSettingsText(const TJobSettings& settings) {
  QString text = QString::fromLatin1(kHeader) + u'\n';
  // Only the value is escaped. The key is written as it stands in the table.
  for (const TEntry& entry : Entries()) text += QLatin1String(entry.key) + u'=' + Escape(entry.write(settings)) + u'\n';
  return text.toUtf8();
}

std::optional<TJobSettings> ParseJobSettingsText(const QByteArray& text) {
  const QList<QByteArray> lines = text.split('\n');
  // Empty input splits into one empty line, so it also fails the header check.
  if (lines.isEmpty() || lines.front() != kHeader) return std::nullopt;
  TJobSettings settings;
  std::vector<bool> seen(Entries().size(), false);
  for (const QByteArray& line : lines.mid(1)) {
    // Empty lines are skipped, among them the one after the final newline that JobSettingsText
    // writes.
    if (line.isEmpty()) continue;
    const qsizetype equals = line.indexOf('=');
    // -1 (no '=') and 0 (empty key) both reject the text. Only the first '=' splits the line, so a
    // value may hold more of them.
    if (equals <= 0) return std::nullopt;
    const QByteArray key = line.left(equals);
    // The value is unescaped before its key is looked up, so a bad escape fails the parse even
    // under an unknown key.
    const std::optional<QString> value = Unescape(QString::fromUtf8(line.mid(equals + 1)));
    if (!value) return std::nullopt;
    for (std::size_t i = 0; i < Entries().size(); ++i) {
      if (key != Entries()[i].key) continue;
      // A key that appears twice is read twice, and the later value stands.
      if (!Entries()[i].read(settings, *value)) return std::nullopt;
      seen[i] = true;
    }
    // A key of a later version is passed over: what this version knows still applies.
  }
  // Only required entries must have been seen. A missing optional entry keeps its TJobSettings
  // default.
  for (std::size_t i = 0; i < Entries().size(); ++i)
    if (!seen[i] && Entries()[i].required) return std::nullopt;
  return settings;
}

}  // namespace quorvane
