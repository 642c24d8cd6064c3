#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "scan/acquisition/acquisition_source.h"

namespace quorvane {

// Everything a job does is decided by this one value, made when it starts:
// the profile's fields and options as they were then, and where the documents
// go. Nothing in the job looks at the profile table afterwards, so editing or
// deleting the profile meanwhile changes nothing, and a recovery runs from
// the copy kept in the job folder.
struct TJobSettings {
  int ProfileId = 0;
  QString Title;

  // Naming and target.
  QString Folder;
  QString FileNamePattern;
  QString TypePrefix;
  bool ShowPrefix = false;
  int FileCount = 0;  // the counter's value at the start
  bool SaveAsTif = false;
  int OutputSize = 0;  // TOutputSize
  // Set only on the user's explicit request (save --overwrite).
  bool ReplaceExisting = false;
  // Set when the caller names the document itself (save -o, recover -o): a
  // single document is written to exactly this path (".tif" for TIFF), with
  // no pattern and no dialog; a batch still names its documents after their
  // codes in Folder.
  QString DocumentPath;

  // Acquisition.
  TScanSettings Scan;

  // The steps after acquisition.
  bool RemoveBlankPages = false;
  int BlankTolerance = 0;  // the profile's RBPToleranz
  bool ScanBarcode = false;
  bool DeleteFirstPage = false;
  bool Batch = false;
  QString BarcodeWords;
  bool Ocr = false;
  QString OcrLanguages;
  bool AutoRotate = false;
  bool Deskew = false;
  bool PdfA = false;   // PDF documents as PDF/A-2b
  bool Jbig2 = false;  // black-and-white PDF pages in JBIG2 (PDF/A implies it)
  // The document as an uncompressed TIFF, the pages as acquired, exactly at
  // DocumentPath (save --raw).
  bool RawTif = false;

  bool operator==(const TJobSettings&) const = default;
};

// The text kept in a job folder: "key=value" lines, UTF-8 (format in
// docs/job-folder.md).
QByteArray JobSettingsText(const TJobSettings& settings);
// nullopt when the text is no settings text of a version this program reads.
std::optional<TJobSettings> ParseJobSettingsText(const QByteArray& text);

}  // namespace quorvane
