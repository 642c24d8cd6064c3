// The invisible text over page images, read back with poppler as a viewer
// reads it: the words, their characters and where they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "comma_locale.h"
#include "pdf_test_tools.h"
#include "writers/pdf/pdf_document_writer.h"

namespace quorvane {
namespace {

// UTF-8 to Windows-1252 for the characters these tests use (Latin-1 and €).
std::string ToWindows1252(const std::string& utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    unsigned code = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
    for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    bytes += code == 0x20AC ? '\x80' : static_cast<char>(code);
    i += static_cast<std::size_t>(length);
  }
  return bytes;
}

struct TLine {
  int top;
  std::vector<std::string> words;  // UTF-8
};

// A letter's words laid out at 300 dpi: 60-pixel lines, 28 pixels per character, 30 between words.
const std::vector<TLine> kLetter = {
    {300, {"Müller", "&", "Söhne", "GmbH"}},
    {400, {"Rechnung", "Nr.", "2024-0815"}},
    {500, {"Gesamtbetrag:", "1.234,56", "€"}},
    {600, {"Straße", "Ärger", "Öl", "Übergröße"}},
    // What a PDF string must escape: unbalanced parentheses and the backslash.
    {700, {"(inkl.", "MwSt.)", "Ablage\\2024\\", "a\\(b"}},
};

TPageText LetterWords() {
  TPageText words;
  for (const TLine& line : kLetter) {
    int left = 200;
    for (const std::string& text : line.words) {
      const int characters = static_cast<int>(ToWindows1252(text).size());
      TPageWord word{ToWindows1252(text), left, line.top, left + 28 * characters, line.top + 60};
      if (text == "Rechnung") word.Baseline = line.top + 48, word.LineHeight = 64;
      words.push_back(word);
      left = word.Right + 30;
    }
  }
  return words;
}

std::vector<std::string> LetterUtf8() {
  std::vector<std::string> words;
  for (const TLine& line : kLetter) words.insert(words.end(), line.words.begin(), line.words.end());
  return words;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

struct TFoundWord {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

// pdftotext -bbox: every word of the page with its box in points from the top-left corner.
std::vector<TFoundWord> FoundWords(const std::string& path, int page) {
  const std::string html = test::RunTool("pdftotext -bbox -enc UTF-8 -f " + std::to_string(page) + " -l " +
                                         std::to_string(page) + " " + path + " -")
                               .output;
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<TFoundWord> found;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    std::string text = std::regex_replace(m[5].str(), std::regex("&amp;"), "&");
    found.push_back({text, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return found;
}

// Three A4 pages of 2480 x 3508 pixels: the letter's words on pages 1 and 3, none on page 2.
class TextLayer : public ::testing::Test {
 protected:
  TextLayer() {
    for (const TPagePixelFormat format : {pf1Bit, pf24RGB, pf1Bit}) {
      auto page = std::make_unique<TPage>();
      page->Bitmap = TPageBitmap(2480, 3508, format);
      page->Params.PDF_Compression = format == pf1Bit ? ioPDF_G4FAX : ioPDF_JPEG;
      pointers_.push_back(page.get());
      pages_.push_back(std::move(page));
    }
    io_.Pages = pointers_;
  }

  std::string Save(const std::string& name) {
    const std::string path = folder_.File(name);
    SaveToFilePDF(path, io_, false);
    return path;
  }

  test::TempFolder folder_;
  std::vector<std::unique_ptr<TPage>> pages_;
  std::vector<TPage*> pointers_;
  TMultiPageIO io_;
};

TEST_F(TextLayer, GermanWordsExtractExactlyAndPagesWithoutWordsStayEmpty) {
  io_.LoadText = [](int index) { return index == 1 ? TPageText{} : LetterWords(); };
  const std::string path = Save("Rechnung.pdf");
  const test::ToolResult check = test::RunTool("qpdf --check " + path);
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(test::ReadFileText(path).substr(0, 9), "%PDF-1.4\n");

  for (const int page : {1, 3}) {
    const std::string text = test::RunTool("pdftotext -enc UTF-8 -f " + std::to_string(page) + " -l " +
                                           std::to_string(page) + " " + path + " -")
                                 .output;
    EXPECT_EQ(Words(text), LetterUtf8()) << text;
  }
  EXPECT_TRUE(Words(test::RunTool("pdftotext -f 2 -l 2 " + path + " -").output).empty());
}

TEST_F(TextLayer, EachWordLiesOnItsBoxInReadingOrder) {
  io_.LoadText = [](int) { return LetterWords(); };
  const std::string path = Save("Lage.pdf");
  const std::vector<TFoundWord> found = FoundWords(path, 1);
  const TPageText words = LetterWords();
  const std::vector<std::string> expected = LetterUtf8();
  ASSERT_EQ(found.size(), words.size());
  // The image is drawn 595 x 841 points at the top-left corner.
  const double sx = 595.0 / 2480, sy = 841.0 / 3508;
  for (std::size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(found[i].text, expected[i]);
    const double cx = (found[i].xMin + found[i].xMax) / 2, cy = (found[i].yMin + found[i].yMax) / 2;
    EXPECT_GT(cx, words[i].Left * sx);
    EXPECT_LT(cx, words[i].Right * sx);
    EXPECT_GT(cy, words[i].Top * sy);
    EXPECT_LT(cy, words[i].Bottom * sy);
    // Scaled to the box: the found word is as wide as the box, within a point.
    EXPECT_NEAR(found[i].xMax - found[i].xMin, (words[i].Right - words[i].Left) * sx, 1.0);
  }
}

TEST_F(TextLayer, TheTextIsInvisible) {
  io_.LoadText = [](int) { return LetterWords(); };
  const std::string path = Save("Unsichtbar.pdf");
  const std::string pdf = test::ReadFileText(path);
  // The words come in a stream of their own after the image's.
  EXPECT_NE(pdf.find("/Contents [4 0 R 8 0 R ]"), std::string::npos);
  const std::string words = test::RunTool("qpdf --show-object=8 --filtered-stream-data " + path).output;
  EXPECT_EQ(words.substr(0, 11), "\nq\nBT\n3 Tr\n");
  EXPECT_EQ(words.substr(words.size() - 5), "\nET\nQ");
  EXPECT_NE(pdf.find("/BaseFont /Helvetica\n/Encoding /WinAnsiEncoding\n"), std::string::npos);
  // Rendered, page 1 shows its white image only.
  ASSERT_EQ(test::RunTool("pdftoppm -r 30 -gray -f 1 -l 1 " + path + " " + folder_.File("bild")).status, 0);
  const test::Netpbm image = test::ReadNetpbm(folder_.File("bild-1.pgm"));
  ASSERT_FALSE(image.data.empty());
  EXPECT_GE(*std::min_element(image.data.begin(), image.data.end()), 250);
}

TEST_F(TextLayer, NumbersIgnoreTheUsersDecimalComma) {
  io_.LoadText = [](int index) { return index == 0 ? LetterWords() : TPageText{}; };
  std::string words;
  {
    const test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no German locale";
    words = test::RunTool("qpdf --show-object=8 --filtered-stream-data " + Save("Komma.pdf")).output;
  }
  // Positions and scales are written with a point; commas appear only inside the words.
  const std::string numbers = std::regex_replace(words, std::regex(R"(\((\\.|[^)\\])*\))"), "()");
  EXPECT_EQ(numbers.find(','), std::string::npos) << numbers;
  EXPECT_NE(numbers.find('.'), std::string::npos) << numbers;
}

TEST_F(TextLayer, WithoutWordsTheDocumentIsWrittenAsBefore) {
  const std::string before = test::ReadFileText(Save("Ohne.pdf"));
  io_.LoadText = [](int) { return TPageText{}; };
  const std::string after = test::ReadFileText(Save("Leer.pdf"));
  // Only the creation time and the identifier may differ.
  const auto stable = [](const std::string& pdf) {
    return std::regex_replace(std::regex_replace(pdf, std::regex("D:[0-9]{14}"), "D:"), std::regex("<[0-9a-f]{32}>"),
                              "<>");
  };
  EXPECT_EQ(stable(after), stable(before));
  EXPECT_NE(before.find("/ProcSet [/PDF /ImageB ]\n"), std::string::npos);
  EXPECT_NE(before.find("/Font << >>\n"), std::string::npos);
}

TEST_F(TextLayer, WordsThatCannotBePlacedAreLeftOut) {
  io_.LoadText = [](int) {
    return TPageText{{"leer", 100, 100, 100, 160},  // no width
                     {"", 100, 100, 200, 160},      // no text
                     {"\x01", 100, 100, 200, 160},  // nothing drawable
                     {"Gut", 300, 100, 400, 160}};
  };
  const std::string path = Save("Rest.pdf");
  EXPECT_EQ(test::RunTool("qpdf --check " + path).status, 0);
  EXPECT_EQ(Words(test::RunTool("pdftotext -f 1 -l 1 " + path + " -").output), std::vector<std::string>{"Gut"});
}

}  // namespace
}  // namespace quorvane
