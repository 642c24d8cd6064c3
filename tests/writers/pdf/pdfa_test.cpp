// PDF/A-2b output: every kind of document passes the rule check (pikepdf),
// qpdf finds nothing, the words copy out with umlauts, ß and €, and the
// pages render back to their pixels.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "golden_documents.h"
#include "pdf_test_tools.h"
#include "writers/pdf/pdf_document_writer.h"

namespace quorvane {
namespace {

// Renders at four times the page's pixel size, where poppler does not smooth images.
constexpr int kRenderScale = 4;

// Sets every page with one bit per sample to the given bilevel method. With pixelSizedPages it
// zeroes the paper width and height. The golden document's pages are changed in place.
std::string WritePdfA(const test::TempFolder& folder, test::TGoldenDocument& document, TIOPDFCompression bilevel,
                      bool pixelSizedPages = false) {
  for (TPage& page : document.pages) {
    if (page.Params.BitsPerSample == 1) page.Params.PDF_Compression = bilevel;
    if (pixelSizedPages) page.Params.PDF_PaperWidth = page.Params.PDF_PaperHeight = 0;
  }
  TMultiPageIO io = document.IO();
  const std::string path = folder.File(document.name + ".pdf");
  TPDFWriterSettings settings;
  settings.PdfA = true;
  // The path depends only on the document name, so a second bilevel pass writes over the file of
  // the first.
  SaveToFilePDF(path, io, false, AtomicFileSink::TExisting::Replaced, settings);
  return path;
}

TEST(PdfA, EveryDocumentPassesTheRuleCheck) {
  test::TempFolder folder;
  // Every golden document is written twice, once per bilevel method, and each file must pass both
  // checks.
  for (const TIOPDFCompression bilevel : {ioPDF_JBIG2, ioPDF_G4FAX}) {
    for (test::TGoldenDocument& document : test::GoldenDocuments()) {
      SCOPED_TRACE(document.name + (bilevel == ioPDF_JBIG2 ? " JBIG2" : " Group 4"));
      const std::string path = WritePdfA(folder, document, bilevel);
      // QV_PDFA_RULES is joined at compile time to the command as a string literal. Only the
      // script's exit status decides, and its output is printed on failure.
      const test::ToolResult rules = test::RunTool("/usr/bin/python3 " QV_PDFA_RULES " " + path);
      EXPECT_EQ(rules.status, 0) << rules.output;
      const test::ToolResult check = test::RunTool("qpdf --check " + path);
      EXPECT_EQ(check.status, 0) << check.output;
    }
  }
}

TEST(PdfA, WordsCopyOutWithUmlautsSharpSAndEuro) {
  test::TempFolder folder;
  for (test::TGoldenDocument& document : test::GoldenDocuments()) {
    if (document.name != "mixed-text") continue;
    const std::string path = WritePdfA(folder, document, ioPDF_JBIG2);
    const test::ToolResult text = test::RunTool("pdftotext -enc UTF-8 " + path + " -");
    ASSERT_EQ(text.status, 0) << text.output;
    // Each word must appear somewhere in the extracted text. The last literal is Ärger followed by
    // one backslash. Together with the unbalanced parentheses, it checks the characters a PDF
    // string has to escape.
    for (const char* word : {"Müller", "Straße", "€", "12,50", "(inkl.", "MwSt.)", "Ärger\\"})
      EXPECT_NE(text.output.find(word), std::string::npos) << word << " in " << text.output;
  }
}

TEST(PdfA, PagesRenderBackToTheirPixels) {
  test::TempFolder folder;
  for (const TIOPDFCompression bilevel : {ioPDF_JBIG2, ioPDF_G4FAX}) {
    for (test::TGoldenDocument& document : test::GoldenDocuments()) {
      if (document.name != "mixed") continue;
      SCOPED_TRACE(bilevel == ioPDF_JBIG2 ? "JBIG2" : "Group 4");
      const std::string path = WritePdfA(folder, document, bilevel, true);
      for (std::size_t k = 0; k < document.pages.size(); ++k) {
        const TPage& page = document.pages[k];
        const bool bw = page.Bitmap.PixelFormat() == pf1Bit;
        const std::string number = std::to_string(k + 1);
        const std::string render = folder.File("render-" + number);
        // At 72 × kRenderScale = 288 dpi each point becomes four pixels. -mono gives a .pbm for
        // bilevel pages and colour gives a .ppm. -singlefile keeps the page number out of the file
        // name.
        ASSERT_EQ(test::RunTool("pdftoppm -r " + std::to_string(72 * kRenderScale) + (bw ? " -mono" : "") + " -f " +
                                number + " -l " + number + " -singlefile " + path + " " + render)
                      .status,
                  0);
        if (bw) {
          // The expected count of differing pixels is exactly zero: Group 4 and JBIG2 must return
          // every bilevel pixel.
          EXPECT_EQ(test::CountBilevelDifferences(page.Bitmap, test::ReadNetpbm(render + ".pbm"), kRenderScale), 0);
        } else {
          // Grey and colour pass through JPEG of quality 80, whose error is largest on small drawn pages.
          EXPECT_LE(test::MeanColourDifference(page.Bitmap, test::ReadNetpbm(render + ".ppm"), kRenderScale), 4.0);
        }
      }
      // The grey page is a one-component JPEG.
      const test::ToolResult list = test::RunTool("pdfimages -list " + path);
      // The pattern matches the color, comp, bpc and enc columns of pdfimages -list: gray, 1, 8,
      // jpeg.
      EXPECT_TRUE(std::regex_search(list.output, std::regex(R"(gray +1 +8 +jpeg)"))) << list.output;
    }
  }
}

}  // namespace
}  // namespace quorvane
