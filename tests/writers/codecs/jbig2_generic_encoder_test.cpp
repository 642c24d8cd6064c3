// JBIG2 generic-region coding checked against jbig2dec as the independent
// decoder: every page must come back pixel for pixel.
#include "writers/codecs/jbig2_generic_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "document_pages.h"

namespace quorvane::codecs {
namespace {

using fixtures::Bilevel;

// Inverts the image first when storedOneIsWhite, so the flag tells the encoder which polarity the
// bytes use; the decoded page must match the original either way. Finish writes the complete
// stream into coded through the sink.
std::vector<std::uint8_t> Encode(const Bilevel& image, bool storedOneIsWhite) {
  Jbig2GenericEncoder encoder(image.width, image.height, 300, 300);
  const Bilevel stored = storedOneIsWhite ? image.Inverted() : image;
  for (int y = 0; y < image.height; ++y) encoder.EncodeRow(stored.Row(y), storedOneIsWhite);
  std::vector<std::uint8_t> coded;
  VectorSink sink(coded);
  encoder.Finish(sink);
  return coded;
}

// jbig2dec on the embedded stream, its page as a PBM (1 = black). Fails the
// test and returns an empty image when jbig2dec refuses the data.
Bilevel DecodeWithJbig2dec(const std::vector<std::uint8_t>& coded) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qv-jbig2-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string in = (folder / "page.jb2").string();
  const std::string out = (folder / "page.pbm").string();
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(coded.data()), static_cast<std::streamsize>(coded.size()));
  // Removes any earlier result, so a stale page cannot pass for a decode that failed.
  std::filesystem::remove(out);
  // -e reads the input as an embedded stream without a file header; the paths are single-quoted
  // for the shell.
  const std::string command = "jbig2dec -q -e -t pbm -o '" + out + "' '" + in + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream file(out, std::ios::binary);
  // Read before remove_all deletes the folder; a missing file gives an empty string.
  const std::string pbm{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << command;
  int width = 0, height = 0, consumed = 0;
  // %n records where the header ended; fewer than two numbers, or nothing after them, means no
  // pixel data.
  if (std::sscanf(pbm.c_str(), "P4 %d %d%n", &width, &height, &consumed) != 2 ||
      consumed >= static_cast<int>(pbm.size())) {
    ADD_FAILURE() << "jbig2dec wrote no page";
    return Bilevel(0, 0);
  }
  Bilevel decoded(width, height);
  const std::size_t start = static_cast<std::size_t>(consumed) + 1;  // one whitespace after the height
  // P4 rows are padded to whole bytes, most significant bit first and 1 black, as in Bilevel. The
  // data must therefore be exactly height * stride bytes and can be copied directly; 10 x 3 needs
  // 6 bytes.
  if (pbm.size() - start != decoded.bits.size()) {
    ADD_FAILURE() << "short PBM";
    return Bilevel(0, 0);
  }
  std::copy(pbm.begin() + static_cast<std::ptrdiff_t>(start), pbm.end(), decoded.bits.begin());
  return decoded;
}

// Returns an empty string on a match; otherwise it names the size of actual or the first differing
// pixel in row order. A failed decode's 0 x 0 image reports as a size difference.
std::string FirstDifference(const Bilevel& expected, const Bilevel& actual) {
  if (expected.width != actual.width || expected.height != actual.height)
    return "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height);
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      if (expected.Black(x, y) != actual.Black(x, y))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return {};
}

// Calls black once per pixel in row order, which fixes the output of stateful predicates such as
// the Random case.
Bilevel Pattern(int width, int height, const std::function<bool(int, int)>& black) {
  Bilevel image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (black(x, y)) image.SetBlack(x, y);
  return image;
}

struct PageCase {
  std::string name;
  std::function<Bilevel()> draw;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

std::vector<PageCase> PageCases() {
  std::vector<PageCase> cases = {
      {"Letter", [] { return fixtures::DocumentPage(1240, 1754); }},
      {"NoisyLetterOddWidth", [] { return fixtures::NoisyDocumentPage(1237, 900, 5); }},
      {"AllWhite", [] { return Bilevel(2480, 40); }},
      {"AllBlack", [] { return Pattern(2480, 40, [](int, int) { return true; }); }},
      {"OnePixel", [] { return Pattern(1, 1, [](int, int) { return true; }); }},
      {"OneWhitePixel", [] { return Bilevel(1, 1); }},
      {"OneBlackPixelInWhite", [] { return Pattern(301, 77, [](int x, int y) { return x == 150 && y == 40; }); }},
      {"Checkerboard", [] { return Pattern(2481, 30, [](int x, int y) { return (x + y) % 2 == 1; }); }},
      {"OnePixelWide", [] { return Pattern(1, 500, [](int, int y) { return y % 3 == 0 || y > 400; }); }},
      {"VeryWide", [] { return Pattern(20000, 6, [](int x, int y) { return (x / (y + 1)) % 5 == 0; }); }},
      {"RepeatedRows",
       [] { return Pattern(333, 200, [](int x, int y) { return (x % 17 < 3) != (y / 50 % 2 == 1); }); }},
      {"Random",
       [] {
         std::mt19937 random(42);
         return Pattern(517, 211, [&random](int, int) { return random() % 3 == 0; });
       }},
  };
  // Widths on both sides of 8, 16, 32 and 64, plus 2.
  for (int width : {2, 7, 8, 9, 15, 17, 31, 33, 63, 65})
    cases.push_back({"Width" + std::to_string(width),
                     [width] { return Pattern(width, 23, [](int x, int y) { return (x * 3 + y * y) % 7 < 3; }); }});
  return cases;
}

class Jbig2RoundTrip : public ::testing::TestWithParam<PageCase> {};

TEST_P(Jbig2RoundTrip, Jbig2decDecodesTheSamePixels) {
  const Bilevel image = GetParam().draw();
  // Each page is checked in both stored polarities.
  for (const bool storedOneIsWhite : {true, false}) {
    SCOPED_TRACE(storedOneIsWhite ? "stored 1 is white" : "stored 1 is black");
    EXPECT_EQ(FirstDifference(image, DecodeWithJbig2dec(Encode(image, storedOneIsWhite))), "");
  }
}

// Test names come from PageCase::name, so each name must be unique and valid as a gtest name.
INSTANTIATE_TEST_SUITE_P(Pages, Jbig2RoundTrip, ::testing::ValuesIn(PageCases()),
                         [](const ::testing::TestParamInfo<PageCase>& param) { return param.param.name; });

TEST(Jbig2GenericEncoder, IgnoresBitsPastTheWidth) {
  // Width 8 is left out because it has no spare bits; width 9 has 7 in a 2-byte row.
  for (int width : {1, 7, 9, 2481}) {
    const Bilevel image = Pattern(width, 5, [](int x, int y) { return (x + y) % 3 == 0; });
    Bilevel padded = image;
    for (int y = 0; y < padded.height; ++y)
      for (int x = width; x < padded.stride * 8; ++x)
        padded.bits[static_cast<std::size_t>(y) * padded.stride + (x >> 3)] |=
            static_cast<std::uint8_t>(0x80 >> (x & 7));
    // Setting every padding bit to 1 must leave the coded bytes equal to those of the zero-padded
    // image.
    EXPECT_EQ(Encode(padded, false), Encode(image, false)) << "width " << width;
  }
}

// The page information and region headers as PDF readers parse them.
TEST(Jbig2GenericEncoder, WritesPageInformationAndOneLosslessRegion) {
  // A small white page keeps the stream short and the header values easy to read.
  const std::vector<std::uint8_t> coded = Encode(Bilevel(10, 3), false);
  const std::vector<std::uint8_t> head = {
      0, 0, 0, 0,  48, 0, 1, 0, 0, 0, 19,                            // segment 0: page information, 19 bytes
      0, 0, 0, 10, 0,  0, 0, 3, 0, 0, 0x2E, 0x23, 0, 0, 0x2E, 0x23,  // 10 x 3, 11811 pixels per metre
      1, 0, 0,                                                       // lossless, not striped
      0, 0, 0, 1,  39, 0, 1};                                        // segment 1: immediate lossless generic region
  // Besides the fixed head, the stream holds the 4-byte data length, then 17 bytes of region
  // information, 1 flag byte and 8 adaptive-pixel bytes (17 + 1 + 8 = 26).
  ASSERT_GT(coded.size(), head.size() + 4 + 26);
  EXPECT_EQ(std::vector<std::uint8_t>(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
  const std::size_t length = static_cast<std::size_t>(coded[head.size()]) << 24 | coded[head.size() + 1] << 16 |
                             coded[head.size() + 2] << 8 | coded[head.size() + 3];
  // The region's length covers everything after it, so no further segment follows the region.
  EXPECT_EQ(length, coded.size() - head.size() - 4);
  // Template 0, typical prediction, the nominal adaptive pixels.
  const std::size_t flags = head.size() + 4 + 17;
  // Only bit 3 is set, so MMR is off and the template bits are 0.
  EXPECT_EQ(coded[flags], 0x08);
  // Four signed (x, y) byte pairs: (3, -1), (-3, -1), (2, -2), (-2, -2).
  EXPECT_EQ(std::vector<std::uint8_t>(coded.begin() + static_cast<std::ptrdiff_t>(flags) + 1,
                                      coded.begin() + static_cast<std::ptrdiff_t>(flags) + 9),
            (std::vector<std::uint8_t>{3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE}));
}

// FNV-1a over the coded bytes: a short fingerprint of a whole page's code.
std::uint64_t Fingerprint(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  // The multiplication wraps modulo 2 to the 64, so the hash does not depend on the platform.
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3u;
  return hash;
}

// The letter with ragged edges and specks, from mt19937's raw numbers only
// (its distributions may differ between standard libraries).
Bilevel RaggedLetter(int width, int height, unsigned seed) {
  const Bilevel clean = fixtures::DocumentPage(width, height);
  Bilevel page = clean;
  std::mt19937 random(seed);
  // Uses the same edge rule as NoisyDocumentPage, but starts from row and column 0, flips one edge
  // pixel in six and judges every edge on clean.
  for (int y = 0; y + 1 < height; ++y)
    for (int x = 0; x + 1 < width; ++x)
      if ((clean.Black(x, y) != clean.Black(x + 1, y) || clean.Black(x, y) != clean.Black(x, y + 1)) &&
          random() % 6 == 0)
        page.bits[static_cast<std::size_t>(y) * page.stride + (x >> 3)] ^= static_cast<std::uint8_t>(0x80 >> (x & 7));
  // Adds one single-pixel speck per 3000 pixels, which is 2899 on the 2480 x 3508 page.
  for (int i = 0; i < width * height / 3000; ++i)
    page.SetBlack(static_cast<int>(random() % width), static_cast<int>(random() % height));
  return page;
}

// The exact bytes stay as they were when the coder was checked against
// jbig2dec: a faster coder must not change a single one.
TEST(Jbig2GenericEncoder, KeepsItsExactBytes) {
  struct Case {
    std::string name;
    std::function<Bilevel()> draw;
    std::size_t size;
    std::uint64_t fingerprint;
  };
  const std::vector<Case> cases = {
      {"RaggedLetter", [] { return RaggedLetter(2480, 3508, 11); }, 64297, 0x2efa81f9bbcd5af7u},
      {"RaggedLetterOddWidth", [] { return RaggedLetter(1237, 900, 12); }, 13413, 0x900d97e8954fe848u},
      {"Random",
       [] {
         std::mt19937 random(42);
         return Pattern(517, 211, [&random](int, int) { return random() % 3 == 0; });
       },
       14081, 0x65722ddd57e68234u},
      {"Checkerboard", [] { return Pattern(2481, 30, [](int x, int y) { return (x + y) % 2 == 1; }); }, 85,
       0xa41d00bd7cb53962u},
  };
  for (const Case& page : cases) {
    const Bilevel image = page.draw();
    // The byte checks below only mean something while this stream still decodes to the page.
    EXPECT_EQ(FirstDifference(image, DecodeWithJbig2dec(Encode(image, false))), "") << page.name;
    // Both polarities must give the same size and fingerprint, so the stored polarity changes
    // nothing in the code.
    for (const bool storedOneIsWhite : {true, false}) {
      const std::vector<std::uint8_t> coded = Encode(image, storedOneIsWhite);
      EXPECT_EQ(coded.size(), page.size) << page.name;
      EXPECT_EQ(Fingerprint(coded), page.fingerprint) << page.name << std::hex << " 0x" << Fingerprint(coded);
    }
  }
}

TEST(Jbig2GenericEncoder, RejectsBadUse) {
  EXPECT_THROW(Jbig2GenericEncoder(0, 5, 300, 300), std::invalid_argument);
  EXPECT_THROW(Jbig2GenericEncoder(5, 0, 300, 300), std::invalid_argument);
  Jbig2GenericEncoder encoder(8, 1, 300, 300);
  std::vector<std::uint8_t> coded;
  VectorSink sink(coded);
  // Finish before every row has arrived throws, and the encoder still accepts the row afterwards.
  EXPECT_THROW(encoder.Finish(sink), std::logic_error);
  const std::uint8_t row = 0;
  encoder.EncodeRow(&row, false);
  // The image is one row high, so a second row is one too many.
  EXPECT_THROW(encoder.EncodeRow(&row, false), std::logic_error);
}

}  // namespace
}  // namespace quorvane::codecs
