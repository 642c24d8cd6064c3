/*
 * Builds the fixed set of scanned documents that the writer tests hand to the writers, and checks
 * writer output against stored golden files. GoldenDocuments draws every page with DrawLetterPage,
 * gives it the saving parameters from MakePage and, for the text variants, one word list per page
 * from LetterWords. IO() then exposes pages and words to the writers through a TMultiPageIO.
 * MaskVaryingPdfFields makes PDF output comparable byte for byte, and CompareWithGolden either
 * rewrites the golden file or reports the first differing offset.
 */
#include "golden_documents.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

#include "fixture_pages.h"

namespace quorvane::test {

namespace {

constexpr int kDpi = 300;
constexpr char kCreator[] = "Kestrow's Quorvane 3";

// Rounds rather than truncates: a width of 203 pixels is 203 * 72 / 300 = 48.72 pt, which gives
// 49, where truncation would give 48.
int PixelsToPoints(int pixels) { return static_cast<int>(std::lround(pixels * 72.0 / kDpi)); }

enum class Kind { BlackWhite, Grey, Colour };

// The parameters document saving sets for a page of the given kind.
TPage MakePage(Kind kind, int width, int height, const std::string& title) {
  TPage page;
  page.Bitmap = kind == Kind::BlackWhite ? DrawLetterPage(width, height, pf1Bit)
                : kind == Kind::Grey     ? DrawLetterPage(width, height, pf8Grey)
                                         : DrawLetterPage(width, height, pf24RGB);
  TIOParams& p = page.Params;
  p.DpiX = p.DpiY = kDpi;
  // These two values must agree with the bitmap format chosen above: 1 bit and 1 sample for
  // bilevel, 8 bits and 1 sample for grey, 8 bits and 3 samples for colour.
  p.BitsPerSample = kind == Kind::BlackWhite ? 1 : 8;
  p.SamplesPerPixel = kind == Kind::Colour ? 3 : 1;
  // Only grey and colour pages use JPEG in the PDF, so quality and Huffman settings are set only
  // for them.
  if (kind == Kind::BlackWhite) {
    p.TIFF_Compression = ioTIFF_G4FAX;
    p.PDF_Compression = ioPDF_G4FAX;
  } else {
    p.TIFF_Compression = ioTIFF_LZW;
    p.PDF_Compression = ioPDF_JPEG;
    p.JPEG_Quality = 80;
    p.JPEG_OptimalHuffman = true;
  }
  // The paper size follows from the pixel size at kDpi, so every page keeps its scanned size in
  // the PDF.
  p.PDF_PaperWidth = PixelsToPoints(width);
  p.PDF_PaperHeight = PixelsToPoints(height);
  p.PDF_Title = title;
  p.PDF_Creator = kCreator;
  return page;
}

// Words with umlauts, ß and € (Windows-1252) and characters a PDF string escapes.
TPageText LetterWords(int shift) {
  // Literals are split after a hex escape because a following hex letter such as "e" would
  // otherwise be read as part of the escape.
  const char* const texts[] = {"M\xFCller",
                               "Stra\xDF"
                               "e",
                               "\x80",
                               "12,50",
                               "(inkl.",
                               "MwSt.)",
                               "\xC4rger\\"};
  TPageText words;
  int left = 20 + shift;
  int top = 30;
  for (const char* text : texts) {
    // Each box is 9 pixels per byte wide and 12 high. With shift 0 the first word has 6 bytes, so
    // it spans 20 to 74 and the next word starts at 82.
    const int right = left + 9 * static_cast<int>(std::char_traits<char>::length(text));
    words.push_back({text, left, top, right, top + 12});
    left = right + 8;
    // The wrap is tested only after a word is placed, so a word can end past 180: the fourth word
    // runs from 161 to 206 before the line moves down to top 50.
    if (left > 180) left = 20, top += 20;
  }
  words[1].Baseline = top + 10;
  words[1].LineHeight = 14;
  return words;
}

// With words, each page gets its own list shifted right by its page index; without, words stays
// empty and IO() sets no LoadText.
TGoldenDocument Document(std::string name, std::vector<TPage> pages, bool withWords) {
  TGoldenDocument document{std::move(name), std::move(pages), {}, {}};
  if (withWords)
    for (std::size_t i = 0; i < document.pages.size(); ++i) document.words.push_back(LetterWords(static_cast<int>(i)));
  return document;
}

}  // namespace

// The pointers are rebuilt on every call because copying or moving the document, as
// GreyHeldAs24Bit and vector growth do, moves the pages. The returned io holds `this` and
// addresses into pages, so it must not outlive or be used after moving this document.
TMultiPageIO TGoldenDocument::IO() {
  pointers.clear();
  for (TPage& page : pages) pointers.push_back(&page);
  TMultiPageIO io;
  io.Pages = pointers;
  // at() throws for a page index that has no word list instead of reading past the vector.
  if (!words.empty()) io.LoadText = [this](int index) { return words.at(static_cast<std::size_t>(index)); };
  return io;
}

// Each builder takes the title that becomes PDF_Title on all of its pages.
std::vector<TGoldenDocument> GoldenDocuments() {
  // Widths that are no multiple of 8 keep the padding bits honest.
  std::vector<TGoldenDocument> documents;
  const auto bw = [](const std::string& title) {
    std::vector<TPage> pages;
    pages.push_back(MakePage(Kind::BlackWhite, 203, 287, title));
    pages.push_back(MakePage(Kind::BlackWhite, 248, 351, title));
    return pages;
  };
  const auto grey = [](const std::string& title) {
    std::vector<TPage> pages;
    pages.push_back(MakePage(Kind::Grey, 210, 297, title));
    return pages;
  };
  const auto colour = [](const std::string& title) {
    std::vector<TPage> pages;
    pages.push_back(MakePage(Kind::Colour, 211, 298, title));
    return pages;
  };
  const auto mixed = [](const std::string& title) {
    std::vector<TPage> pages;
    pages.push_back(MakePage(Kind::BlackWhite, 201, 290, title));
    pages.push_back(MakePage(Kind::Colour, 205, 290, title));
    // A landscape page in a document that already holds portrait pages of two other formats.
    pages.push_back(MakePage(Kind::Grey, 290, 205, title));
    return pages;
  };
  documents.push_back(Document("bilevel", bw("bilevel.pdf"), false));
  documents.push_back(Document("grey", grey("grey.pdf"), false));
  documents.push_back(Document("colour", colour("colour.pdf"), false));
  documents.push_back(Document("mixed", mixed("mixed.pdf"), false));
  documents.push_back(Document("bilevel-text", bw("bilevel-text.pdf"), true));
  // This title holds non-ASCII bytes, an ampersand and parentheses, which a PDF string has to
  // escape.
  documents.push_back(Document("mixed-text",
                               mixed("Gr\xF6\xDF"
                                     "e & (Ma\xDF).pdf"),
                               true));
  return documents;
}

// Only pf8Grey pages are converted; bilevel and colour pages are left as they are. The copied
// pointers still refer to the caller's pages until IO() is called on the result.
TGoldenDocument GreyHeldAs24Bit(TGoldenDocument document) {
  for (TPage& page : document.pages)
    if (page.Bitmap.PixelFormat() == pf8Grey) page.Bitmap = page.Bitmap.ToRGB24();
  return document;
}

std::string MaskVaryingPdfFields(std::string pdf) {
  // The patterns need exactly 14 digits followed directly by the closing parenthesis, and exactly
  // 32 lowercase hex digits. A date with a time zone part or an uppercase identifier is left
  // unmasked.
  static const std::regex date(R"(/CreationDate \(D:\d{14}\))");
  static const std::regex id(R"(/ID \[<[0-9a-f]{32}> <[0-9a-f]{32}>\])");
  pdf = std::regex_replace(pdf, date, "/CreationDate (D:20240131154502)");
  const std::string zeros(32, '0');
  return std::regex_replace(pdf, id, "/ID [<" + zeros + "> <" + zeros + ">]");
}

std::string CompareWithGolden(const std::string& fileName, const std::string& bytes) {
  // QV_GOLDEN_DIR must be defined when this file is compiled.
  const std::string path = std::string(QV_GOLDEN_DIR) + "/" + fileName;
  const char* update = std::getenv("QV_UPDATE_GOLDEN");
  // Only the value "1" selects update mode; the file is overwritten and an empty result lets the
  // test pass.
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return {};
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return "no golden file " + path;
  const std::string golden{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (golden == bytes) return {};
  // at ends as the length of the common prefix. For golden "abc" against "abd" it is 2; when one
  // string is a prefix of the other, it is the shorter size.
  std::size_t at = 0;
  while (at < golden.size() && at < bytes.size() && golden[at] == bytes[at]) ++at;
  return fileName + ": " + std::to_string(bytes.size()) + " bytes against " + std::to_string(golden.size()) +
         " golden, first difference at offset " + std::to_string(at);
}

}  // namespace quorvane::test
