#pragma once

#include <QString>

#include "profiles/profile_ocr_option.h"

namespace quorvane {

// What a profile keeps beyond the profile file, per profile ID in the settings
// store (group "Profiles/<ID>"), so that file stays as the Windows program
// reads and writes it. The editor, the job and the command-line tool read it
// from here alone.
struct TProfileOptions {
  // "Texterkennung (durchsuchbares PDF)" and its languages.
  bool Ocr = false;
  QString OcrLanguages = kDefaultOcrLanguages;
  // "Seiten automatisch drehen" and "Seiten gerade ausrichten".
  bool AutoRotate = false;
  bool Deskew = false;
};

// The profile's options; a profile that never set them has all off.
TProfileOptions ReadProfileOptions(int profileId);
// Stores every option; empty languages are stored as the default.
void WriteProfileOptions(int profileId, const TProfileOptions& options);
// A new profile starts with every option off, also on an ID used before.
void ResetProfileOptions(int profileId);

}  // namespace quorvane
