/*
 * Handles the two command-line options that need no display, printing the version or the German
 * usage text to standard output.
 */
#include "app/window_options.h"

#include <cstdio>
#include <cstring>

#include "shell/program_version.h"
#include "shell/usage_texts.h"

namespace quorvane {

namespace {

constexpr char kWindowUsage[] =
    "Aufruf: quorvane [--help | --version]\n"
    "\n"
    "Beschreibung:\n"
    "  Zeigt die Scan-Profile als Kacheln. Ein Klick auf eine Kachel scannt den Stapel im\n"
    "  Einzug, entfernt leere Seiten, liest Barcodes, schlägt einen Dateinamen vor und\n"
    "  speichert das Dokument als PDF oder TIFF im Ordner des Profils. Die Kachel mit dem\n"
    "  Zahnrad öffnet die Profilverwaltung (dort auch Import und Export der Profile).\n"
    "  Seiten eines Scans, der vor dem Speichern endete, bietet das Fenster beim nächsten\n"
    "  Start an. Es läuft ein Fenster je Datenordner; ein zweiter Start holt es nach vorn.\n"
    "\n"
    "Optionen:\n"
    "  --help     zeigt diese Hilfe\n"
    "  --version  zeigt die Version\n"
    "\n";

}  // namespace

std::optional<int> AnswerWindowOptions(int argc, char* argv[]) {
  // Only a lone argument is examined. No argument, several arguments or an unknown one return
  // nothing, and the caller starts the window; "quorvane --help x" has argc 3 and so opens it.
  if (argc != 2) return std::nullopt;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("quorvane %s\n", kProgramVersion);
    return 0;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    // The help joins the window's usage with the shared environment and files texts and a see-also
    // line.
    std::printf("%s%s\n%s\nSiehe auch:\n  quorvane-cli(1)\n", kWindowUsage, kEnvironmentUsage, kFilesUsage);
    return 0;
  }
  return std::nullopt;
}

}  // namespace quorvane
