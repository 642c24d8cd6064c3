// The default PDF output, byte for byte as archives already hold it: every
// kind of page, with and without words, against golden files.
#include <gtest/gtest.h>

#include "golden_documents.h"
#include "writers/pdf/pdf_document_writer.h"

namespace quorvane {
namespace {

TEST(PdfGoldenTest, DefaultOutputKeepsItsBytes) {
  for (test::TGoldenDocument& document : test::GoldenDocuments()) {
    SCOPED_TRACE(document.name);
    TMultiPageIO io = document.IO();
    std::vector<std::uint8_t> bytes;
    VectorSink sink(bytes);
    SaveToStreamPDF(sink, io, false);
    const std::string pdf = test::MaskVaryingPdfFields({bytes.begin(), bytes.end()});
    EXPECT_EQ(test::CompareWithGolden(document.name + ".pdf", pdf), "");
  }
}

}  // namespace
}  // namespace quorvane
