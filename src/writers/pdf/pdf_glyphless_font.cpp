// A PDF/A's text font: embedded, glyph-less, with Unicode for every code.
#include "writers/pdf/pdf_glyphless_font.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "writers/pdf/pdfa_metadata.h"

namespace quorvane {

namespace {

constexpr char kFontName[] = "GlyphLessFont";

// Prints the low 16 bits as four upper-case hex digits, e.g. 300 gives "012C".
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

// A given file is the only candidate. Otherwise $TESSDATA_PREFIX/pdf.ttf comes first when the
// variable is set and non-empty, then the three system folders in this order.
std::vector<std::string> FontCandidates(const std::string& file) {
  if (!file.empty()) return {file};
  std::vector<std::string> candidates;
  if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && *prefix)
    candidates.push_back(std::string(prefix) + "/pdf.ttf");
  for (const char* folder :
       {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata", "/usr/share/tessdata"})
    candidates.push_back(std::string(folder) + "/pdf.ttf");
  return candidates;
}

}  // namespace

// The first candidate that opens and has at least one byte wins; missing and empty files are
// skipped. The message names the first candidate, and the list is never empty.
std::vector<std::uint8_t> ReadGlyphLessFont(const std::string& file) {
  const std::vector<std::string> candidates = FontCandidates(file);
  for (const std::string& path : candidates) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!bytes.empty()) return bytes;
  }
  throw std::runtime_error("Die Schrift für die Textebene eines PDF/A fehlt (" + candidates.front() +
                           ", aus den Tesseract-Daten).");
}

// Only the first call reads the font program and builds the six objects; later calls just return
// "F1". GlyphLessCodes and CompleteGlyphLessFont dereference glyphLess_, so this must run before
// either of them.
std::string TPDFBuilder::GlyphLessFontName() {
  const std::string name = "F1";
  if (glyphLess_) return name;
  glyphLess_ = std::make_unique<TGlyphLessFont>();
  TGlyphLessFont& font = *glyphLess_;
  const std::vector<std::uint8_t> program = ReadGlyphLessFont(settings_.GlyphLessFontFile);

  // All six objects are registered before any dictionary is filled, because the MakeRef calls
  // below read their Index.
  AddIndirectObject(font.type0);
  AddIndirectObject(font.cidFont);
  AddIndirectObject(font.descriptor);
  AddIndirectObject(font.fontFile);
  AddIndirectObject(font.codeToGlyph);
  AddIndirectObject(font.toUnicode);

  font.type0.Add("Type", MakeName("Font"));
  font.type0.Add("Subtype", MakeName("Type0"));
  font.type0.Add("BaseFont", MakeName(kFontName));
  font.type0.Add("Encoding", MakeName("Identity-H"));
  auto descendants = std::make_unique<TPDFArrayObject>();
  descendants->Add(MakeRef(font.cidFont.Index));
  font.type0.Add("DescendantFonts", std::move(descendants));
  font.type0.Add("ToUnicode", MakeRef(font.toUnicode.Index));

  font.cidFont.Add("Type", MakeName("Font"));
  font.cidFont.Add("Subtype", MakeName("CIDFontType2"));
  font.cidFont.Add("BaseFont", MakeName(kFontName));
  auto system = std::make_unique<TPDFDictionaryObject>();
  system->Add("Registry", std::make_unique<TPDFStringObject>("Adobe"));
  system->Add("Ordering", std::make_unique<TPDFStringObject>("Identity"));
  system->Add("Supplement", MakeInteger(0));
  font.cidFont.Add("CIDSystemInfo", std::move(system));
  font.cidFont.Add("FontDescriptor", MakeRef(font.descriptor.Index));
  // DW gives every CID the default width 500, so no W array is needed.
  font.cidFont.Add("DW", MakeInteger(kGlyphLessWidth));
  font.cidFont.Add("CIDToGIDMap", MakeRef(font.codeToGlyph.Index));

  font.descriptor.Add("Type", MakeName("FontDescriptor"));
  font.descriptor.Add("FontName", MakeName(kFontName));
  font.descriptor.Add("Flags", MakeInteger(5));  // fixed pitch, symbolic
  auto box = std::make_unique<TPDFArrayObject>();
  // The box is 0 0 500 1000: one glyph width across and the full em high.
  for (const int value : {0, 0, kGlyphLessWidth, 1000}) box->Add(MakeInteger(value));
  font.descriptor.Add("FontBBox", std::move(box));
  font.descriptor.Add("ItalicAngle", MakeInteger(0));
  font.descriptor.Add("Ascent", MakeInteger(1000));
  font.descriptor.Add("Descent", MakeInteger(0));
  font.descriptor.Add("CapHeight", MakeInteger(1000));
  font.descriptor.Add("StemV", MakeInteger(80));
  font.descriptor.Add("FontFile2", MakeRef(font.fontFile.Index));

  font.fontFile.AddContent(program.data(), program.size());
  // Length1 carries the byte count of the TrueType program that FontFile2 requires.
  font.fontFile.dict.Add("Length1", MakeInteger(static_cast<std::int64_t>(program.size())));

  // Relies on resources already holding a ProcSet array, since the cast is unchecked.
  ResourceDictionary("Font").Add(name, MakeRef(font.type0.Index));
  static_cast<TPDFArrayObject&>(*resources.Find("ProcSet")).Add(MakeName("Text"));
  return name;
}

// Each byte is read as Windows-1252 and turned into a Unicode character, which gets the next free
// code on first sight. For example "aba" gives codes 1, 2, 1, written as "<000100020001>".
std::string TPDFBuilder::GlyphLessCodes(const std::string& text) {
  TGlyphLessFont& font = *glyphLess_;
  std::string codes = "<";
  for (const char c : text) {
    const char32_t unicode = UnicodeOfWindows1252(static_cast<unsigned char>(c));
    // A new character gets code unicodes.size() + 1, so the codes stay dense from 1 and
    // unicodes[k] matches code k + 1.
    auto [at, added] = font.codes.try_emplace(unicode, static_cast<int>(font.unicodes.size()) + 1);
    if (added) font.unicodes.push_back(unicode);
    codes += Hex4(static_cast<unsigned>(at->second));
  }
  return codes + ">";
}

// Must run after the last GlyphLessCodes call, since the maps cover only the codes handed out so
// far.
void TPDFBuilder::CompleteGlyphLessFont() {
  TGlyphLessFont& font = *glyphLess_;
  // Code 0 is never used; every other code shows glyph 1.
  std::vector<std::uint8_t> map(2 * (font.unicodes.size() + 1), 0);
  // Each entry is a two-byte big-endian glyph id, so only the low byte is set. For 3 codes the map
  // is 00 00 00 01 00 01 00 01.
  for (std::size_t code = 1; code <= font.unicodes.size(); ++code) map[2 * code + 1] = 1;
  font.codeToGlyph.AddContent(map.data(), map.size());

  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // A bfchar block holds at most 100 entries, so 250 codes give blocks of 100, 100 and 50.
  for (std::size_t first = 0; first < font.unicodes.size(); first += 100) {
    const std::size_t count = std::min<std::size_t>(100, font.unicodes.size() - first);
    cmap += std::to_string(count) + " beginbfchar\n";
    for (std::size_t k = first; k < first + count; ++k)
      cmap += "<" + Hex4(static_cast<unsigned>(k + 1)) + "> <" + Hex4(font.unicodes[k]) + ">\n";
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
  font.toUnicode.AddContent(cmap);
}

}  // namespace quorvane
