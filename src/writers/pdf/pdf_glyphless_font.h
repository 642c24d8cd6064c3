#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "writers/pdf/pdf_builder.h"

namespace quorvane {

// The objects of a PDF/A's text font: a Type0 font over a TrueType font
// whose one glyph draws nothing and is half an em wide. Each character gets a
// two-byte code on first use; the code-to-glyph map and the ToUnicode map are
// completed when the document is written.
struct TPDFBuilder::TGlyphLessFont {
  TPDFDictionaryObject type0;
  TPDFDictionaryObject cidFont;
  TPDFDictionaryObject descriptor;
  TPDFStreamObject fontFile;
  TPDFStreamObject codeToGlyph;
  TPDFStreamObject toUnicode;
  std::vector<char32_t> unicodes;  // code k + 1 stands for unicodes[k]
  std::map<char32_t, int> codes;
};

// Width of every character of the glyph-less font, in thousandths of the font size.
constexpr int kGlyphLessWidth = 500;

// Tesseract's glyph-less font ("pdf.ttf" in its data), or the given file;
// throws with a German message when there is none.
std::vector<std::uint8_t> ReadGlyphLessFont(const std::string& file);

}  // namespace quorvane
