#include "profiles/profile_ocr_option.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "shell/client_routines.h"

namespace quorvane {

namespace {

QString Group(int profileId) { return QStringLiteral("Profiles/%1").arg(profileId); }

QString NotPossible(const QString& reason) { return QStringLiteral("Texterkennung nicht m\u00f6glich: ") + reason; }

}  // namespace

QString OcrLanguageDataFolder() {
  const QString configured = qEnvironmentVariable("TESSDATA_PREFIX");
  return configured.isEmpty() ? QStringLiteral("/usr/share/tesseract-ocr/5/tessdata") : configured;
}

bool IsOcrLanguageList(const QString& languages) {
  static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\+[A-Za-z][A-Za-z0-9_]*)*$"));
  return form.match(languages).hasMatch();
}

QString CheckOcrLanguages(const QString& languages) {
  if (!IsOcrLanguageList(languages))
    return NotPossible(QStringLiteral("\"%1\" ist keine Sprachliste wie \"%2\".").arg(languages, kDefaultOcrLanguages));
  QStringList missing;
  const QDir folder(OcrLanguageDataFolder());
  for (const QString& language : languages.split(u'+')) {
    if (!QFileInfo(folder.filePath(language + QStringLiteral(".traineddata"))).isFile()) missing << language;
  }
  if (missing.isEmpty()) return {};
  return NotPossible(QStringLiteral("die Sprachdaten f\u00fcr \"%1\" sind nicht installiert (%2).")
                         .arg(missing.join(u'+'), folder.path()));
}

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
  WriteRegString(Group(profileId), QStringLiteral("OcrLanguages"),
                 languages.isEmpty() ? kDefaultOcrLanguages : languages);
}

}  // namespace quorvane
