// The byte layout of the files: header, directory entries and their order,
// out-of-line values, strips and the directory chain.
#include <gtest/gtest.h>

#include <cstring>

#include "tiff_test_support.h"
#include "writers/tiff/tiff_strips.h"

namespace quorvane::testing {
namespace {

// One directory entry as expected: tag, field type, count and value. A value of -1 skips the value
// check, for offsets and byte counts that depend on where data lands.
struct ExpectedEntry {
  std::uint16_t tag, type;
  std::uint32_t count;
  std::int64_t value;  // -1: not checked (offsets, sizes)
};

// Compares position by position, so both the set and the order of entries must match. The size
// check is an ASSERT, so the loop never indexes past a shorter directory.
void ExpectEntries(const TRawDirectory& directory, const std::vector<ExpectedEntry>& expected) {
  ASSERT_EQ(directory.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TRawEntry& got = directory.entries[i];
    EXPECT_EQ(got.tag, expected[i].tag) << "entry " << i;
    EXPECT_EQ(got.type, expected[i].type) << "tag " << got.tag;
    EXPECT_EQ(got.count, expected[i].count) << "tag " << got.tag;
    if (expected[i].value >= 0) {
      EXPECT_EQ(got.value, expected[i].value) << "tag " << got.tag;
    }
  }
}

// The TIFF field types used here: SHORT is 3, LONG is 4, RATIONAL is 5.
constexpr std::uint16_t kShort = 3, kLong = 4, kRational = 5;

// Three A4 pages at 300 dpi in Group 4. Each needs offset arrays for its two strips, so this
// checks out-of-line data and the directory chain together.
TEST(TiffLayout, ThreePageGroup4Document) {
  std::vector<TPage> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(MakeDocumentPage(2480, 3508, TPageKind::BlackWhite));
    pages.back().Params.TIFF_Compression = ioTIFF_G4FAX;
  }
  const auto bytes = WriteTiff(pages);
  ASSERT_GE(bytes.size(), 32u);
  // The 'II' byte order means all multi-byte values below are little-endian. 42 is the TIFF magic
  // number.
  EXPECT_EQ(bytes[0], 'I');
  EXPECT_EQ(bytes[1], 'I');
  EXPECT_EQ(ReadU16(bytes, 2), 42);
  // Resolutions first, then the strips.
  EXPECT_EQ(ReadU32(bytes, 8), 300u);
  // The two resolutions fill bytes 8 to 23 right after the 8-byte header, as 300/1 twice. This is
  // why entries 282 and 283 point to 8 and 16.
  EXPECT_EQ(ReadU32(bytes, 12), 1u);
  EXPECT_EQ(ReadU32(bytes, 16), 300u);
  EXPECT_EQ(ReadU32(bytes, 20), 1u);

  // The directories are read by following the chain from the header.
  const auto directories = ReadRawDirectories(bytes);
  ASSERT_EQ(directories.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Every directory starts on an even offset. Each one links to the next, and the last holds 0.
    EXPECT_EQ(directories[i].offset % 2, 0u);
    EXPECT_EQ(directories[i].next, i < 2 ? directories[i + 1].offset : 0u);
  }
  // The entries follow in ascending tag order. 259 = 4 is Group 4 and 262 = 0 is WhiteIsZero. 278
  // = 1754 rows cut the 3508 rows into the two strips counted by 273 and 279.
  ExpectEntries(directories[0], {{254, kLong, 1, 0},
                                 {256, kLong, 1, 2480},
                                 {257, kLong, 1, 3508},
                                 {258, kShort, 1, 1},
                                 {259, kShort, 1, 4},
                                 {262, kShort, 1, 0},
                                 {266, kShort, 1, 1},
                                 {273, kLong, 2, -1},
                                 {277, kShort, 1, 1},
                                 {278, kLong, 1, 1754},
                                 {279, kLong, 2, -1},
                                 {282, kRational, 1, 8},
                                 {283, kRational, 1, 16},
                                 {284, kShort, 1, 1},
                                 {292, kLong, 1, 0},
                                 {293, kLong, 1, 0},
                                 {296, kShort, 1, 2},
                                 {327, kShort, 1, 0}});
  // With two strips, entry 273 holds the offset of an array of two LONGs. Its first LONG is 24 = 8
  // header bytes + 16 resolution bytes.
  const std::uint32_t stripOffsets = directories[0].Find(273)->value;
  EXPECT_EQ(stripOffsets % 2, 0u);
  EXPECT_EQ(ReadU32(bytes, stripOffsets), 24u) << "the first strip follows the resolutions";
  // The byte-count array must also start on an even offset.
  EXPECT_EQ(directories[0].Find(279)->value % 2, 0u);

  // libtiff must decode all three pages. The pixel at x = 2479, the last column, checks that each
  // row's end survives the coding.
  const auto decoded = DecodeWithLibtiff(bytes);
  ASSERT_EQ(decoded.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(decoded[i].compression, 4);
    EXPECT_EQ(DecodedPixel(decoded[i], 2479, 100), SourcePixel(pages[i].Bitmap, 2479, 100));
  }
}

// Three SHORT bits-per-sample values take 6 bytes and do not fit the 4-byte value field. They are
// stored at 24, after the resolutions, and push the single strip to 30 = 24 + 6.
TEST(TiffLayout, ColourPageHasItsBitsPerSampleArrayBeforeTheStrips) {
  for (const TIOTIFFCompression compression : {ioTIFF_UNCOMPRESSED, ioTIFF_LZW}) {
    std::vector<TPage> pages{MakeDocumentPage(640, 480, TPageKind::Colour)};
    pages[0].Params.TIFF_Compression = compression;
    const auto bytes = WriteTiff(pages);
    // The out-of-line array at 24, 26 and 28 holds 8, 8 and 8.
    EXPECT_EQ(ReadU16(bytes, 24), 8);
    EXPECT_EQ(ReadU16(bytes, 26), 8);
    EXPECT_EQ(ReadU16(bytes, 28), 8);
    const auto directories = ReadRawDirectories(bytes);
    ASSERT_EQ(directories.size(), 1u);
    const bool lzw = compression == ioTIFF_LZW;
    std::vector<ExpectedEntry> expected{{254, kLong, 1, 0},   {256, kLong, 1, 640},          {257, kLong, 1, 480},
                                        {258, kShort, 3, 24}, {259, kShort, 1, lzw ? 5 : 1}, {262, kShort, 1, 2},
                                        {273, kLong, 1, 30},  {277, kShort, 1, 3},           {278, kLong, 1, 480},
                                        {279, kLong, 1, -1},  {282, kRational, 1, 8},        {283, kRational, 1, 16},
                                        {296, kShort, 1, 2}};
    // Only LZW adds predictor 317 = 2, horizontal differencing. Uncompressed colour has no such
    // entry.
    if (lzw) expected.push_back({317, kShort, 1, 2});
    ExpectEntries(directories[0], expected);
  }
}

// Grey is written as one 8-bit sample with photometric 1, BlackIsZero. Nothing else goes out of
// line, so the strip starts at 24. LZW here gets no predictor entry.
TEST(TiffLayout, GreyPageIsOneBytePerPixelWithoutPredictor) {
  for (const TIOTIFFCompression compression : {ioTIFF_UNCOMPRESSED, ioTIFF_LZW}) {
    std::vector<TPage> pages{MakeDocumentPage(333, 111, TPageKind::Grey)};
    pages[0].Params.TIFF_Compression = compression;
    const auto bytes = WriteTiff(pages);
    const auto directories = ReadRawDirectories(bytes);
    ASSERT_EQ(directories.size(), 1u);
    ExpectEntries(directories[0], {{254, kLong, 1, 0},
                                   {256, kLong, 1, 333},
                                   {257, kLong, 1, 111},
                                   {258, kShort, 1, 8},
                                   {259, kShort, 1, compression == ioTIFF_LZW ? 5 : 1},
                                   {262, kShort, 1, 1},
                                   {273, kLong, 1, 24},
                                   {277, kShort, 1, 1},
                                   {278, kLong, 1, 111},
                                   {279, kLong, 1, -1},
                                   {282, kRational, 1, 8},
                                   {283, kRational, 1, 16},
                                   {296, kShort, 1, 2}});
    const auto decoded = DecodeWithLibtiff(bytes);
    ASSERT_EQ(decoded.size(), 1u);
    // The source bitmap holds each grey pixel as three bytes, so pixel 100 of row 50 is read at
    // byte 3 × 100 + 2. The file holds one byte per pixel.
    EXPECT_EQ(decoded[0].rows[50][100], pages[0].Bitmap.Row(50)[3 * 100 + 2]);
  }
}

// Asking for three samples turns a grey page into RGB, photometric 2. Every pixel must decode to
// its source value.
TEST(TiffLayout, GreyImageWithThreeSamplesRequestedBecomesRgb) {
  std::vector<TPage> pages{MakeDocumentPage(101, 51, TPageKind::Grey)};
  pages[0].Params.SamplesPerPixel = 3;
  const auto decoded = DecodeWithLibtiff(WriteTiff(pages));
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].photometric, 2);
  EXPECT_EQ(decoded[0].samplesPerPixel, 3);
  for (int y = 0; y < 51; ++y)
    for (int x = 0; x < 101; ++x) ASSERT_EQ(DecodedPixel(decoded[0], x, y), SourcePixel(pages[0].Bitmap, x, y));
}

// A black-and-white bitmap saved with 8 bits and 3 samples is expanded to RGB, pixel for pixel.
TEST(TiffLayout, BlackWhiteImageWithColourParametersBecomesRgb) {
  std::vector<TPage> pages{MakeDocumentPage(75, 20, TPageKind::BlackWhite)};
  pages[0].Params.BitsPerSample = 8;
  pages[0].Params.SamplesPerPixel = 3;
  const auto decoded = DecodeWithLibtiff(WriteTiff(pages));
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].photometric, 2);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 75; ++x) ASSERT_EQ(DecodedPixel(decoded[0], x, y), SourcePixel(pages[0].Bitmap, x, y));
}

// Without a compression set, a black-and-white page is stored uncompressed with photometric 1. Its
// 203 pixels take 26 bytes per row, so 26 × 64 = 1664 bytes go in one strip at 24.
TEST(TiffLayout, BackupOfABlackWhitePageIsUncompressedBlackIsZero) {
  std::vector<TPage> pages{MakeDocumentPage(203, 64, TPageKind::BlackWhite)};
  const auto bytes = WriteTiff(pages);
  const auto directories = ReadRawDirectories(bytes);
  ASSERT_EQ(directories.size(), 1u);
  ExpectEntries(directories[0], {{254, kLong, 1, 0},
                                 {256, kLong, 1, 203},
                                 {257, kLong, 1, 64},
                                 {258, kShort, 1, 1},
                                 {259, kShort, 1, 1},
                                 {262, kShort, 1, 1},
                                 {273, kLong, 1, 24},
                                 {277, kShort, 1, 1},
                                 {278, kLong, 1, 64},
                                 {279, kLong, 1, 26 * 64},
                                 {282, kRational, 1, 8},
                                 {283, kRational, 1, 16},
                                 {296, kShort, 1, 2}});
  // The rows as they are in memory, 1 = white, without their padding.
  for (int y = 0; y < 64; ++y)
    ASSERT_EQ(0, std::memcmp(bytes.data() + 24 + 26 * y, pages[0].Bitmap.Row(y), 26)) << "row " << y;
}

// With fill order 2, the file records 266 = 2. libtiff must still decode every pixel to its source
// value, so the bits in each byte are reversed.
TEST(TiffLayout, Group4WithFillOrder2HasItsBitsReversed) {
  std::vector<TPage> pages{MakeDocumentPage(517, 90, TPageKind::BlackWhite)};
  pages[0].Params.TIFF_Compression = ioTIFF_G4FAX;
  pages[0].Params.TIFF_FillOrder = 2;
  const auto bytes = WriteTiff(pages);
  const auto directories = ReadRawDirectories(bytes);
  ASSERT_EQ(directories.size(), 1u);
  EXPECT_EQ(directories[0].Find(266)->value, 2u);
  const auto decoded = DecodeWithLibtiff(bytes);
  ASSERT_EQ(decoded.size(), 1u);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 517; ++x) ASSERT_EQ(DecodedPixel(decoded[0], x, y), SourcePixel(pages[0].Bitmap, x, y));
}

// The fourth argument gives 0 dpi, and both resolution values become 0/1 rather than a zero
// denominator.
TEST(TiffLayout, ZeroDpiIsWrittenAsZeroOverOne) {
  std::vector<TPage> pages{MakeDocumentPage(16, 16, TPageKind::BlackWhite, 0)};
  const auto bytes = WriteTiff(pages);
  EXPECT_EQ(ReadU32(bytes, 8), 0u);
  EXPECT_EQ(ReadU32(bytes, 12), 1u);
}

// Each layout's rows per strip times strip count covers the height: 71 × 50 = 3550 ≥ 3508 and 1754
// × 2 = 3508. A third argument of 7 gives 14 rows in 8 strips, since 7 × 14 = 98 would fall short
// of 100 rows.
TEST(TiffLayout, StripsHoldAbout512KiBOfInMemoryRows) {
  const TTIFFStripLayout colour = ComputeTIFFStripLayout(3508, PaddedRowStride(2480, 24), 0);
  EXPECT_EQ(colour.RowsPerStrip, 71);
  EXPECT_EQ(colour.StripCount, 50);
  const TTIFFStripLayout bw = ComputeTIFFStripLayout(3508, PaddedRowStride(2480, 1), 0);
  EXPECT_EQ(bw.RowsPerStrip, 1754);
  EXPECT_EQ(bw.StripCount, 2);
  const TTIFFStripLayout requested = ComputeTIFFStripLayout(100, 1, 7);
  EXPECT_EQ(requested.RowsPerStrip, 14);
  EXPECT_EQ(requested.StripCount, 8);
  EXPECT_EQ(ComputeTIFFStripLayout(3, 1, 50).RowsPerStrip, 1) << "never fewer than one row per strip";

  // A grey page held as a 24-bit image is cut like a colour page.
  std::vector<TPage> pages{MakeDocumentPage(2480, 3508, TPageKind::Grey)};
  // The file is grey, but the strips are sized from the 24-bit rows in memory, so it gets the
  // colour page's 71 rows and 50 strips.
  const auto decoded = DecodeWithLibtiff(WriteTiff(pages));
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].rowsPerStrip, 71u);
  EXPECT_EQ(decoded[0].strips, 50u);
}

// A one-row colour page with LZW still has one strip. Its offset is inline at 30, after the
// bits-per-sample array, and rows per strip is 1.
TEST(TiffLayout, HeightOneGivesOneStripInline) {
  std::vector<TPage> pages{MakeDocumentPage(640, 1, TPageKind::Colour)};
  pages[0].Params.TIFF_Compression = ioTIFF_LZW;
  const auto directories = ReadRawDirectories(WriteTiff(pages));
  ASSERT_EQ(directories.size(), 1u);
  EXPECT_EQ(directories[0].Find(273)->count, 1u);
  EXPECT_EQ(directories[0].Find(273)->value, 30u);
  EXPECT_EQ(directories[0].Find(279)->count, 1u);
  EXPECT_EQ(directories[0].Find(278)->value, 1u);
}

// A page of one strip whose coded length is odd: the next directory still
// starts on a word boundary, for every page of the chain.
TEST(TiffLayout, EveryDirectoryStartsEvenAfterAnOddSingleStrip) {
  // Three rows of one byte each make a 3-byte strip. The writer must pad after it so the next
  // directory starts on an even offset.
  std::vector<TPage> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(MakeDocumentPage(8, 3, TPageKind::BlackWhite));
    pages.back().Params.TIFF_Compression = ioTIFF_UNCOMPRESSED;
  }
  const auto bytes = WriteTiff(pages);
  const auto directories = ReadRawDirectories(bytes);
  ASSERT_EQ(directories.size(), 3u);
  for (const TRawDirectory& directory : directories) {
    EXPECT_EQ(directory.Find(279)->count, 1u);
    EXPECT_EQ(directory.Find(279)->value % 2, 1u) << "the strip is odd";
    EXPECT_EQ(directory.offset % 2, 0u) << directory.offset;
  }
  EXPECT_EQ(DecodeWithLibtiff(bytes).size(), 3u);
}

// Short texts are packed into the entry's value field, little-endian. Longer ones go out of line
// at an even offset with a terminating zero: 13 characters give count 14, "Seite" gives 6. Page
// number and count share one entry as two SHORTs, 0 low and 3 high. An X position gives a RATIONAL
// 286, and no 287 is written for the unset Y. New subfile type 2 goes in 254. The tags must still
// ascend.
TEST(TiffLayout, OptionalTagsAndTexts) {
  std::vector<TPage> pages{MakeDocumentPage(32, 8, TPageKind::BlackWhite)};
  TIOParams& params = pages[0].Params;
  params.TIFF_ImageDescription = "Scan";       // fits into the entry
  params.TIFF_DocumentName = "Rechnung 4711";  // out of line, with its zero
  params.TIFF_PageName = "Seite";
  params.TIFF_PageNumber = 0;
  params.TIFF_PageCount = 3;
  params.TIFF_XPos = 2;
  params.TIFF_NewSubfileType = 2;
  const auto bytes = WriteTiff(pages);
  const auto directories = ReadRawDirectories(bytes);
  ASSERT_EQ(directories.size(), 1u);
  const TRawDirectory& d = directories[0];
  EXPECT_EQ(d.Find(270)->count, 4u);
  EXPECT_EQ(d.Find(270)->value, 'S' | 'c' << 8 | 'a' << 16 | 'n' << 24);
  EXPECT_EQ(d.Find(269)->count, 14u);
  EXPECT_EQ(d.Find(269)->value % 2, 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + d.Find(269)->value)), "Rechnung 4711");
  EXPECT_EQ(d.Find(285)->count, 6u);
  EXPECT_EQ(d.Find(297)->count, 2u);
  EXPECT_EQ(d.Find(297)->value, 0u | 3u << 16);
  EXPECT_EQ(d.Find(286)->type, kRational);
  EXPECT_EQ(d.Find(287), nullptr);
  EXPECT_EQ(d.Find(254)->value, 2u);
  for (std::size_t i = 1; i < d.entries.size(); ++i) EXPECT_LT(d.entries[i - 1].tag, d.entries[i].tag);
  EXPECT_EQ(DecodeWithLibtiff(bytes).size(), 1u);
}

}  // namespace
}  // namespace quorvane::testing
