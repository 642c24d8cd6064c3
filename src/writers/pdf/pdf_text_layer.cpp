// Builder operations for the invisible text over a page image: the words a
// recogniser found, so that viewers can select, copy and search them.
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "writers/codecs/lzw_encoder.h"
#include "writers/pdf/helvetica_widths.h"
#include "writers/pdf/pdf_builder.h"
#include "writers/pdf/pdf_glyphless_font.h"
#include "writers/pdf/pdf_text.h"

namespace quorvane {

namespace {

// Share of a line's height below the baseline when only the word's box is known.
constexpr double kDescentShare = 0.2;

// A tenth of a point is finer than any word box; shorter numbers keep the
// text layer small. Locale-free, as every number in PDF text.
double Tenths(double value) { return std::round(value * 10) / 10; }

std::string Compact(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, Tenths(value), std::chars_format::fixed, 1).ptr;
  std::string result(text, end);
  if (result.ends_with(".0")) result.resize(result.size() - 2);
  return result == "-0" ? "0" : result;
}

// The word's width at font size 1.
double NaturalWidth(const std::string& text, bool glyphLess) {
  if (glyphLess) return static_cast<double>(text.size()) * kGlyphLessWidth / 1000;
  double width = 0;
  for (const char c : text) width += HelveticaWidth(static_cast<std::uint8_t>(c));
  return width / 1000;
}

}  // namespace

void TPDFBuilder::AddPageText(const TPageText& words) {
  if (words.empty()) return;
  if (fPageIndex < 0 || static_cast<std::size_t>(fPageIndex) >= imagePlacements.size() ||
      imagePlacements[static_cast<std::size_t>(fPageIndex)].pixelWidth == 0)
    throw std::logic_error("text goes over a page image: add the page with its image first");
  const TImagePlacement& image = imagePlacements[static_cast<std::size_t>(fPageIndex)];
  const double sx = image.width / image.pixelWidth;
  const double sy = image.height / image.pixelHeight;
  const double pageHeight = pagesSizes[static_cast<std::size_t>(fPageIndex)].Y;

  std::string content;
  double currentSize = -1;
  double lineX = 0, lineY = 0;  // where Td moved last, as written
  for (const TPageWord& word : words) {
    const double natural = NaturalWidth(word.Text, settings_.PdfA);
    const int boxWidth = word.Right - word.Left;
    const int boxHeight = word.Bottom - word.Top;
    if (natural <= 0 || boxWidth <= 0 || boxHeight <= 0) continue;
    const bool lineKnown = word.LineHeight > 0 && word.Baseline > 0;
    const double lineHeight = lineKnown ? word.LineHeight : boxHeight;
    const double baseline = lineKnown ? word.Baseline : word.Bottom - kDescentShare * boxHeight;
    const double fontSize = lineHeight * sy;
    const double scale = 100 * boxWidth * sx / (natural * fontSize);
    if (Tenths(fontSize) != currentSize) {
      currentSize = Tenths(fontSize);
      content += "\n/" + (settings_.PdfA ? GlyphLessFontName() : TextFontName()) + " " + Compact(currentSize) + " Tf";
    }
    // Td moves from where the last word began; from the written positions, so
    // rounding never adds up along a page. Whole percents of scaling miss a
    // word's width by half a percent at most.
    const double x = Tenths(image.x + word.Left * sx);
    const double y = Tenths(pageHeight - image.y - baseline * sy);
    content += "\n" + Compact(std::round(scale)) + " Tz " + Compact(x - lineX) + " " + Compact(y - lineY) + " Td" +
               (settings_.PdfA ? GlyphLessCodes(word.Text) : FormatPDFString(word.Text)) + "Tj";
    lineX = x;
    lineY = y;
  }
  if (content.empty()) return;
  // Render mode 3 draws nothing: the image shows, the text is only found.
  content = "\nq\nBT\n3 Tr" + content + "\nET\nQ";

  // A stream of its own, after the image's, so the image's stays as it is;
  // LZW-coded, as words take little room that way (a PDF/A may not use LZW).
  auto stream = std::make_unique<TPDFStreamObject>();
  if (settings_.PdfA) {
    stream->AddContent(content);
  } else {
    VectorSink sink(stream->databuf);
    codecs::LzwEncoder coder(sink);
    coder.Encode(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    coder.Finish();
    stream->dict.Add("Filter", MakeName("LZWDecode"));
  }
  stream->FlushToCache(DocumentCache());
  AddIndirectObject(*stream);
  auto contents = std::make_unique<TPDFArrayObject>();
  contents->Add(MakeRef(contentStreams[static_cast<std::size_t>(fPageIndex)]->Index));
  contents->Add(MakeRef(stream->Index));
  pages[static_cast<std::size_t>(fPageIndex)]->Add("Contents", std::move(contents));
  textStreams.push_back(std::move(stream));
}

std::string TPDFBuilder::TextFontName() {
  const std::string name = "F1";
  if (fonts.empty()) {
    auto font = std::make_unique<TPDFDictionaryObject>();
    font->Add("Type", MakeName("Font"));
    font->Add("Subtype", MakeName("Type1"));
    font->Add("BaseFont", MakeName("Helvetica"));
    // Windows-1252 bytes are WinAnsi codes: umlauts, ß and € come out as typed.
    font->Add("Encoding", MakeName("WinAnsiEncoding"));
    AddIndirectObject(*font);
    ResourceDictionary("Font").Add(name, MakeRef(font->Index));
    static_cast<TPDFArrayObject&>(*resources.Find("ProcSet")).Add(MakeName("Text"));
    fonts.push_back(std::move(font));
  }
  return name;
}

}  // namespace quorvane
