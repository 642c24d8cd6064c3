#pragma once

#include <QString>

namespace quorvane {

// The languages text recognition uses unless a profile names others, in
// Tesseract's form ("deu+eng").
inline const QString kDefaultOcrLanguages = QStringLiteral("deu+eng");

// Where Tesseract's language data lies: TESSDATA_PREFIX, else Debian's folder.
QString OcrLanguageDataFolder();
// Whether `languages` has the form of a language list ("deu+eng").
bool IsOcrLanguageList(const QString& languages);
// Why text in `languages` ("deu+eng") cannot be recognised on this machine (a
// malformed list, or language data that is not installed, named); empty when
// it can. For the editor's languages field and before a job starts.
QString CheckOcrLanguages(const QString& languages);

}  // namespace quorvane
