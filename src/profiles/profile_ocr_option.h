#pragma once

#include <QString>

namespace quorvane {

// The languages text recognition uses unless a profile names others, in
// Tesseract's form ("deu+eng").
inline const QString kDefaultOcrLanguages = QStringLiteral("deu+eng");

// A profile's "Texterkennung (durchsuchbares PDF)": whether its PDF documents
// carry the recognised text, and in which languages. Kept per profile ID in
// the settings store (group "Profiles/<ID>"), not in the profile file, so
// that file stays as the Windows program reads and writes it.
struct TProfileOcrOption {
  bool Enabled = false;
  QString Languages = kDefaultOcrLanguages;
};

// Where Tesseract's language data lies: TESSDATA_PREFIX, else Debian's folder.
QString OcrLanguageDataFolder();
// Whether `languages` has the form of a language list ("deu+eng").
bool IsOcrLanguageList(const QString& languages);
// Why text in `languages` ("deu+eng") cannot be recognised on this machine (a
// malformed list, or language data that is not installed, named); empty when
// it can. For the editor's languages field and before a job starts.
QString CheckOcrLanguages(const QString& languages);

// The profile's option; off with the default languages when never set.
TProfileOcrOption ReadProfileOcrOption(int profileId);
// Stores the option; empty languages are stored as the default.
void WriteProfileOcrOption(int profileId, const TProfileOcrOption& option);

}  // namespace quorvane
