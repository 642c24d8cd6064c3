#include "profiles/profile_options.h"

#include "shell/client_routines.h"

namespace quorvane {

namespace {

QString Group(int profileId) { return QStringLiteral("Profiles/%1").arg(profileId); }

bool ReadSwitch(int profileId, const char* name) {
  return ReadRegString(Group(profileId), QString::fromLatin1(name)) == QLatin1String("1");
}

void WriteSwitch(int profileId, const char* name, bool on) {
  WriteRegString(Group(profileId), QString::fromLatin1(name), on ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace

TProfileOptions ReadProfileOptions(int profileId) {
  TProfileOptions options;
  options.Ocr = ReadSwitch(profileId, "Ocr");
  const QString languages = ReadRegString(Group(profileId), QStringLiteral("OcrLanguages")).trimmed();
  if (!languages.isEmpty()) options.OcrLanguages = languages;
  options.AutoRotate = ReadSwitch(profileId, "AutoRotate");
  options.Deskew = ReadSwitch(profileId, "Deskew");
  return options;
}

void WriteProfileOptions(int profileId, const TProfileOptions& options) {
  const QString languages = options.OcrLanguages.trimmed();
  WriteSwitch(profileId, "Ocr", options.Ocr);
  WriteRegString(Group(profileId), QStringLiteral("OcrLanguages"),
                 languages.isEmpty() ? kDefaultOcrLanguages : languages);
  WriteSwitch(profileId, "AutoRotate", options.AutoRotate);
  WriteSwitch(profileId, "Deskew", options.Deskew);
}

void ResetProfileOptions(int profileId) { WriteProfileOptions(profileId, TProfileOptions{}); }

}  // namespace quorvane
