/*
 * Maps a system error number to a short German reason for the user.
 */
#include "scan/store/file_error_reason.h"

#include <cerrno>

namespace quorvane {

std::string FileErrorReason(int error) {
  switch (error) {
    // Disk full and quota exceeded read alike to the user, as do the two permission errors below.
    case ENOSPC:
    case EDQUOT: return "der Datentr\u00e4ger ist voll";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case EROFS: return "der Datentr\u00e4ger ist schreibgesch\u00fctzt";
    case ENOENT: return "der Ordner oder die Datei fehlt";
    case ENOTDIR: return "ein Teil des Pfads ist kein Ordner";
    case EISDIR: return "ein Ordner tr\u00e4gt diesen Namen";
    case ENAMETOOLONG: return "der Name ist zu lang";
    case EINVAL: return "das Ziel nimmt diesen Namen nicht an";
    case EEXIST: return "die Datei gibt es bereits";
    case EFBIG: return "die Datei w\u00fcrde zu gro\u00df";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    case EIO: return "Lese- oder Schreibfehler des Datentr\u00e4gers";
    // Unlisted errors keep their raw number, so the message still identifies them.
    default: return "Systemfehler " + std::to_string(error);
  }
}

}  // namespace quorvane
