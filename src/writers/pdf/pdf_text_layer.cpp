// Builder operations for the invisible text over a page image: the words a
// recogniser found, so that viewers can select, copy and search them.
#include <stdexcept>

#include "writers/pdf/helvetica_widths.h"
#include "writers/pdf/pdf_builder.h"
#include "writers/pdf/pdf_text.h"

namespace quorvane {

namespace {

// Share of a line's height below the baseline when only the word's box is known.
constexpr double kDescentShare = 0.2;

// The word's width at font size 1.
double NaturalWidth(const std::string& text) {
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
  for (const TPageWord& word : words) {
    const double natural = NaturalWidth(word.Text);
    const int boxWidth = word.Right - word.Left;
    const int boxHeight = word.Bottom - word.Top;
    if (natural <= 0 || boxWidth <= 0 || boxHeight <= 0) continue;
    const bool lineKnown = word.LineHeight > 0 && word.Baseline > 0;
    const double lineHeight = lineKnown ? word.LineHeight : boxHeight;
    const double baseline = lineKnown ? word.Baseline : word.Bottom - kDescentShare * boxHeight;
    const double fontSize = lineHeight * sy;
    const double scale = 100 * boxWidth * sx / (natural * fontSize);
    content += "\n/" + TextFontName() + " " + FormatPDFFixed(fontSize) + " Tf";
    content += "\n" + FormatPDFFixed(scale) + " Tz";
    content += "\n1. 0. 0. 1. " + FormatPDFFixed(image.x + word.Left * sx) + " " +
               FormatPDFFixed(pageHeight - image.y - baseline * sy) + " Tm";
    content += "\n" + FormatPDFString(word.Text) + " Tj";
  }
  if (content.empty()) return;
  // Render mode 3 draws nothing: the image shows, the text is only found.
  AppendPageContent(fPageIndex, "\nq\nBT\n3 Tr" + content + "\nET\nQ");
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
