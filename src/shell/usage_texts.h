/*
 * Two German usage texts, each a heading line followed by indented entries whose descriptions line
 * up in a second column, meant to be printed as they stand. Every line, the last one included,
 * ends in a newline.
 */
#pragma once

// The environment and the files every program of Quorvane uses, in the same
// words for each program's --help and so for its manual page.
namespace quorvane {

// Being inline constexpr, the array has one definition however many programs' sources include this
// header.
inline constexpr char kEnvironmentUsage[] =
    "Umgebung:\n"
    "  QUORVANE_HOME        der Datenordner; ohne sie $XDG_DATA_HOME/Quorvane\n"
    "                       (~/.local/share/Quorvane)\n"
    "  XDG_CACHE_HOME       darunter Quorvane/jobs, die Auftragsordner (mit QUORVANE_HOME\n"
    "                       dessen Unterordner jobs)\n"
    "  XDG_CONFIG_HOME      darunter Kestrow/Quorvane.ini, die Einstellungen des Benutzers\n"
    "  QUORVANE_OCR_MODULE  das Texterkennungsmodul statt des installierten\n"
    "  QUORVANE_SANE_CONFIG der SANE-Ordner, der vor /etc/sane.d gilt (sonst der mitgelieferte)\n"
    "  SANE_CONFIG_DIR      gesetzt: nur dieser SANE-Ordner gilt\n"
    "  TESSDATA_PREFIX      der Ordner der Tesseract-Sprachdaten\n";

// Continuation lines keep the description column, so a wrapped entry still reads as one item.
inline constexpr char kFilesUsage[] =
    "Dateien:\n"
    "  DATENORDNER/Vantel.dat   die Profile (auch die des Windows-Programms)\n"
    "  DATENORDNER/Vantel.log   das Protokoll\n"
    "  DATENORDNER/Vantel.ini   Sicherungskopien und Update-Server (nur gelesen)\n"
    "  DATENORDNER/Vantel.lock  ein Programm zur Zeit schreibt den Datenordner\n"
    "  AUFTRAGSORDNER           die Seiten eines laufenden Scans, bis ein Dokument sie hält;\n"
    "                           nach einem Absturz: quorvane-cli recover\n";

}  // namespace quorvane
