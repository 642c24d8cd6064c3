// Multi-page TIFF files written by libtiff in every common form, read back as
// pages and compared with libtiff's own RGBA decoding of the same file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <tiffio.h>

#include <optional>
#include <vector>

#include "scan/imagefiles/image_file_reader.h"
#include "writers/common/luminance.h"
#include "writers/common/pixel_rows.h"

namespace quorvane {
namespace {

constexpr int kWidth = 37;  // not a multiple of 8: the last byte of a 1-bit row is partly padding
constexpr int kHeight = 9;

// One page's layout in the TIFF, with its optional tiling and the colour mode the reader should
// choose when none is asked.
struct PageForm {
  const char* name;
  std::uint16_t compression;
  std::uint16_t photometric;
  std::uint16_t bits;
  std::uint16_t samples;
  bool tiled = false;
  bool greyOnly = false;  // RGB samples that are all equal
  TColourMode ownMode = TColourMode::Colour;
};

// Entries are written as pages in this order, so a page's index in the file is its index here,
// which the dpi checks rely on.
const PageForm kForms[] = {
    {"group4", COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, 1, 1, false, false, TColourMode::BlackWhite},
    {"bilevel min-is-black", COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 1, 1, false, false, TColourMode::BlackWhite},
    {"group3 2-D", COMPRESSION_CCITTFAX3, PHOTOMETRIC_MINISWHITE, 1, 1, false, false, TColourMode::BlackWhite},
    {"grey min-is-white", COMPRESSION_LZW, PHOTOMETRIC_MINISWHITE, 8, 1, false, false, TColourMode::Grey},
    {"grey", COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 8, 1, false, false, TColourMode::Grey},
    {"rgb", COMPRESSION_LZW, PHOTOMETRIC_RGB, 8, 3},
    {"rgba", COMPRESSION_NONE, PHOTOMETRIC_RGB, 8, 4},
    {"rgb of grey pixels", COMPRESSION_NONE, PHOTOMETRIC_RGB, 8, 3, false, true, TColourMode::Grey},
    {"palette", COMPRESSION_PACKBITS, PHOTOMETRIC_PALETTE, 8, 1},
    {"16-bit grey", COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 16, 1, false, false, TColourMode::Grey},
    {"tiled rgb", COMPRESSION_NONE, PHOTOMETRIC_RGB, 8, 3, true},
};

// A pattern with edges, black, white and every level in between.
std::uint8_t Level(int x, int y, int channel) {
  // 37 is odd, so stepping x runs through all 256 levels before repeating, and the 97 per channel
  // makes red, green and blue differ at a pixel.
  return static_cast<std::uint8_t>((x * 37 + y * 71 + channel * 97) % 256);
}

std::vector<std::uint8_t> Samples(const PageForm& form, int y) {
  std::vector<std::uint8_t> row;
  for (int x = 0; x < kWidth; ++x) {
    for (int c = 0; c < form.samples; ++c) {
      // Forms with greyOnly take channel 0 for every sample, so red, green and blue are equal.
      std::uint8_t v = Level(x, y, form.greyOnly ? 0 : c);
      // The fourth sample is alpha: 0 where x + y is a multiple of 3, and 255 elsewhere.
      if (c == 3) v = (x + y) % 3 == 0 ? 0 : 255;  // fully clear or fully opaque
      if (form.bits == 16) {
        // Two equal bytes read as v·257 in either byte order, so v = 200 gives 51400, which scales
        // back to 200 at 8 bits.
        row.push_back(v);  // little-endian v * 257
        row.push_back(v);
      } else {
        row.push_back(v);
      }
    }
  }
  // For 1-bit forms the levels are packed most significant bit first, with a bit set for level 128
  // and above. The 37 pixels fill 5 bytes.
  if (form.bits == 1) {
    std::vector<std::uint8_t> bits((kWidth + 7) / 8, 0);
    for (int x = 0; x < kWidth; ++x)
      if (row[x] >= 128) bits[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return bits;
  }
  return row;
}

// One page per form, each with its own resolution (dpi 100 + 10 × page, the last in centimetres).
void WriteTiff(const QString& path) {
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
  ASSERT_NE(tiff, nullptr);
  int index = 0;
  for (const PageForm& form : kForms) {
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, form.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, form.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, form.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, form.compression);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Group 3 pages are written with two-dimensional coding.
    if (form.compression == COMPRESSION_CCITTFAX3) TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
    if (form.samples == 4) {
      // The fourth sample is declared unassociated alpha, so the colour samples in the file are
      // not premultiplied.
      const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (form.photometric == PHOTOMETRIC_PALETTE) {
      // The map has 256 entries. Red rises with the index, green falls, and blue steps by 7. 257·i
      // spreads 8-bit values over 16 bits, so 255 becomes 65535.
      std::vector<std::uint16_t> r(256), g(256), b(256);
      for (int i = 0; i < 256; ++i) {
        r[i] = static_cast<std::uint16_t>(257 * i);
        g[i] = static_cast<std::uint16_t>(257 * (255 - i));
        b[i] = static_cast<std::uint16_t>(257 * ((i * 7) % 256));
      }
      TIFFSetField(tiff, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    // Only the last page is in centimetres: 118.11 × 2.54 is 300 dpi across, and 59.055 × 2.54 is
    // 150 dpi down.
    const bool centimetres = index + 1 == static_cast<int>(std::size(kForms));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, centimetres ? RESUNIT_CENTIMETER : RESUNIT_INCH);
    // Pages in inches get 100 + 10 × index dpi, so page 3 gets 130.
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, centimetres ? 118.11f : 100.0f + 10 * index);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, centimetres ? 59.055f : 100.0f + 10 * index);
    if (form.tiled) {
      // With 16 × 16 tiles, 37 × 9 pixels need three tiles across and one down, and the tile area
      // past the image stays zero.
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
      const tmsize_t tileBytes = TIFFTileSize(tiff);
      for (int ty = 0; ty < kHeight; ty += 16) {
        for (int tx = 0; tx < kWidth; tx += 16) {
          std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileBytes), 0);
          for (int y = ty; y < std::min(kHeight, ty + 16); ++y) {
            const std::vector<std::uint8_t> row = Samples(form, y);
            // The 3 samples of each pixel are copied row by row to their offset inside the tile.
            for (int x = tx; x < std::min(kWidth, tx + 16); ++x)
              std::copy_n(row.begin() + 3 * x, 3, tile.begin() + 3 * ((y - ty) * 16 + (x - tx)));
          }
          // A negative return from TIFFWriteTile is a failed write.
          ASSERT_GE(TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0), 0);
        }
      }
    } else {
      // Strips of 4 rows turn 9 rows into three strips, the last holding one row.
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
      for (int y = 0; y < kHeight; ++y) {
        std::vector<std::uint8_t> row = Samples(form, y);
        ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1) << form.name;
      }
    }
    // Writing the directory closes the page, and the next form starts a new one.
    ASSERT_TRUE(TIFFWriteDirectory(tiff));
    ++index;
  }
  TIFFClose(tiff);
}

// Every page as libtiff's RGBA interface decodes it, top row first.
std::vector<std::vector<std::uint32_t>> DecodeRgba(const QString& path) {
  std::vector<std::vector<std::uint32_t>> pages;
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
  EXPECT_NE(tiff, nullptr);
  if (!tiff) return pages;
  do {
    // Every page has the same size, so one raster of kWidth × kHeight packed RGBA values is read
    // per page.
    std::vector<std::uint32_t> raster(kWidth * kHeight);
    // TOPLEFT puts the top row first, and the final 0 lets decoding carry on past errors.
    EXPECT_TRUE(TIFFReadRGBAImageOriented(tiff, kWidth, kHeight, raster.data(), ORIENTATION_TOPLEFT, 0));
    pages.push_back(std::move(raster));
  } while (TIFFReadDirectory(tiff));
  TIFFClose(tiff);
  return pages;
}

class TiffFileReader : public ::testing::Test {
 protected:
  // Each test writes a fresh file into its own temporary directory.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    WriteTiff(Path());
  }
  QString Path() const { return dir_.filePath("stack.tif"); }
  QTemporaryDir dir_;
};

TEST_F(TiffFileReader, EveryPageInOrderInEachModeAsLibtiffDecodesIt) {
  const auto oracle = DecodeRgba(Path());
  ASSERT_EQ(oracle.size(), std::size(kForms));
  // Four runs: first the reader decides the mode, then each mode is asked in turn.
  for (const std::optional<TColourMode> asked :
       {std::optional<TColourMode>(), std::optional(TColourMode::BlackWhite), std::optional(TColourMode::Grey),
        std::optional(TColourMode::Colour)}) {
    std::vector<TPage> pages;
    // The return value is the number of pages delivered.
    EXPECT_EQ(ReadImageFile(Path(), asked, [&](TPage&& page) { pages.push_back(std::move(page)); }),
              static_cast<int>(std::size(kForms)));
    ASSERT_EQ(pages.size(), std::size(kForms));
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const PageForm& form = kForms[i];
      const TPage& page = pages[i];
      // When no mode is asked, the form's own mode is expected.
      const TColourMode mode = asked.value_or(form.ownMode);
      SCOPED_TRACE(std::string(form.name) + " in mode " + std::to_string(static_cast<int>(mode)));
      ASSERT_EQ(page.Bitmap.Width(), kWidth);
      ASSERT_EQ(page.Bitmap.Height(), kHeight);
      // Grey is held as one sample; so is a colour page of grey pixels only, unless colour was asked for.
      const bool heldGrey = page.Bitmap.PixelFormat() == pf8Grey;
      // When colour is the form's own mode and nothing was asked, the page may be held as colour
      // or grey, but never as 1-bit.
      if (mode == TColourMode::Colour && !asked)
        EXPECT_NE(page.Bitmap.PixelFormat(), pf1Bit);
      else
        EXPECT_EQ(page.Bitmap.PixelFormat(), mode == TColourMode::BlackWhite ? pf1Bit
                                             : mode == TColourMode::Grey     ? pf8Grey
                                                                             : pf24RGB);
      // The 16-bit grey page comes down to 8 bits, like every page that is not black and white.
      EXPECT_EQ(page.Params.BitsPerSample, mode == TColourMode::BlackWhite ? 1 : 8);
      // Three samples only for a colour-mode page that is not held as grey.
      EXPECT_EQ(page.Params.SamplesPerPixel, mode == TColourMode::Colour && !heldGrey ? 3 : 1);
      const bool centimetres = i + 1 == std::size(kForms);
      // The dpi match what was written: page 4 gets 140, and the last page gets 300 across and 150
      // down.
      EXPECT_EQ(page.Params.DpiX, centimetres ? 300 : 100 + 10 * static_cast<int>(i));
      EXPECT_EQ(page.Params.DpiY, centimetres ? 150 : 100 + 10 * static_cast<int>(i));
      int wrong = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const std::uint32_t p = oracle[i][y * kWidth + x];
          // Alpha here is only ever 0 or 255, and fully clear pixels are expected as white paper.
          const unsigned a = TIFFGetA(p);
          // libtiff hands back alpha premultiplied; ours is fully clear or opaque.
          const unsigned r = a ? TIFFGetR(p) : 255, g = a ? TIFFGetG(p) : 255, b = a ? TIFFGetB(p) : 255;
          if (mode == TColourMode::BlackWhite) {
            // IsWhiteLuminance gives the black-and-white verdict each pixel must match.
            wrong += page.Bitmap.IsWhite(x, y) != IsWhiteLuminance(r, g, b);
          } else if (heldGrey) {
            // A colour page held as grey only when its pixels are: then its luminance is its sample.
            wrong += page.Bitmap.Row(y)[x] != Luminance(r, g, b) || (mode == TColourMode::Colour && (r != g || g != b));
          } else {
            // Colour mode must match the oracle's samples in blue, green, red order. Otherwise all
            // three samples must equal the luminance.
            const std::uint8_t* bgr = page.Bitmap.Row(y) + 3 * x;
            const unsigned grey = Luminance(r, g, b);
            const bool colour = mode == TColourMode::Colour;
            wrong += bgr[0] != (colour ? b : grey) || bgr[1] != (colour ? g : grey) || bgr[2] != (colour ? r : grey);
          }
        }
      }
      EXPECT_EQ(wrong, 0);
      if (page.Bitmap.PixelFormat() == pf1Bit) {
        // 37 = 4·8 + 5, so byte 4 of a row holds 5 pixels and 3 bits of padding. 0xFF >> 5 = 0x07
        // picks out the padding, which must be all set.
        EXPECT_EQ(page.Bitmap.Row(3)[kWidth / 8] & (0xFF >> (kWidth % 8)), 0xFF >> (kWidth % 8)) << "padding is white";
      }
    }
  }
}

TEST_F(TiffFileReader, APageThatCannotBeReadKeepsThePagesBeforeAndNamesTheFile) {
  QFile file(Path());
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // The pages before the cut stay whole and must still be delivered.
  ASSERT_TRUE(file.resize(file.size() - 20));  // into the last page's directory
  file.close();
  std::vector<TPage> pages;
  try {
    ReadImageFile(Path(), std::nullopt, [&](TPage&& page) { pages.push_back(std::move(page)); });
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    const std::string text = error.what();
    // The message quotes the file's path and counts pages from 1, so the damaged last page is page
    // 11.
    EXPECT_NE(text.find("Die Bilddatei \"" + Path().toStdString() + "\" kann nicht gelesen werden: Seite " +
                        std::to_string(std::size(kForms))),
              std::string::npos)
        << text;
  }
  // All 10 earlier pages reach the callback before the error is thrown.
  EXPECT_EQ(pages.size(), std::size(kForms) - 1);
}

}  // namespace
}  // namespace quorvane
