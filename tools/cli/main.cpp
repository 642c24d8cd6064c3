// quorvane-cli: the program's operations without the window.
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include "command_line.h"
#include "commands.h"
#include "scan/acquisition/sane/sane_config.h"
#include "shell/program_version.h"
#include "shell/qt_translations.h"
#include "scan/pages/page_memory.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const QStringList& args);
};

constexpr Command kCommands[] = {
    {"profiles", quorvane::cli::RunProfilesCommand}, {"save", quorvane::cli::RunSaveCommand},
    {"scan", quorvane::cli::RunScanCommand},         {"scanners", quorvane::cli::RunScannersCommand},
    {"recover", quorvane::cli::RunRecoverCommand},
};

const char* const kUsage =
    "Aufruf: quorvane-cli BEFEHL [OPTIONEN]\n"
    "        quorvane-cli --help | -h | --version\n"
    "\n"
    "Befehle:\n"
    "  profiles [--json]\n"
    "      Zeigt die Profile als Tabelle (Titel, Ordner, Muster, Farbmodus, Barcodes);\n"
    "      mit --json alle Felder jedes Profils als JSON.\n"
    "  scanners\n"
    "      Zeigt je Scanner zuerst den Namen für --source, dann Hersteller und Modell.\n"
    "  scan --profile TITEL [--source QUELLE] [--name NAME] [--knr NUMMER] [--cancel]\n"
    "      Scannt mit dem Profil TITEL und speichert das Dokument in dessen Ordner.\n"
    "      --source   der Scanner: sein SANE-Gerätename (z. B. test:0, wie \"scanners\" ihn\n"
    "                 zeigt), \"Hersteller Modell\", oder folder:ORDNER für die Bilddateien\n"
    "                 eines Ordners in Namensreihenfolge; ohne --source der zuletzt im\n"
    "                 Fenster gewählte Scanner.\n"
    "      --name     der Dateiname statt des Vorschlags; --knr die Kundennummer.\n"
    "      --cancel   bricht im Dateinamen-Dialog ab.\n"
    "  save [--mode bw|grey|colour] [--dpi N] [--output-size auto|a4] [--tiff] [--raw]\n"
    "       [--overwrite] [--auto-rotate] [--deskew] [--ocr SPRACHEN] -o ZIEL BILD...\n"
    "      Speichert Bilddateien als ein Dokument, wie ein Scan-Auftrag es tut.\n"
    "      --tiff als TIFF statt PDF, --raw als unkomprimierte Sicherungskopie.\n"
    "      --auto-rotate dreht Seiten aufrecht, --deskew richtet schiefe Seiten gerade aus.\n"
    "      --ocr erkennt den Text (Sprachen wie deu+eng) und schreibt ein durchsuchbares PDF.\n"
    "      Ein vorhandenes ZIEL wird nur mit --overwrite ersetzt.\n"
    "  recover --list | recover [--job ORDNER] -o ZIEL\n"
    "      Seiten eines Scans, der vor dem Speichern endete (Absturz, Abbruch): --list zeigt\n"
    "      sie je Auftrag (Ordner, Profil, Seitenzahl, Beginn); -o speichert die des ersten\n"
    "      (oder des mit --job genannten) Auftrags als ein Dokument im Format seines Profils.\n"
    "\n"
    "Exit-Status:\n"
    "  0   erledigt\n"
    "  1   fehlgeschlagen (kein Papier, Scannerfehler, Datei nicht geschrieben)\n"
    "  2   die Profildatei ist nicht lesbar\n"
    "  3   scan: im Dateinamen-Dialog abgebrochen\n"
    "  4   scan: ein anderes Quorvane-Programm benutzt den Datenordner\n"
    "  5   scan, save: gespeichert, aber nicht alles (Scanner brach ab, Datei unlesbar,\n"
    "      Texterkennung fehlgeschlagen)\n"
    "  64  falscher Aufruf\n"
    "\n"
    "\"quorvane-cli BEFEHL --help\" zeigt die Optionen eines Befehls.\n";

int UsageError(const QString& problem) {
  quorvane::cli::PrintError(problem);
  QTextStream(stderr) << '\n' << kUsage;
  return quorvane::cli::kExitUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Kestrow");
  QCoreApplication::setApplicationName("Quorvane");
  QCoreApplication::setApplicationVersion(QString::fromUtf8(quorvane::kProgramVersion));
  // Qt's own texts (image readers, files) in the user's language, as in the window.
  quorvane::InstallQtTranslations(app);
  quorvane::UseProjectSaneConfig();
  quorvane::KeepPageMemoryForReuse();
  QStringList args = QCoreApplication::arguments();
  if (args.size() < 2) return UsageError(QStringLiteral("Es fehlt ein Befehl."));
  const QString name = args.at(1);
  if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
    QTextStream(stdout) << kUsage;
    return 0;
  }
  if (name == QLatin1String("--version")) {
    QTextStream(stdout) << "quorvane-cli " << QCoreApplication::applicationVersion() << "\n";
    return 0;
  }
  args.remove(0, 2);
  for (const Command& command : kCommands) {
    if (name == QLatin1String(command.name)) return command.run(args);
  }
  if (name.startsWith(u'-')) return UsageError(QStringLiteral("Unbekannte Option \"%1\".").arg(name));
  return UsageError(QStringLiteral("Unbekannter Befehl \"%1\".").arg(name));
}
