#pragma once

#include <QString>

#include "profiles/profile_ocr_option.h"

namespace quorvane {

// What a profile keeps beyond the profile file, per profile ID in
// "Vantel.opt" beside it in the data folder, so that "Vantel.dat" stays as the
// Windows program reads and writes it, and each data folder has its own. The
// editor, the job and the command-line tool read it from here alone.
struct TProfileOptions {
  // "Texterkennung (durchsuchbares PDF)" and its languages.
  bool Ocr = false;
  QString OcrLanguages = kDefaultOcrLanguages;
  // "Seiten automatisch drehen" and "Seiten gerade ausrichten".
  bool AutoRotate = false;
  bool Deskew = false;
  // "PDF/A für die Archivierung": PDF documents as PDF/A-2b.
  bool PdfA = false;

  bool operator==(const TProfileOptions&) const = default;
};

// The profile's options; a profile that never set them has all off. Options
// that older versions kept in the settings store move to the first data
// folder that reads its options without having a file of them.
TProfileOptions ReadProfileOptions(int profileId);
// Stores every option; empty languages are stored as the default. The file
// is replaced as a whole; throws TProfileWriteError (German, naming it) when
// it cannot be written.
void WriteProfileOptions(int profileId, const TProfileOptions& options);
// A new profile starts with every option off, also on an ID used before.
void ResetProfileOptions(int profileId);

}  // namespace quorvane
