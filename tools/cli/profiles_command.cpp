// quorvane-cli profiles [--json]: the profile table as the program loads it,
// as a table to read or as JSON.
#include <QTextStream>

#include <algorithm>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "profiles/data_folder_lock.h"
#include "profiles/profile_store.h"
#include "profiles/profile_file_error.h"

namespace quorvane::cli {

namespace {

constexpr int kSaveFailed = 1;
constexpr int kUnreadableProfiles = 2;

QString JsonString(const QString& text) {
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '"': out += QStringLiteral("\\\""); break;
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      default:
        if (c.unicode() < 0x20) {
          out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
          out += c;
        }
    }
  }
  return out + QLatin1Char('"');
}

QString JsonValue(const TFieldDef& def, const QVariant& value) {
  if (!value.isValid()) return QStringLiteral("null");
  switch (def.kind) {
    case TFieldKind::Boolean: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case TFieldKind::SmallInt:
    case TFieldKind::Integer:
    case TFieldKind::AutoInc: return QString::number(value.toInt());
    case TFieldKind::Text:
    case TFieldKind::Memo:
      // The driver settings are binary.
      if (def.binary) return JsonString(QString::fromLatin1(value.toByteArray().toBase64()));
      return JsonString(value.toString());
  }
  Q_UNREACHABLE();
}

// One object per row in table order, the keys in field order.
QString ProfilesJson(const TMemData& table) {
  const std::vector<TProfileValues> rows = table.Rows();
  if (rows.empty()) return QStringLiteral("[]\n");
  QString out = QStringLiteral("[\n");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out += QStringLiteral("  {");
    for (int field = 0; field < kProfileFieldCount; ++field) {
      const TFieldDef& def = kProfileFields[field];
      if (field > 0) out += QStringLiteral(", ");
      out += JsonString(QString::fromLatin1(def.name)) + QStringLiteral(": ") + JsonValue(def, rows[r][field]);
    }
    out += r + 1 < rows.size() ? QStringLiteral("},\n") : QStringLiteral("}\n");
  }
  return out + QStringLiteral("]\n");
}

QString ColourModeName(const QVariant& farbe) {
  switch (farbe.toInt()) {
    case 1: return QStringLiteral("Schwarzweiß");
    case 2: return QStringLiteral("Farbe");
    case 3: return QStringLiteral("Grau");
    default: return QStringLiteral("wie der Scanner");
  }
}

QString BarcodeUse(const TProfileValues& row) {
  if (!row[pfScanBarCode].toBool()) return QStringLiteral("nein");
  return row[pfStapel].toBool() ? QStringLiteral("Dateiname, Stapel") : QStringLiteral("Dateiname");
}

// Title, folder, pattern, colour mode and barcode use, one profile a line,
// in columns as wide as their longest entry.
QString ProfilesTable(const TMemData& table) {
  std::vector<QStringList> lines = {{QStringLiteral("Titel"), QStringLiteral("Ordner"), QStringLiteral("Muster"),
                                     QStringLiteral("Farbmodus"), QStringLiteral("Barcodes")}};
  for (const TProfileValues& row : table.Rows()) {
    lines.push_back({row[pfVantelTitel].toString(), row[pfFolder].toString(), row[pfAutoFileNameVar].toString(),
                     ColourModeName(row[pfFarbe]), BarcodeUse(row)});
  }
  std::vector<qsizetype> widths(lines.front().size(), 0);
  for (const QStringList& line : lines) {
    for (std::size_t column = 0; column < widths.size(); ++column)
      widths[column] = std::max(widths[column], line[static_cast<qsizetype>(column)].size());
  }
  QString out;
  for (const QStringList& line : lines) {
    QString text;
    for (std::size_t column = 0; column < widths.size(); ++column) {
      const QString& cell = line[static_cast<qsizetype>(column)];
      text += column + 1 < widths.size() ? cell.leftJustified(widths[column] + 2) : cell;
    }
    out += text.trimmed() + u'\n';
  }
  if (lines.size() == 1) out += QStringLiteral("(keine Profile)\n");
  return out;
}

}  // namespace

int RunProfilesCommand(const QStringList& args) {
  TCommandLine commandLine(
      QStringLiteral("profiles"), QStringLiteral("[--json]"),
      QStringLiteral("Zeigt die Profile als Tabelle (Titel, Ordner, Muster, Farbmodus, Barcodes)."));
  commandLine.AddOption({QStringLiteral("json"), QStringLiteral("Alle Felder jedes Profils als JSON.")});
  if (const std::optional<int> ended = commandLine.Parse(args)) return *ended;
  if (!commandLine.Positional().isEmpty())
    return commandLine.UsageError(
        QStringLiteral("Unerwartetes Argument \"%1\".").arg(commandLine.Positional().front()));
  const bool json = commandLine.IsSet(QStringLiteral("json"));
  TProfileStore dm;
  // Only reading: while another program holds the data folder, the file is
  // shown as it is and left to that program.
  TDataFolderLock lock;
  const bool writable = lock.TryLock(0);
  try {
    if (writable) {
      dm.LoadProfiles();
    } else {
      dm.OpenReadOnly();
    }
  } catch (const TProfileReadError& error) {
    PrintError(QStringLiteral("Die Profildatei ist nicht lesbar: ") + QString::fromUtf8(error.what()));
    return kUnreadableProfiles;
  } catch (const TProfileWriteError& error) {
    PrintError(QStringLiteral("Die Profildatei kann nicht geschrieben werden: ") + QString::fromUtf8(error.what()));
    return kSaveFailed;
  }
  QTextStream(stdout) << (json ? ProfilesJson(dm.MemData) : ProfilesTable(dm.MemData));
  try {
    dm.SaveProfiles();
  } catch (const TProfileWriteError& error) {
    PrintError(QStringLiteral("Die Profile wurden nicht gespeichert: ") + QString::fromUtf8(error.what()));
    return kSaveFailed;
  }
  if (!dm.KeptFileName().isEmpty())
    PrintError(QStringLiteral("Die Profildatei war nicht vollständig lesbar; das Original liegt in ") +
               dm.KeptFileName());
  return 0;
}

}  // namespace quorvane::cli
