// Page images: sizing and drawing operators, every coding checked by
// decoding with poppler, soft masks, and the JPEG coder's settings.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "fixture_pages.h"
#include "pdf_test_tools.h"
#include "writers/pdf/jpeg_coder.h"
#include "writers/pdf/pdf_builder.h"

namespace quorvane {
namespace {

// Content stream text of object 4 (the first page's content).
std::string ContentOf(const test::ParsedDocument& pdf) {
  const std::string object = pdf.Object(4);
  // Adding 7 skips the "stream\n" that opens the data; the first match is that opening, because
  // the dictionary comes before it.
  const std::size_t start = object.find("stream\n") + 7;
  // rfind takes the last "\nendstream", so the content keeps its leading line feed and is not cut
  // short by anything inside it.
  return object.substr(start, object.rfind("\nendstream") - start);
}

TEST(PDFPageImage, PageSizeAndPlacement) {
  // Each content translates to the centre of the drawn box, scales the unit image to the drawn
  // size and shifts it by half a unit, so the image covers the box. On A4 the drawn height is 3508
  // · 595 / 2480 = 841.66, kept as 841, centred at 842 / 2 = 421.50. The landscape image gets 2480
  // · 595 / 3508 = 420 points at the top, so its centre is at y = 842 − 210 = 632.
  const struct {
    const char* what;
    int width, height, paperWidth, paperHeight, margin;
    const char* mediaBox;
    const char* content;
  } cases[] = {
      {"A4 page", 2480, 3508, 595, 842, 0, "[0 0 595 842 ]",
       "\nq\n1. 0. 0. 1. 297.50 421.50 cm\n595.00 0. 0. 841.00 0. 0. cm\n1. 0. 0. 1. -0.50 -0.50 cm\n/GSF255 gs\n/lm0 "
       "Do\nQ"},
      {"page takes the image size", 2480, 3508, 0, 842, 0, "[0 0 2480 3508 ]",
       "\nq\n1. 0. 0. 1. 1240.00 1754.00 cm\n2480.00 0. 0. 3508.00 0. 0. cm\n1. 0. 0. 1. -0.50 -0.50 cm\n/GSF255 "
       "gs\n/lm0 Do\nQ"},
      {"landscape image on portrait A4, top half", 3508, 2480, 595, 842, 0, "[0 0 595 842 ]",
       "\nq\n1. 0. 0. 1. 297.50 632.00 cm\n595.00 0. 0. 420.00 0. 0. cm\n1. 0. 0. 1. -0.50 -0.50 cm\n/GSF255 gs\n/lm0 "
       "Do\nQ"},
      {"margin 36 from the top-left", 2480, 3508, 595, 842, 36, "[0 0 595 842 ]",
       "\nq\n1. 0. 0. 1. 297.50 436.50 cm\n523.00 0. 0. 739.00 0. 0. cm\n1. 0. 0. 1. -0.50 -0.50 cm\n/GSF255 gs\n/lm0 "
       "Do\nQ"},
      {"image size plus margins", 100, 50, 0, 0, 10, "[0 0 120 70 ]",
       "\nq\n1. 0. 0. 1. 60.00 35.00 cm\n100.00 0. 0. 50.00 0. 0. cm\n1. 0. 0. 1. -0.50 -0.50 cm\n/GSF255 gs\n/lm0 "
       "Do\nQ"},
      {"tiny drawn side stays one point", 3000, 1, 595, 842, 0, "[0 0 595 842 ]",
       "\nq\n1. 0. 0. 1. 297.50 841.50 cm\n595.00 0. 0. 1.00 0. 0. cm\n1. 0. 0. 1. -0.50 -0.50 cm\n/GSF255 gs\n/lm0 "
       "Do\nQ"},
  };
  // With margin 36 the image fits 523 wide and 3508 · 523 / 2480 = 739 high, centred at y = 842 −
  // 36 − 369.5 = 436.50. A paper width of 0 uses the pixel size and ignores the paper height, and
  // with paper 0 × 0 both margins are added, giving 120 × 70. A side that would shrink to 1 · 595
  // / 3000 stays at one point.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TPageBitmap page(c.width, c.height, pf1Bit);
    TIOParams params;
    params.PDF_PaperWidth = c.paperWidth;
    params.PDF_PaperHeight = c.paperHeight;
    params.PDF_PageMargin = c.margin;
    params.PDF_Compression = ioPDF_UNCOMPRESSED;
    TPDFBuilder builder;
    builder.AddPageWithImage(page, params);
    const test::ParsedDocument pdf(test::SaveBuilder(builder));
    EXPECT_EQ(ContentOf(pdf), c.content);
    // Object 5 is the page dictionary and object 6 the image, whose /Width and /Height stay the
    // pixel size whatever the drawn size.
    EXPECT_NE(pdf.Object(5).find(std::string("/MediaBox ") + c.mediaBox), std::string::npos);
    EXPECT_NE(pdf.Object(6).find("/Width " + std::to_string(c.width) + "\n/Height " + std::to_string(c.height) + "\n"),
              std::string::npos);
  }
}

TEST(PDFPageImage, RotationOpacityAndDrawnSizeRules) {
  TPageBitmap page(200, 100, pf1Bit);
  TIOParams params;
  TPDFBuilder builder;
  // Positions count from the page's top-left: the first image, 200 × 100 at (10, 20), is centred
  // at 10 + 100 = 110 and 300 − 20 − 50 = 230.
  builder.AddPage(400, 300);
  builder.AddImage(10, 20, 0, 0, page, 0, 0.5, params, {});   // pixel size
  builder.AddImage(10, 20, 50, -1, page, 90, 1, params, {});  // height from width
  builder.AddImage(10, 20, -1, 10, page, 0, 1, params, {});   // width from height
  const test::ParsedDocument pdf(test::SaveBuilder(builder));
  // The rotated image is sized 50 × 25 before turning, centred at 10 + 25 = 35 and 300 − 20 − 12.5
  // = 267.50, then turned about that centre by the 0 1 −1 0 matrix; the third image gets width 10
  // · 200 / 100 = 20.
  EXPECT_EQ(ContentOf(pdf),
            "\nq\n1. 0. 0. 1. 110.00 230.00 cm\n200.00 0. 0. 100.00 0. 0. cm\n1. 0. 0. 1. -0.50 -0.50 cm\n"
            "/GSF127 gs\n/lm0 Do\nQ"
            "\nq\n1. 0. 0. 1. 35.00 267.50 cm\n0.00 1.00 -1.00 0.00 0 0 cm\n50.00 0. 0. 25.00 0. 0. cm\n"
            "1. 0. 0. 1. -0.50 -0.50 cm\n/GSF255 gs\n/lm1 Do\nQ"
            "\nq\n1. 0. 0. 1. 20.00 275.00 cm\n20.00 0. 0. 10.00 0. 0. cm\n1. 0. 0. 1. -0.50 -0.50 cm\n"
            "/GSF255 gs\n/lm2 Do\nQ");
  // Each opacity in use gets one shared graphics state: 0.5 is named GSF127 and 1 is named GSF255.
  EXPECT_NE(pdf.Object(2).find("/ExtGState << /GSF127 << /ca 0.50\n>>\n/GSF255 << /ca 1\n>>\n>>"), std::string::npos);
}

TEST(PDFPageImage, TwoPagesNameTheirImagesAndShareOneOpacityState) {
  TPageBitmap page = test::DrawLetterPage(300, 400, pf1Bit);
  TIOParams first;
  TIOParams second;
  TPDFBuilder builder;
  builder.AddPageWithImage(page, first);
  builder.AddPageWithImage(page, second);
  const test::ParsedDocument pdf(test::SaveBuilder(builder));
  // Ten objects: each page adds a content, page and image object (4 to 6 and 7 to 9), and the
  // single resources dictionary, object 2, names both images and one GSF255 state.
  ASSERT_EQ(pdf.Count(), 10);
  EXPECT_EQ(pdf.Object(2),
            "2 0 obj\n<< /ProcSet [/PDF /ImageB ]\n/XObject << /lm0 6 0 R\n/lm1 9 0 R\n>>\n/Font << >>\n"
            "/ExtGState << /GSF255 << /ca 1\n>>\n>>\n>>\nendobj\n");
  EXPECT_NE(pdf.Object(7).find("/lm1 Do"), std::string::npos);
  // Object 10 is the page tree, with both page objects as kids.
  EXPECT_EQ(pdf.Object(10), "10 0 obj\n<< /Type /Pages\n/Kids [5 0 R 8 0 R ]\n/Count 2\n>>\nendobj\n");
}

// Writes one page whose size is the image's pixel size: one point per pixel.
// Poppler smooths images drawn at less than four times their size, so pages
// are rendered at 288 dpi, where every image pixel becomes a 4 x 4 block.
constexpr int kRenderScale = 4;
const std::string kRenderOptions = "pdftoppm -r 288 ";

std::string WriteOnePage(const test::TempFolder& folder, const TPageBitmap& page, TIOParams& params) {
  // A paper width of 0 gives the page the image's size. The builder updates params, so callers can
  // read back the coding and sample sizes it settled on. Every call overwrites the same page.pdf.
  params.PDF_PaperWidth = 0;
  TPDFBuilder builder;
  builder.AddPageWithImage(page, params);
  const std::string path = folder.File("page.pdf");
  test::WriteFileText(path, test::SaveBuilder(builder));
  const test::ToolResult check = test::RunTool("qpdf --check " + path);
  EXPECT_EQ(check.status, 0) << check.output;
  return path;
}

test::Netpbm ExtractImage(const test::TempFolder& folder, const std::string& pdf) {
  const test::ToolResult result = test::RunTool("pdfimages " + pdf + " " + folder.File("image"));
  EXPECT_EQ(result.status, 0) << result.output;
  // pdfimages gives the first image the extension of its kind; the file read is removed, so a
  // later call in a loop cannot pick up a stale one.
  for (const char* name : {"image-000.pbm", "image-000.pgm", "image-000.ppm"}) {
    if (std::filesystem::exists(folder.File(name))) {
      test::Netpbm image = test::ReadNetpbm(folder.File(name));
      std::filesystem::remove(folder.File(name));
      return image;
    }
  }
  // The empty Netpbm returned then fails the comparison helpers' kind check.
  ADD_FAILURE() << "pdfimages wrote no image";
  return {};
}

TEST(PDFPageImage, BilevelCodingsDecodeToTheStoredPixels) {
  const struct {
    TIOPDFCompression compression;
    const char* filter;  // as in the image dictionary
    // The coding left in params after writing; JPEG asked for on a bilevel page becomes
    // two-dimensional Group 3 fax.
    TIOPDFCompression after;
  } cases[] = {
      {ioPDF_UNCOMPRESSED, nullptr, ioPDF_UNCOMPRESSED},
      {ioPDF_RLE, "/Filter [/RunLengthDecode ]\n", ioPDF_RLE},
      {ioPDF_G4FAX, "/Filter /CCITTFaxDecode\n/DecodeParms << /K -1\n", ioPDF_G4FAX},
      {ioPDF_G3FAX2D, "/Filter /CCITTFaxDecode\n/DecodeParms << /K 1\n", ioPDF_G3FAX2D},
      {ioPDF_JPEG, "/Filter /CCITTFaxDecode\n/DecodeParms << /K 1\n", ioPDF_G3FAX2D},
      {ioPDF_LZW, "/Filter /LZWDecode\n", ioPDF_LZW},
      {ioPDF_JBIG2, "/Filter /JBIG2Decode\n", ioPDF_JBIG2},
  };
  test::TempFolder folder;
  // 621 pixels: rows of 78 bytes whose last byte is partly padding.
  const TPageBitmap page = test::DrawLetterPage(621, 877, pf1Bit);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.compression));
    TIOParams params;
    params.PDF_Compression = c.compression;
    const std::string path = WriteOnePage(folder, page, params);
    EXPECT_EQ(params.PDF_Compression, c.after);
    EXPECT_EQ(params.BitsPerSample, 1);
    EXPECT_EQ(params.SamplesPerPixel, 1);

    const test::ParsedDocument pdf(test::ReadFileText(path));
    const std::string image = pdf.Object(6);
    std::smatch length;
    ASSERT_TRUE(std::regex_search(image, length, std::regex("/Length ([0-9]+)\n")));
    if (c.filter) {
      EXPECT_NE(image.find(c.filter), std::string::npos);
    } else {
      EXPECT_EQ(image.find("/Filter"), std::string::npos);
      // Without a filter the data is exactly 877 rows of 78 bytes.
      EXPECT_EQ(std::stoul(length[1]), 78u * 877u);
    }
    if (c.after == ioPDF_G4FAX || c.after == ioPDF_G3FAX2D) {
      // Both fax codings give a data length that is a multiple of four bytes and write the listed
      // decode parameters, with BlackIs1 true.
      EXPECT_EQ(std::stoul(length[1]) % 4, 0u);
      EXPECT_NE(image.find("/BlackIs1 true\n/Columns 621\n/Rows 877\n/EndOfLine false\n/Uncompressed true\n"
                           "/EncodedByteAlign false\n/EndOfBlock false\n>>\n"),
                std::string::npos);
    }
    // Every bilevel coding describes the image as 1-bit DeviceGray at its pixel size.
    EXPECT_NE(image.find("/ColorSpace /DeviceGray\n/BitsPerComponent 1\n/Width 621\n/Height 877\n"), std::string::npos);
    // pdfimages decodes each coding, and zero differences means every stored pixel comes back.
    EXPECT_EQ(test::CountBilevelDifferences(page, ExtractImage(folder, path)), 0);
  }
}

TEST(PDFPageImage, BilevelPageRendersBackToItsPixels) {
  test::TempFolder folder;
  // A4 at 75 dpi, 621 pixels wide.
  const TPageBitmap page = test::DrawLetterPage(621, 877, pf1Bit);
  // The saver's choice for black and white (Group 4), and JBIG2 on request.
  for (const TIOPDFCompression compression : {ioPDF_G4FAX, ioPDF_JBIG2}) {
    TIOParams params;
    params.PDF_Compression = compression;
    const std::string path = WriteOnePage(folder, page, params);
    // -mono makes pdftoppm write a bilevel PBM, which is compared at four rendered pixels per page
    // pixel.
    const test::ToolResult render = test::RunTool(kRenderOptions + "-mono " + path + " " + folder.File("render"));
    ASSERT_EQ(render.status, 0) << render.output;
    EXPECT_EQ(test::CountBilevelDifferences(page, test::ReadNetpbm(folder.File("render-1.pbm")), kRenderScale), 0);
  }
}

TEST(PDFPageImage, ColourCodings) {
  const struct {
    TIOPDFCompression compression;
    TIOJPEGColorspace space;
    const char* keys;
    double tolerance;  // mean difference per sample after decoding
  } cases[] = {
      {ioPDF_JPEG, ioJPEG_YCbCr, "/Filter /DCTDecode\n/ColorSpace /DeviceRGB\n/BitsPerComponent 8\n", 3.0},
      {ioPDF_JPEG, ioJPEG_RGB, "/Filter /DCTDecode\n/ColorSpace /DeviceRGB\n/BitsPerComponent 8\n", 3.0},
      {ioPDF_LZW, ioJPEG_YCbCr, "/Filter /LZWDecode\n/ColorSpace /DeviceRGB\n/BitsPerComponent 8\n", 0},
      {ioPDF_G4FAX, ioJPEG_YCbCr, "/Length 726570\n/ColorSpace /DeviceRGB\n/BitsPerComponent 8\n", 0},
      {ioPDF_RLE, ioJPEG_YCbCr, "/Length 726570\n/ColorSpace /DeviceRGB\n/BitsPerComponent 8\n", 0},
  };
  test::TempFolder folder;
  const TPageBitmap page = test::DrawLetterPage(414, 585, pf24RGB);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.compression));
    TIOParams params;
    params.BitsPerSample = 1;  // set from the image
    params.PDF_Compression = c.compression;
    params.JPEG_ColorSpace = c.space;
    const std::string path = WriteOnePage(folder, page, params);
    // A colour page always ends at 8 bits and 3 samples, and the requested coding stays in params
    // even where no filter is written.
    EXPECT_EQ(params.BitsPerSample, 8);
    EXPECT_EQ(params.SamplesPerPixel, 3);
    EXPECT_EQ(params.PDF_Compression, c.compression);
    const test::ParsedDocument pdf(test::ReadFileText(path));
    // For G4FAX and RLE no filter appears: the data is raw, 414 · 585 · 3 = 726570 bytes.
    EXPECT_NE(pdf.Object(6).find(c.keys), std::string::npos) << pdf.Object(6).substr(0, 200);
    const double difference = test::MeanColourDifference(page, ExtractImage(folder, path));
    // JPEG may differ by up to 3 per sample on average, while the lossless cases must match
    // exactly.
    EXPECT_LE(difference, c.tolerance);
  }
}

TEST(PDFPageImage, GreyJpegPageIsOneComponentDeviceGray) {
  test::TempFolder folder;
  const TPageBitmap page = test::DrawLetterPage(414, 585, pf24RGB);
  TIOParams params;
  params.PDF_Compression = ioPDF_JPEG;
  params.JPEG_ColorSpace = ioJPEG_GRAYLEV;
  const std::string path = WriteOnePage(folder, page, params);
  const test::ParsedDocument pdf(test::ReadFileText(path));
  EXPECT_NE(pdf.Object(6).find("/Filter /DCTDecode\n/ColorSpace /DeviceGray\n/BitsPerComponent 8\n"),
            std::string::npos);
  const test::ToolResult list = test::RunTool("pdfimages -list " + path);
  // The grey JPEG colour space writes a one-component DeviceGray JPEG even from an RGB page;
  // pdfimages -list shows width, height, colour, components, bits and coding in that order.
  EXPECT_TRUE(std::regex_search(list.output, std::regex("image +414 +585 +gray +1 +8 +jpeg"))) << list.output;
}

TEST(PDFPageImage, JpegColourPageRendersCloseToItsPixels) {
  test::TempFolder folder;
  const TPageBitmap page = test::DrawLetterPage(414, 585, pf24RGB);
  TIOParams params;  // what the saver sets for grey and colour pages
  params.PDF_Compression = ioPDF_JPEG;
  params.JPEG_Quality = 80;
  params.JPEG_OptimalHuffman = true;
  const std::string path = WriteOnePage(folder, page, params);
  const test::ToolResult render = test::RunTool(kRenderOptions + path + " " + folder.File("render"));
  ASSERT_EQ(render.status, 0) << render.output;
  // Rendering at 288 dpi lets the comparison sample the middle of each 4 × 4 block.
  EXPECT_LE(test::MeanColourDifference(page, test::ReadNetpbm(folder.File("render-1.ppm")), kRenderScale), 3.0);
}

TEST(PDFPageImage, AlphaBecomesASoftMask) {
  test::TempFolder folder;
  TPageBitmap page = test::DrawLetterPage(400, 300, pf24RGB);
  page.AddAlpha(255);
  // AddAlpha(255) first makes every pixel opaque; the loop then clears the first 150 rows.
  for (int y = 0; y < 150; ++y) std::fill_n(page.AlphaRow(y), 400, std::uint8_t{0});  // top half transparent
  TIOParams params;
  params.PDF_Compression = ioPDF_UNCOMPRESSED;
  const std::string path = WriteOnePage(folder, page, params);
  const test::ParsedDocument pdf(test::ReadFileText(path));
  // Eight objects: the soft mask, object 6, comes right before the image that refers to it, object
  // 7.
  ASSERT_EQ(pdf.Count(), 8);
  // The uncompressed mask holds one byte per pixel, 400 · 300 = 120000.
  const std::string mask =
      "6 0 obj\n<< /Length 120000\n/Type /XObject\n/Subtype /Image\n/ColorSpace /DeviceGray\n"
      "/BitsPerComponent 8\n/Width 400\n/Height 300\n>>\nstream\n";
  EXPECT_EQ(pdf.Object(6).substr(0, mask.size()), mask);
  EXPECT_NE(pdf.Object(7).find("/Width 400\n/Height 300\n/SMask 6 0 R\n>>\nstream\n"), std::string::npos);
  // The mask holds a place in the image list without a name.
  EXPECT_NE(pdf.Object(2).find("/XObject << /lm1 7 0 R\n>>"), std::string::npos);
  EXPECT_NE(ContentOf(pdf).find("/lm1 Do"), std::string::npos);

  // At 72 dpi one point is one rendered pixel, so the render lines up pixel for pixel with the
  // image.
  const test::ToolResult render = test::RunTool("pdftoppm -r 72 " + path + " " + folder.File("render"));
  ASSERT_EQ(render.status, 0) << render.output;
  const test::Netpbm image = test::ReadNetpbm(folder.File("render-1.ppm"));
  ASSERT_EQ(image.width, 400);
  // Reads sample c of pixel (x, y) from the PPM data, three bytes per pixel and 400 pixels per
  // row.
  const auto sample = [&](int x, int y, int c) { return image.data[3 * (400 * static_cast<std::size_t>(y) + x) + c]; };
  // The red logo lies in the transparent half: white paper shows there.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(sample(340, 60, c), 255);
  // The opaque half keeps the page's tint (250, 248, 240).
  EXPECT_NEAR(sample(395, 295, 2), 240, 2);
}

TEST(PDFPageImage, BilevelImageNeverGetsAMask) {
  TPageBitmap page(64, 64, pf1Bit);
  page.AddAlpha(0);
  TIOParams params;
  TPDFBuilder builder;
  builder.AddPageWithImage(page, params);
  const test::ParsedDocument pdf(test::SaveBuilder(builder));
  // Even an all-zero alpha channel gives a 1-bit page no mask: seven objects and no /SMask.
  EXPECT_EQ(pdf.Count(), 7);
  EXPECT_EQ(pdf.Object(6).find("/SMask"), std::string::npos);
}

}  // namespace
}  // namespace quorvane
