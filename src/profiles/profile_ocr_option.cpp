/*
 * Checks whether Tesseract can recognise text in a language list on this machine. The list's form
 * is tested by a pattern first, then each language needs its ".traineddata" file in the language
 * data folder, which TESSDATA_PREFIX overrides. A failure comes back as a German message naming
 * its cause, success as an empty string.
 */
#include "profiles/profile_ocr_option.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace quorvane {

namespace {

QString NotPossible(const QString& reason) { return QStringLiteral("Texterkennung nicht m\u00f6glich: ") + reason; }

}  // namespace

QString OcrLanguageDataFolder() {
  const QString configured = qEnvironmentVariable("TESSDATA_PREFIX");
  return configured.isEmpty() ? QStringLiteral("/usr/share/tesseract-ocr/5/tessdata") : configured;
}

bool IsOcrLanguageList(const QString& languages) {
  // Rejects an empty list, a leading or doubled '+', and any '/' or '.', so each part is a plain
  // name before it is joined to a file name.
  static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\+[A-Za-z][A-Za-z0-9_]*)*$"));
  return form.match(languages).hasMatch();
}

QString CheckOcrLanguages(const QString& languages) {
  if (!IsOcrLanguageList(languages))
    return NotPossible(QStringLiteral("\"%1\" ist keine Sprachliste wie \"%2\".").arg(languages, kDefaultOcrLanguages));
  QStringList missing;
  const QDir folder(OcrLanguageDataFolder());
  for (const QString& language : languages.split(u'+')) {
    // For "deu+eng" with only eng's data absent, the message names "eng"; several missing
    // languages are joined with '+' again.
    if (!QFileInfo(folder.filePath(language + QStringLiteral(".traineddata"))).isFile()) missing << language;
  }
  if (missing.isEmpty()) return {};
  return NotPossible(QStringLiteral("die Sprachdaten f\u00fcr \"%1\" sind nicht installiert (%2).")
                         .arg(missing.join(u'+'), folder.path()));
}

}  // namespace quorvane
