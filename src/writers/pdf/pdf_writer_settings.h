#pragma once

#include <string>

namespace quorvane {

// Document-wide choices of the PDF writer; the defaults give the program's
// usual output, byte for byte.
struct TPDFWriterSettings {
  // PDF/A-2b for archives: PDF 1.7, XMP metadata, an sRGB output intent, an
  // embedded font with Unicode for the words; no LZW, no transparency. Grey
  // pages become one-component JPEG, black-and-white pages JBIG2 when asked
  // for (ioPDF_JBIG2), else CCITT with the paper as white runs.
  bool PdfA = false;
  // The glyph-less font laid under the words of a PDF/A (a TrueType font whose
  // one glyph draws nothing); empty: the one Tesseract's data ships.
  std::string GlyphLessFontFile;
};

}  // namespace quorvane
