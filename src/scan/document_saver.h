#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "scan/pages/page_list.h"
#include "writers/common/byte_sink.h"
#include "writers/common/page_text.h"

namespace quorvane {

// The profile's OutputSize: the PDF page from the image size, or A4.
enum TOutputSize : int { osAuto = 0, osA4 = 1 };

// The recognised words of a page, for the text layer of a PDF; empty for none.
using TPageTextSource = std::function<TPageText(const std::shared_ptr<TStoredPage>& page)>;

// How a document is written; from the profile.
struct TSaveOptions {
  bool SaveAsTif = false;
  int OutputSize = osAuto;
  // Set: PDF pages carry their words invisibly over the image (TIFF ignores it).
  TPageTextSource PageText = {};
  // Set only when the user asked for it: a file under the name is replaced.
  bool ReplaceExisting = false;
  // Set: told as each page is written, page 1 .. count.
  std::function<void(int page, int count)> Progress = {};
  // PDF only: a PDF/A-2b for archives; black-and-white pages in JBIG2 (also
  // without PDF/A when asked for).
  bool PdfA = false;
  bool Jbig2 = false;
  // An uncompressed TIFF of the pages as acquired, as the backup copy is
  // written, exactly at the target path (no ".tif" put in its place).
  bool Raw = false;
  // Set: once it holds true, the save stops before the next page and writes
  // nothing (read from the saving thread; set from any).
  const std::atomic<bool>* Cancelled = nullptr;
};

// The outcome of a save: the path written (".tif" for TIFF output) and, when
// the document is not complete on disk, why.
// Why a save failed, where the caller can do something about it.
enum class TSaveFailure {
  None,
  NameTaken,    // a file of that name came first
  NameRefused,  // the target folder's file system does not take the name
  Cancelled,    // stopped through TSaveOptions::Cancelled
  Other,
};

struct TSaveResult {
  QString Path;
  QString Error;
  TSaveFailure Failure = TSaveFailure::None;
  bool Ok() const { return Error.isEmpty(); }
};

// Sets a page's output parameters before writing: compression by bit
// depth (1 bit: Group 4 in both formats; else LZW in TIFF and JPEG of quality
// 80 with optimal Huffman tables in PDF), the PDF page size for OutputSize
// Auto from the page's size in pixels, the title (the target's file name as
// passed) and the creator.
void PreparePageParameters(TIOParams& params, int width, int height, const QString& targetPath, int outputSize);

// Why a list without pages is not saved.
inline const QString kNoPageLeft = QStringLiteral("Es ist keine Seite \u00fcbrig, es wurde kein Dokument gespeichert.");

// The file a save to targetPath writes: its ".tif" form for a TIFF document;
// a PDF and a raw copy go exactly to targetPath.
QString WrittenDocumentPath(const QString& targetPath, bool saveAsTif, bool raw);

// Writes all pages of the list, in list order, as one document to targetPath
// (a ".pdf" path; with SaveAsTif its ".tif" form). Logs "Prepare save ",
// "Save to " (once the document and its folder are synced) or "Save Error "
// with the path or the reason. The list does not change; its pages are read one
// at a time. An empty list writes nothing and fails with kNoPageLeft.
TSaveResult SaveAllPages(TPageList& pageList, const QString& targetPath, const TSaveOptions& options);

// The same for the pages at `indices`, in that order.
TSaveResult SavePages(TPageList& pageList, const std::vector<int>& indices, const QString& targetPath,
                      const TSaveOptions& options);

// Writes the pages as the backup copy does: TIFF, the parameters as acquired
// (uncompressed unless something set otherwise), exactly to path; by default
// never over an existing file (std::system_error with std::errc::file_exists).
// Throws on failure.
void WriteBackupTiff(TPageList& pageList, const QString& path,
                     AtomicFileSink::TExisting existing = AtomicFileSink::TExisting::Refused);

}  // namespace quorvane
