#include "profiles/profile_ocr_option.h"

#include "shell/client_routines.h"

namespace quorvane {

namespace {

QString Group(int profileId) { return QStringLiteral("Profiles/%1").arg(profileId); }

}  // namespace

TProfileOcrOption ReadProfileOcrOption(int profileId) {
  TProfileOcrOption option;
  option.Enabled = ReadRegString(Group(profileId), QStringLiteral("Ocr")) == QLatin1String("1");
  const QString languages = ReadRegString(Group(profileId), QStringLiteral("OcrLanguages")).trimmed();
  if (!languages.isEmpty()) option.Languages = languages;
  return option;
}

void WriteProfileOcrOption(int profileId, const TProfileOcrOption& option) {
  const QString languages = option.Languages.trimmed();
  WriteRegString(Group(profileId), QStringLiteral("Ocr"), option.Enabled ? QStringLiteral("1") : QStringLiteral("0"));
  WriteRegString(Group(profileId), QStringLiteral("OcrLanguages"), languages.isEmpty() ? kDefaultOcrLanguages : languages);
}

}  // namespace quorvane
