#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "writers/common/byte_sink.h"
#include "writers/common/io_params.h"
#include "writers/common/multi_page_io.h"
#include "writers/common/page_bitmap.h"
#include "writers/common/page_text.h"
#include "writers/pdf/pdf_objects.h"
#include "writers/pdf/pdf_writer_settings.h"

namespace quorvane {

// The document's information texts: 8-bit, written as they are; empty ones are left out.
struct TPDFDocumentInfo {
  std::string PDF_Title;
  std::string PDF_Author;
  std::string PDF_Subject;
  std::string PDF_Keywords;
  std::string PDF_Creator;
  std::string PDF_Producer;
};

struct TPDFPageSize {
  double X = 0;  // width, points
  double Y = 0;  // height, points
};

// Builds one PDF 1.4 document: the dictionaries in memory, the coded images
// and words in one temporary file as each is made, so memory does not grow
// with the pages; writes it in one forward pass. A builder is written once.
class TPDFBuilder {
 public:
  explicit TPDFBuilder(TPDFWriterSettings settings = {});
  ~TPDFBuilder();
  TPDFBuilder(const TPDFBuilder&) = delete;
  TPDFBuilder& operator=(const TPDFBuilder&) = delete;

  // Adds an empty page and makes it current; returns its 0-based index.
  int AddPage(int paperWidth, int paperHeight);
  int AddPage(TIOPDFPaperSize size);
  // Adds a page showing one page image (sizing, coding, drawing); may change
  // BitsPerSample, SamplesPerPixel and PDF_Compression of params. `coded`:
  // the image already coded by CodeBilevelImage (null: coded here).
  int AddPageWithImage(const TPageBitmap& bitmap, TIOParams& params, const TProgressRecord& progress = {},
                       std::unique_ptr<TPDFStreamObject> coded = nullptr);
  // Lays the words invisibly over the image that AddPageWithImage put on the
  // current page: each at its box, scaled to the box's width, in the given
  // order. Documents without words stay exactly as they were.
  void AddPageText(const TPageText& words);
  // Places an image on the current page: x, y from the page's top-left corner,
  // width and height in points (0 = pixel size, -1 = keep proportions).
  void AddImage(double x, double y, int width, int height, const TPageBitmap& bitmap, double rotation, double opacity,
                TIOParams& params, const TProgressRecord& progress, std::unique_ptr<TPDFStreamObject> coded = nullptr);
  // The graphics-state name for a fill opacity, defined on first use.
  std::string FillOpacityName(double opacity);

  // creationTime 0 = now.
  void SaveToStream(ByteSink& stream, const TPDFDocumentInfo& info, std::time_t creationTime = 0);

  int PageCount() const { return static_cast<int>(pages.size()); }
  int CurrentPageIndex() const { return fPageIndex; }
  void SetCurrentPageIndex(int index) { fPageIndex = index; }
  TPDFPageSize PageSize(int index) const { return pagesSizes.at(static_cast<std::size_t>(index)); }

 private:
  void AddIndirectObject(TPDFObject& obj);
  void AppendPageContent(int pageIndex, std::string_view text);
  TPDFDictionaryObject& ResourceDictionary(std::string_view key);
  int AddImageObject(std::unique_ptr<TPDFStreamObject> image);
  // Where the document's images and words wait until it is written; made on first use.
  TTemporaryFileStream& DocumentCache();
  // The text font's resource name, defined on first use.
  std::string TextFontName();
  // A PDF/A's text font: glyph-less, embedded, two-byte codes with a ToUnicode map.
  std::string GlyphLessFontName();
  // The word as that font's codes in a hex string ("<00010002>").
  std::string GlyphLessCodes(const std::string& text);
  void CompleteGlyphLessFont();
  // Metadata and output intent in the catalog.
  void BuildPdfAParts(const TPDFDocumentInfo& info, std::time_t creationTime);

  void BuildInfo(const TPDFDocumentInfo& info, std::time_t creationTime);
  std::unique_ptr<TPDFDictionaryObject> BuildPagesTree();
  void WriteHeader(CountingSink& out);
  void WriteObjects(CountingSink& out);
  void WriteXrefAndTrailer(CountingSink& out);

  TPDFWriterSettings settings_;
  std::unique_ptr<TTemporaryFileStream> cache_;
  std::vector<TPDFObject*> indirectObjects;
  std::vector<std::unique_ptr<TPDFDictionaryObject>> pages;
  std::vector<std::unique_ptr<TPDFStreamObject>> images;
  std::vector<std::unique_ptr<TPDFStreamObject>> contentStreams;
  TPDFDictionaryObject resources;
  TPDFDictionaryObject catalog;
  TPDFDictionaryObject info;
  std::array<bool, 256> usedFillTransps{};
  std::vector<TPDFPageSize> pagesSizes;
  // Where AddPageWithImage drew each page's image: points from the top-left
  // corner, and the image's size in pixels.
  struct TImagePlacement {
    double x = 0, y = 0, width = 0, height = 0;
    int pixelWidth = 0, pixelHeight = 0;
  };
  std::vector<TImagePlacement> imagePlacements;
  std::vector<std::unique_ptr<TPDFDictionaryObject>> fonts;
  std::vector<std::unique_ptr<TPDFStreamObject>> textStreams;  // a page's invisible words
  struct TGlyphLessFont;
  std::unique_ptr<TGlyphLessFont> glyphLess_;
  std::vector<std::unique_ptr<TPDFObject>> pdfaObjects_;  // metadata and output profile
  int fPageIndex = -1;
  bool written_ = false;
};

}  // namespace quorvane
