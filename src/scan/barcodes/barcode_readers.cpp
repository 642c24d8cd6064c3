/*
 * Runs a page code reader over page images and logs each code found and each error. ReadBarcode
 * returns the last code on a single image. ReadPageBarcodes writes one entry per page into a list,
 * filtered by keywords, with kPageWithoutCode marking a page without an accepted code.
 */
#include "scan/barcodes/barcode_readers.h"

#include <exception>

#include "shell/log.h"
#include "scan/barcodes/barcode_keywords.h"

namespace quorvane {

namespace {

void LogPageLine(const char* format, const QString& text, int pageNumber) {
  WriteLogMsg(QString::fromLatin1(format).arg(text, QString::number(pageNumber)));
}

void LogFoundCode(const QString& code, int pageNumber) {
  LogPageLine("Found Code %1 on Page %2", code, pageNumber);
}

void LogReadError(const QString& error, int pageNumber) {
  LogPageLine("Error: %1 on Page %2", error, pageNumber);
}

}  // namespace

bool IsBarcodePage(const QString& entry) {
  return !entry.isEmpty() && entry != kPageWithoutCode;
}

// The last non-empty text wins: a reader result of {"A", "", "B"} gives "B". A null image or a
// reader error gives an empty result, and log lines always name page 1.
QString ReadBarcode(const TPageBitmap* image, const TPageCodeReader& reader) {
  if (image == nullptr) {
    LogReadError(QStringLiteral("Image not assigned"), 1);
    return {};
  }
  QString code;
  try {
    // The reader works on its own grey copy; the page itself is never touched.
    for (const QString& text : reader(image->View())) {
      if (text.isEmpty()) continue;
      code = text;
      LogFoundCode(text, 1);
    }
  } catch (const std::exception& error) {
    LogReadError(QString::fromLocal8Bit(error.what()), 1);
    return {};
  }
  return code;
}

void ReadPageBarcodes(const TPageView& page, int index, const QStringList& keyWords,
                      QStringList& stapelPages, const TPageCodeReader& reader) {
  const int pageNumber = index + 1;
  // The marker is written first, so a reader error or a page without an accepted code leaves it;
  // `index` must already exist in stapelPages.
  stapelPages[index] = kPageWithoutCode;
  QStringList texts;
  try {
    texts = reader(page);
  } catch (const std::exception& error) {
    LogReadError(QString::fromLocal8Bit(error.what()), pageNumber);
    return;
  }
  QStringList found;
  for (const QString& text : texts) {
    if (text.isEmpty()) continue;
    found.append(text);
    LogFoundCode(text, pageNumber);
  }
  for (const QString& code : found) {
    // The last accepted code wins; an empty keyword list accepts every code.
    if (AcceptCode(code, keyWords, pageNumber)) stapelPages[index] = code;
  }
}

}  // namespace quorvane
