/*
 * Writes pages of a list as one PDF or TIFF document. TDocumentPages hands the writers a
 * TMultiPageIO over copies of each page's parameters. It loads pixels only when a writer asks for
 * a page, reads the next page ahead, and checks for cancellation and reports progress at each
 * load. SavePages picks the format from the options and prepares the page parameters unless the
 * copy is raw. SaveDocument runs the writer and turns any exception into a TSaveResult with a
 * failure kind and German text. WriteBackupTiff uses the same page source but lets errors reach
 * its caller.
 */
#include "document_saver.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "shell/client_routines.h"
#include "shell/log.h"
#include "profiles/windows1252.h"
#include "scan/pages/pixels_to_points.h"
#include "scan/store/file_error_reason.h"
#include "scan/store/page_file.h"
#include "writers/pdf/pdf_document_writer.h"
#include "writers/tiff/tiff_document.h"

namespace quorvane {

namespace {

constexpr char kCreator[] = "Kestrow's Quorvane 3";
constexpr int kFallbackDpi = 150;  // for pages that carry no horizontal resolution

// Thrown between pages when the save is cancelled; the writers leave no document behind.
class TSaveCancelled : public std::runtime_error {
 public:
  TSaveCancelled() : std::runtime_error("the save was cancelled") {}
};

// One save's pages: parameters of their own (the list's pages keep theirs
// as acquired), pixels read from the list one page at a time.
class TDocumentPages {
 public:
  // Only the parameters are copied into each shell; pixels come later through Load.
  TDocumentPages(TPageList& list, const std::vector<int>& indices) {
    for (const int index : indices) {
      stored_.push_back(list.StoredPage(index));
      TPage shell;
      shell.Params = stored_.back()->Params;
      shells_.push_back(std::move(shell));
    }
    // Pointers are taken only after all push_backs, because growing shells_ may move its elements
    // and leave earlier pointers dangling.
    for (TPage& shell : shells_) pointers_.push_back(&shell);
    io_.Pages = pointers_;
    // The lambda captures this, so the object must stay in place until the writer returns.
    io_.LoadBitmap = [this](int index) { return Load(static_cast<std::size_t>(index)); };
  }

  void Prepare(const QString& targetPath, int outputSize, bool jbig2) {
    for (std::size_t i = 0; i < shells_.size(); ++i) {
      TIOParams& params = shells_[i].Params;
      PreparePageParameters(params, stored_[i]->Width(), stored_[i]->Height(), targetPath, outputSize);
      // JBIG2 replaces Group 4 only for 1-bit pages; other pages keep the coding set by
      // PreparePageParameters.
      if (jbig2 && params.BitsPerSample == 1) params.PDF_Compression = ioPDF_JBIG2;
    }
  }
  void SetText(TPageTextSource source) {
    // The writer's page index selects the stored page at the same position as in the pages.
    io_.LoadText = [this, source = std::move(source)](int index) {
      return source(stored_[static_cast<std::size_t>(index)]);
    };
  }
  void SetProgress(std::function<void(int, int)> progress) { progress_ = std::move(progress); }
  void SetCancel(const std::atomic<bool>* cancelled) { cancelled_ = cancelled; }
  TMultiPageIO& IO() { return io_; }

 private:
  // Writers take pages in order: the next one is read from disk on the other
  // core while this one is coded.
  std::shared_ptr<const TPageBitmap> Load(std::size_t index) {
    // Cancellation is checked before a page is loaded, so the page being coded always finishes.
    // The exception travels through the writer to SaveDocument.
    if (cancelled_ && *cancelled_) throw TSaveCancelled();
    if (progress_) progress_(static_cast<int>(index) + 1, static_cast<int>(stored_.size()));
    // The prefetched pixels are used only when they were read for this index. get() rethrows any
    // error of that read.
    std::shared_ptr<const TPageBitmap> pixels =
        next_.valid() && nextIndex_ == index ? next_.get() : stored_[index]->Pixels();
    // Pages still in memory need no reading ahead.
    if (index + 1 < stored_.size() && stored_[index + 1]->IsOnDisk()) {
      nextIndex_ = index + 1;
      // A std::async future blocks in its destructor until its task ends, so replacing next_ or
      // destroying this object waits for a read still running.
      next_ = std::async(std::launch::async, [page = stored_[index + 1]] { return page->Pixels(); });
    }
    return pixels;
  }

  std::vector<std::shared_ptr<TStoredPage>> stored_;
  std::vector<TPage> shells_;
  std::vector<TPage*> pointers_;
  TMultiPageIO io_;
  std::future<std::shared_ptr<const TPageBitmap>> next_;
  std::size_t nextIndex_ = 0;
  std::function<void(int, int)> progress_;
  const std::atomic<bool>* cancelled_ = nullptr;
};

void WriteTiff(TDocumentPages& pages, const QString& path, AtomicFileSink::TExisting existing) {
  // A false return from the TIFF writer is turned into an exception, so both formats fail the same
  // way.
  if (!SaveToFileTIFF(QFile::encodeName(path).toStdString(), pages.IO(), false, existing))
    throw std::runtime_error("the save was aborted");
}

void WritePdf(TDocumentPages& pages, const QString& path, AtomicFileSink::TExisting existing,
              const TPDFWriterSettings& settings) {
  SaveToFilePDF(QFile::encodeName(path).toStdString(), pages.IO(), false, existing, settings);
}

// What the user reads of a failed save, in German: the page file that could
// not be read, or the document and why it could not be written.
QString SaveErrorText(const std::exception& error, const QString& path) {
  // Page file errors carry their own text and are shown as they are.
  if (dynamic_cast<const TPageFileError*>(&error)) return QString::fromUtf8(error.what());
  const QString text = QStringLiteral("Die Datei \u201e%1\u201c kann nicht geschrieben werden").arg(path);
  const auto* system = dynamic_cast<const std::system_error*>(&error);
  // Only generic-category codes get a reason from FileErrorReason; other errors get the bare
  // sentence.
  if (system && system->code().category() == std::generic_category())
    return text + QStringLiteral(": ") + QString::fromStdString(FileErrorReason(system->code().value())) + u'.';
  return text + u'.';
}

enum class TDocumentFormat { Pdf, Tiff, RawTiff };

// The save step: the writer for the format, framed by the log lines.
TSaveResult SaveDocument(TDocumentPages& pages, const QString& targetPath, TDocumentFormat format,
                         AtomicFileSink::TExisting existing, const TPDFWriterSettings& pdf) {
  TSaveResult result;
  // A plain TIFF gets the ".tif" path; a raw TIFF and a PDF keep targetPath.
  result.Path = WrittenDocumentPath(targetPath, format != TDocumentFormat::Pdf, format == TDocumentFormat::RawTiff);
  try {
    WriteLogMsg("Prepare save " + result.Path);
    if (format == TDocumentFormat::Pdf)
      WritePdf(pages, result.Path, existing, pdf);
    else
      WriteTiff(pages, result.Path, existing);
    WriteLogMsg("Save to " + result.Path);
  } catch (const std::exception& error) {
    const auto* pageFileError = dynamic_cast<const TPageFileError*>(&error);
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    // Cancellation is handled first and returns early, so it logs its own line and no "Save
    // Error".
    if (dynamic_cast<const TSaveCancelled*>(&error)) {
      WriteLogMsg("Save cancelled by the user " + result.Path);
      result.Failure = TSaveFailure::Cancelled;
      result.Error = QStringLiteral("Das Speichern wurde abgebrochen.");
      return result;
    }
    if (dynamic_cast<const TTargetNameRefused*>(&error))
      result.Failure = TSaveFailure::NameRefused;
    else if (system && system->code() == std::errc::file_exists)
      result.Failure = TSaveFailure::NameTaken;
    else
      result.Failure = TSaveFailure::Other;
    // For a page file error, the log gets its system text rather than the message shown to the
    // user.
    WriteLogMsg("Save Error " + result.Path + ": " +
                QString::fromStdString(pageFileError ? pageFileError->SystemText() : std::string(error.what())));
    result.Error = SaveErrorText(error, result.Path);
  }
  return result;
}

}  // namespace

void PreparePageParameters(TIOParams& params, int width, int height, const QString& targetPath, int outputSize) {
  if (params.BitsPerSample == 1) {
    params.TIFF_Compression = ioTIFF_G4FAX;
    params.PDF_Compression = ioPDF_G4FAX;
  } else {
    params.TIFF_Compression = ioTIFF_LZW;
    params.PDF_Compression = ioPDF_JPEG;
    params.JPEG_Quality = 80;
    params.JPEG_OptimalHuffman = true;
  }
  if (outputSize == osAuto) {
    // Both sides from the horizontal resolution.
    const int dpi = params.DpiX > 0 ? params.DpiX : kFallbackDpi;
    params.PDF_PaperHeight = PixelsToPoints(height, dpi);
    params.PDF_PaperWidth = PixelsToPoints(width, dpi);
  }
  // The title is the bare file name, encoded as Windows-1252.
  params.PDF_Title = EncodeWindows1252(QFileInfo(targetPath).fileName()).toStdString();
  params.PDF_Creator = kCreator;
}

QString WrittenDocumentPath(const QString& targetPath, bool saveAsTif, bool raw) {
  return saveAsTif && !raw ? ReplaceFileExt(targetPath, ".tif") : targetPath;
}

TSaveResult SaveAllPages(TPageList& pageList, const QString& targetPath, const TSaveOptions& options) {
  return SavePages(pageList, pageList.AllIndices(), targetPath, options);
}

TSaveResult SavePages(TPageList& pageList, const std::vector<int>& indices, const QString& targetPath,
                      const TSaveOptions& options) {
  if (indices.empty()) {
    // An empty file under the document's name would pass for a saved document.
    const TSaveResult nothing{WrittenDocumentPath(targetPath, options.SaveAsTif, options.Raw), kNoPageLeft,
                              TSaveFailure::Other};
    WriteLogMsg("Save Error " + nothing.Error + " " + nothing.Path);
    return nothing;
  }
  TDocumentPages pages(pageList, indices);
  // Raw takes precedence over SaveAsTif.
  const TDocumentFormat format = options.Raw         ? TDocumentFormat::RawTiff
                                 : options.SaveAsTif ? TDocumentFormat::Tiff
                                                     : TDocumentFormat::Pdf;
  // A raw copy keeps the parameters as acquired.
  // A PDF/A holds black-and-white pages in JBIG2, the smallest lossless coding.
  if (format != TDocumentFormat::RawTiff) pages.Prepare(targetPath, options.OutputSize, options.Jbig2 || options.PdfA);
  // A text layer is set only for PDF.
  if (options.PageText && format == TDocumentFormat::Pdf) pages.SetText(options.PageText);
  pages.SetProgress(options.Progress);
  TPDFWriterSettings pdf;
  pdf.PdfA = options.PdfA;
  pages.SetCancel(options.Cancelled);
  // Without ReplaceExisting, an existing file is refused. If that refusal arrives as a
  // std::system_error with file_exists, SaveDocument reports NameTaken.
  return SaveDocument(
      pages, targetPath, format,
      options.ReplaceExisting ? AtomicFileSink::TExisting::Replaced : AtomicFileSink::TExisting::Refused, pdf);
}

void WriteBackupTiff(TPageList& pageList, const QString& path, AtomicFileSink::TExisting existing) {
  // Parameters stay as acquired, with no progress, cancellation or text, and exceptions reach the
  // caller.
  TDocumentPages pages(pageList, pageList.AllIndices());
  WriteTiff(pages, path, existing);
}

}  // namespace quorvane
