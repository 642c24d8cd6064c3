// quorvane-cli profiles [--json | --titles | --export | --import]: the profile
// table as the program loads it, as a table to read, as JSON, or only the
// titles (for completion); export and import are profile_exchange_commands.cpp.
#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "profile_exchange_commands.h"
#include "profiles/data_folder_lock.h"
#include "profiles/profile_file_bytes.h"
#include "profiles/profile_file_error.h"
#include "profiles/profile_file_reader.h"
#include "profiles/profile_store.h"
#include "shell/client_routines.h"
#include "shell/qt_translations.h"

namespace quorvane::cli {

namespace {

// Exit statuses as listed in the top-level usage: 1 failed, 2 profile file unreadable.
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
  // An invalid value is null whatever the field's kind.
  if (!value.isValid()) return QStringLiteral("null");
  switch (def.kind) {
    case TFieldKind::Boolean: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case TFieldKind::SmallInt:
    case TFieldKind::Integer:
    // All three integer kinds are written through toInt.
    case TFieldKind::AutoInc: return QString::number(value.toInt());
    case TFieldKind::Text:
    case TFieldKind::Memo:
      // The driver settings are binary.
      if (def.binary) return JsonString(QString::fromLatin1(value.toByteArray().toBase64()));
      return JsonString(value.toString());
  }
  // The switch returns for every kind, so control never reaches here.
  Q_UNREACHABLE();
}

// One object per row in table order, the keys in field order.
QString ProfilesJson(const TMemData& table) {
  // An empty table gives "[]" on one line instead of an open and close bracket on two.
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
    // A comma follows every object but the last, e.g. two rows end in "},\n" and then "}\n".
    out += r + 1 < rows.size() ? QStringLiteral("},\n") : QStringLiteral("}\n");
  }
  return out + QStringLiteral("]\n");
}

// An invalid value reads as 0, which like any value other than 1, 2 or 3 shows "wie der Scanner".
QString ColourModeName(const QVariant& farbe) {
  switch (farbe.toInt()) {
    case 1: return QStringLiteral("Schwarzweiß");
    case 2: return QStringLiteral("Farbe");
    case 3: return QStringLiteral("Grau");
    default: return QStringLiteral("wie der Scanner");
  }
}

QString BarcodeUse(const TProfileValues& row) {
  // The stack flag counts only when barcode scanning is on.
  if (!row[pfScanBarCode].toBool()) return QStringLiteral("nein");
  return row[pfStapel].toBool() ? QStringLiteral("Dateiname, Stapel") : QStringLiteral("Dateiname");
}

// Title, folder, pattern, colour mode and barcode use, one profile a line,
// in columns as wide as their longest entry.
QString ProfilesTable(const TMemData& table) {
  // The header is row 0, so lines.size() == 1 means the table has no profiles.
  std::vector<QStringList> lines = {{QStringLiteral("Titel"), QStringLiteral("Ordner"), QStringLiteral("Muster"),
                                     QStringLiteral("Farbmodus"), QStringLiteral("Barcodes")}};
  for (const TProfileValues& row : table.Rows()) {
    lines.push_back({row[pfVantelTitel].toString(), row[pfFolder].toString(), row[pfAutoFileNameVar].toString(),
                     ColourModeName(row[pfFarbe]), BarcodeUse(row)});
  }
  // Column widths come from the header and every row alike.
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
      // Every column but the last is padded to its width plus two. trimmed then drops trailing
      // spaces, e.g. those left by empty last cells.
      text += column + 1 < widths.size() ? cell.leftJustified(widths[column] + 2) : cell;
    }
    out += text.trimmed() + u'\n';
  }
  if (lines.size() == 1) out += QStringLiteral("(keine Profile)\n");
  return out;
}

// The titles as the file holds them (in title order), one a line, read
// without the profile table's sorting or any lock: completion asks on every Tab.
int PrintTitles() {
  // The file is read directly from the data folder. Any read error is swallowed, so the command
  // prints nothing and still exits 0.
  try {
    const TProfileFileContents contents =
        ReadProfileFile(ReadProfileFileBytes(DataFolder() + QStringLiteral("/Vantel.dat")));
    QTextStream out(stdout);
    for (const TProfileValues& row : contents.rows) {
      // Rows with an empty title are skipped.
      if (!row[pfVantelTitel].toString().isEmpty()) out << row[pfVantelTitel].toString() << '\n';
    }
  } catch (const TProfileReadError&) {
    // No file yet, or one the other commands explain: no titles.
  }
  return kExitDone;
}

int ShowProfiles(bool json) {
  TProfileStore dm;
  // Only reading: while another program holds the data folder, the file is
  // shown as it is and left to that program.
  TDataFolderLock lock;
  // TryLock(0) does not wait. With the lock the profiles are loaded normally; without it they are
  // only opened for reading.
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
  // The listing is printed before SaveProfiles, so a save failure leaves it on stdout and still
  // exits with 1.
  QTextStream(stdout) << (json ? ProfilesJson(dm.MemData) : ProfilesTable(dm.MemData));
  try {
    // Runs whether or not the lock was taken.
    dm.SaveProfiles();
  } catch (const TProfileWriteError& error) {
    PrintError(QStringLiteral("Die Profile wurden nicht gespeichert: ") + QString::fromUtf8(error.what()));
    return kSaveFailed;
  }
  // When KeptFileName is set, a note goes to stderr, yet the exit status stays 0.
  if (!dm.KeptFileName().isEmpty())
    PrintError(QStringLiteral("Die Profildatei war nicht vollständig lesbar; das Original liegt in ") +
               dm.KeptFileName());
  return 0;
}

}  // namespace

int RunProfilesCommand(const QStringList& args) {
  TCommandLine commandLine(
      QStringLiteral("profiles"), QStringLiteral("[--json | --titles | --export DATEI | --import DATEI [--merge]]"),
      QStringLiteral("Zeigt die Profile als Tabelle (Titel, Ordner, Muster, Farbmodus, Barcodes),\n"
                     "schreibt sie in eine Austauschdatei oder übernimmt sie aus einer."));
  commandLine.AddOption({QStringLiteral("json"), QStringLiteral("Alle Felder jedes Profils als JSON.")});
  commandLine.AddOption({QStringLiteral("titles"), QStringLiteral("Nur die Titel, einer je Zeile.")});
  commandLine.AddOption({QStringLiteral("export"),
                         QStringLiteral("Schreibt alle Profile mit ihren Scanner-Einstellungen als JSON in DATEI\n"
                                        "(\"-\" für die Standardausgabe)."),
                         QStringLiteral("DATEI")});
  commandLine.AddOption({QStringLiteral("import"),
                         QStringLiteral("Ersetzt alle Profile durch die aus DATEI (\"-\" für die Standardeingabe);\n"
                                        "eine fehlerhafte Datei wird ganz abgelehnt, die Profile bleiben."),
                         QStringLiteral("DATEI")});
  commandLine.AddOption(
      {QStringLiteral("merge"), QStringLiteral("Mit --import: ergänzt die Profile; eines mit gleichem Titel nimmt die\n"
                                               "Werte aus DATEI an und behält Nummer und Zähler.")});
  // Parse ends the call on --help or on a wrong call, and no positional argument is accepted.
  if (const std::optional<int> ended = commandLine.Parse(args)) return *ended;
  if (!commandLine.Positional().isEmpty())
    return commandLine.UsageError(
        QStringLiteral("Unerwartetes Argument \"%1\".").arg(commandLine.Positional().front()));
  QStringList chosen;
  // Options are checked in this fixed order, so the message names them in it, e.g. "--titles
  // --json" gives "--json und --titles gehen nicht zusammen."
  for (const char* name : {"json", "titles", "export", "import"})
    if (commandLine.IsSet(QString::fromLatin1(name))) chosen << QStringLiteral("--") + QString::fromLatin1(name);
  if (chosen.size() > 1)
    return commandLine.UsageError(QStringLiteral("%1 und %2 gehen nicht zusammen.").arg(chosen[0], chosen[1]));
  const bool merge = commandLine.IsSet(QStringLiteral("merge"));
  // --merge is allowed only together with --import.
  if (merge && !commandLine.IsSet(QStringLiteral("import")))
    return commandLine.UsageError(QStringLiteral("--merge gehört zu --import."));

  // --titles returns before the translations are installed, so completion gets its answer with the
  // least work.
  if (commandLine.IsSet(QStringLiteral("titles"))) return PrintTitles();
  // Qt's own texts (files) in the user's language.
  InstallQtTranslations(*QCoreApplication::instance());
  if (commandLine.IsSet(QStringLiteral("export"))) return ExportProfiles(commandLine.Value(QStringLiteral("export")));
  if (commandLine.IsSet(QStringLiteral("import")))
    return ImportProfileFile(commandLine.Value(QStringLiteral("import")), merge);
  // Without any option the table is shown, and with --json the JSON.
  return ShowProfiles(commandLine.IsSet(QStringLiteral("json")));
}

}  // namespace quorvane::cli
