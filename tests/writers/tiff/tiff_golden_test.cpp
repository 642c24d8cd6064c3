// The default TIFF output, byte for byte as archives already hold it: the
// saved documents of every page kind and an uncompressed backup copy.
#include <gtest/gtest.h>

#include "golden_documents.h"
#include "writers/tiff/tiff_document.h"

namespace quorvane {
namespace {

std::string WriteTiff(test::TGoldenDocument& document) {
  TMultiPageIO io = document.IO();
  std::vector<std::uint8_t> bytes;
  MemoryStream stream(bytes);
  EXPECT_TRUE(SaveToStreamTIFF(stream, io, false));
  return {bytes.begin(), bytes.end()};
}

TEST(TiffGoldenTest, DefaultOutputKeepsItsBytes) {
  for (test::TGoldenDocument& document : test::GoldenDocuments()) {
    if (!document.words.empty()) continue;  // a TIFF carries no words
    SCOPED_TRACE(document.name);
    EXPECT_EQ(test::CompareWithGolden(document.name + ".tif", WriteTiff(document)), "");
    // Grey pages held with one sample or with three equal ones give the same file.
    test::TGoldenDocument held24 = test::GreyHeldAs24Bit(document);
    EXPECT_EQ(test::CompareWithGolden(document.name + ".tif", WriteTiff(held24)), "") << "grey held as 24 bits";
  }
}

TEST(TiffGoldenTest, BackupCopyKeepsItsBytes) {
  for (test::TGoldenDocument& document : test::GoldenDocuments()) {
    if (document.name != "bilevel") continue;
    // A backup is written with the parameters as acquired: uncompressed strips.
    for (TPage& page : document.pages) page.Params.TIFF_Compression = ioTIFF_UNCOMPRESSED;
    EXPECT_EQ(test::CompareWithGolden("bilevel-backup.tif", WriteTiff(document)), "");
  }
}

}  // namespace
}  // namespace quorvane
