// quorvane-cli: the program's operations without the window.
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstring>

#include "cli_application.h"
#include "command_line.h"
#include "commands.h"
#include "scan_program.h"
#include "shell/program_version.h"
#include "shell/usage_texts.h"

namespace {

// Top-level usage, printed by --help and after a top-level usage error.
const char* const kUsage =
    "Aufruf: quorvane-cli BEFEHL [OPTIONEN]\n"
    "        quorvane-cli --help | -h | --version\n"
    "\n"
    "Befehle:\n"
    "  profiles [--json | --titles | --export DATEI | --import DATEI [--merge]]\n"
    "      Zeigt die Profile als Tabelle (Titel, Ordner, Muster, Farbmodus, Barcodes);\n"
    "      mit --json alle Felder jedes Profils als JSON, mit --titles nur die Titel.\n"
    "      --export schreibt alle Profile mit ihren Scanner-Einstellungen in DATEI;\n"
    "      --import ersetzt die Profile durch die aus DATEI (mit --merge: ergänzt sie,\n"
    "      gleiche Titel werden ersetzt).\n"
    "  scanners\n"
    "      Zeigt je Scanner zuerst den Namen für --source, dann Hersteller und Modell.\n"
    "  scan --profile TITEL [--source QUELLE] [--name NAME] [--knr NUMMER] [--cancel] [--pdfa]\n"
    "      Scannt mit dem Profil TITEL und speichert das Dokument in dessen Ordner.\n"
    "      --source   der Scanner: sein SANE-Gerätename (z. B. test:0, wie \"scanners\" ihn\n"
    "                 zeigt), \"Hersteller Modell\", oder folder:ORDNER für die Bilddateien\n"
    "                 eines Ordners in Namensreihenfolge; ohne --source der zuletzt im\n"
    "                 Fenster gewählte Scanner.\n"
    "      --name     der Dateiname statt des Vorschlags; --knr die Kundennummer.\n"
    "      --cancel   bricht im Dateinamen-Dialog ab.\n"
    "  save [--mode bw|grey|colour] [--dpi N] [--output-size auto|a4] [--tiff] [--raw]\n"
    "       [--overwrite] [--auto-rotate] [--deskew] [--ocr SPRACHEN] [--pdfa] [--jbig2]\n"
    "       -o ZIEL BILD...\n"
    "      Speichert Bilddateien als ein Dokument, wie ein Scan-Auftrag es tut.\n"
    "      --tiff als TIFF statt PDF, --raw als unkomprimierte Sicherungskopie.\n"
    "      --auto-rotate dreht Seiten aufrecht, --deskew richtet schiefe Seiten gerade aus.\n"
    "      --ocr erkennt den Text (Sprachen wie deu+eng) und schreibt ein durchsuchbares PDF.\n"
    "      --pdfa schreibt PDF/A-2b für Archive, --jbig2 schwarzweiße Seiten in JBIG2.\n"
    "      Ein vorhandenes ZIEL wird nur mit --overwrite ersetzt.\n"
    "  recover --list | recover [--job ORDNER] [--pdfa] -o ZIEL\n"
    "      Seiten eines Scans, der vor dem Speichern endete (Absturz, Abbruch): --list zeigt\n"
    "      sie je Auftrag (Ordner, Profil, Seitenzahl, Beginn); -o speichert die des ersten\n"
    "      (oder des mit --job genannten) Auftrags als ein Dokument im Format seines Profils.\n"
    "\n"
    "Exit-Status:\n"
    "  0   erledigt\n"
    "  1   fehlgeschlagen (kein Papier, Scannerfehler, Datei nicht geschrieben,\n"
    "      Datei für profiles --import abgelehnt)\n"
    "  2   die Profildatei ist nicht lesbar\n"
    "  3   scan: im Dateinamen-Dialog abgebrochen\n"
    "  4   scan, profiles --import: ein anderes Quorvane-Programm benutzt den Datenordner\n"
    "  5   scan, save: gespeichert, aber nicht alles (Scanner brach ab, Datei unlesbar,\n"
    "      Texterkennung fehlgeschlagen)\n"
    "  64  falscher Aufruf\n"
    "\n"
    "\"quorvane-cli BEFEHL --help\" zeigt die Optionen eines Befehls.\n";

// Version and help come before anything else is set up: completion asks often.
bool PrintQuickAnswer(const char* argument) {
  // Only argv[1] is compared, before any QCoreApplication exists, so "profiles --version" is not
  // answered here.
  if (std::strcmp(argument, "--version") == 0) {
    QTextStream(stdout) << "quorvane-cli " << quorvane::kProgramVersion << "\n";
    return true;
  }
  if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
    // Help adds the shared environment and files texts and a see-also line.
    QTextStream(stdout) << kUsage << '\n'
                        << quorvane::kEnvironmentUsage << '\n'
                        << quorvane::kFilesUsage << "\nSiehe auch:\n  quorvane(1)\n";
    return true;
  }
  return false;
}

// Unlike TCommandLine::UsageError, this one follows the problem with the whole top-level usage.
int UsageError(const QString& problem) {
  quorvane::cli::PrintError(problem);
  QTextStream(stderr) << '\n' << kUsage;
  return quorvane::cli::kExitUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
  // This check runs before the quick answers and before Qt is set up, and ExecScanProgram receives
  // the whole argv.
  if (argc >= 2 && quorvane::cli::IsScanProgramCommand(argv[1])) return quorvane::cli::ExecScanProgram(argv);
  if (argc >= 2 && PrintQuickAnswer(argv[1])) return 0;
  QCoreApplication app(argc, argv);
  quorvane::cli::NameApplication();
  // arguments() starts with the program's path, so the command's name is at index 1.
  QStringList args = QCoreApplication::arguments();
  if (args.size() < 2) return UsageError(QStringLiteral("Es fehlt ein Befehl."));
  const QString name = args.at(1);
  // Drops the program and the command's name, so each command gets only its own arguments.
  args.remove(0, 2);
  if (name == QLatin1String("profiles")) return quorvane::cli::RunProfilesCommand(args);
  // A leading dash means an option stood where a command belongs, e.g. "--json" alone is reported
  // as an unknown option.
  if (name.startsWith(u'-')) return UsageError(QStringLiteral("Unbekannte Option \"%1\".").arg(name));
  return UsageError(QStringLiteral("Unbekannter Befehl \"%1\".").arg(name));
}
