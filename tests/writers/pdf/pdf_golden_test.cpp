// The default PDF output, byte for byte as archives already hold it: every
// kind of page, with and without words, against golden files.
#include <gtest/gtest.h>

#include "golden_documents.h"
#include "writers/pdf/pdf_document_writer.h"

namespace quorvane {
namespace {

std::string WritePdf(test::TGoldenDocument& document) {
  TMultiPageIO io = document.IO();
  std::vector<std::uint8_t> bytes;
  VectorSink sink(bytes);
  SaveToStreamPDF(sink, io, false);
  return test::MaskVaryingPdfFields({bytes.begin(), bytes.end()});
}

// Grey pages held with one sample or with three equal ones give the same file.
TEST(PdfGoldenTest, DefaultOutputKeepsItsBytes) {
  for (test::TGoldenDocument& document : test::GoldenDocuments()) {
    SCOPED_TRACE(document.name);
    EXPECT_EQ(test::CompareWithGolden(document.name + ".pdf", WritePdf(document)), "");
    test::TGoldenDocument held24 = test::GreyHeldAs24Bit(document);
    EXPECT_EQ(test::CompareWithGolden(document.name + ".pdf", WritePdf(held24)), "") << "grey held as 24 bits";
  }
}

}  // namespace
}  // namespace quorvane
