/*
 * Tests ReadImageFile on small images that Qt saves into a temporary directory. They check which
 * pixel format, sample counts and resolution a page gets with and without an asked colour mode,
 * and where the black-and-white cut falls. They also check how 1-bit files of either bit sense and
 * transparent pixels come through, and that unreadable or missing files throw runtime_error naming
 * the file. ReadAll gathers every page the reader hands to its callback, ReadSingle expects
 * exactly one, and the fixture's Save lets the name's suffix pick the file format.
 */
#include <gtest/gtest.h>

#include <array>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "scan/imagefiles/image_file_reader.h"

namespace quorvane {
namespace {

std::vector<TPage> ReadAll(const QString& path, std::optional<TColourMode> mode = std::nullopt) {
  std::vector<TPage> pages;
  // Pages arrive as rvalues and are moved into the vector in the order they are delivered.
  ReadImageFile(path, mode, [&](TPage&& page) { pages.push_back(std::move(page)); });
  return pages;
}

TPage ReadSingle(const QString& path, std::optional<TColourMode> mode = std::nullopt) {
  std::vector<TPage> pages = ReadAll(path, mode);
  EXPECT_EQ(pages.size(), 1u) << path.toStdString();
  // On a count other than one, the failure is recorded and the test goes on with the first page,
  // or with an empty page when none came.
  return pages.empty() ? TPage{} : std::move(pages.front());
}

class ImageFileReader : public ::testing::Test {
 protected:
  QString Save(const QImage& image, const QString& name) {
    // Qt picks the file format from the suffix, and the temporary directory goes away with the
    // fixture.
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(image.save(path)) << name.toStdString();
    return path;
  }
  QTemporaryDir dir_;
};

QImage Filled(QImage::Format format, QRgb colour) {
  // A 3 × 2 image of one colour, so any pixel, such as (2, 1), stands for the whole image.
  QImage image(3, 2, format);
  image.fill(colour);
  return image;
}

// (R × 21 + G × 71 + B × 8) div 100 below 124 is black.
TEST_F(ImageFileReader, BlackAndWhiteCutsAtLuminance124) {
  struct Case {
    QRgb colour;
    bool white;
  };
  // Each pair straddles the cut. Grey 123 gives luminance 123, which is black, and grey 124 is
  // white. (255, 99, 0) gives 5355 + 7029 = 12384, which div 100 is 123, black; (255, 100, 0)
  // gives 12455, which is 124, white. Pure blue gives 2040 / 100 = 20, black.
  const Case cases[] = {
      {qRgb(123, 123, 123), false}, {qRgb(124, 124, 124), true},
      {qRgb(255, 99, 0), false},    {qRgb(255, 100, 0), true},  // 123.84 and 124.55 before the div
      {qRgb(0, 0, 255), false},     {qRgb(255, 255, 255), true},
  };
  for (const Case& c : cases) {
    const TPage page = ReadSingle(Save(Filled(QImage::Format_RGB32, c.colour), "t.png"), TColourMode::BlackWhite);
    ASSERT_EQ(page.Bitmap.PixelFormat(), pf1Bit);
    EXPECT_EQ(page.Bitmap.IsWhite(2, 1), c.white) << std::hex << c.colour;
    // A 1-bit page reports one bit and one sample per pixel.
    EXPECT_EQ(page.Params.BitsPerSample, 1);
    EXPECT_EQ(page.Params.SamplesPerPixel, 1);
  }
}

TEST_F(ImageFileReader, ModesDeliverWhatAScannerDelivers) {
  // PPM stores 8-bit RGB without loss, so (200, 100, 50) reads back unchanged.
  const QString path = Save(Filled(QImage::Format_RGB32, qRgb(200, 100, 50)), "colour.ppm");

  const TPage colour = ReadSingle(path, TColourMode::Colour);
  ASSERT_EQ(colour.Bitmap.PixelFormat(), pf24RGB);
  const std::uint8_t* bgr = colour.Bitmap.Row(1) + 3 * 2;
  // Colour pages hold their samples in blue, green, red order.
  EXPECT_EQ((std::array<int, 3>{bgr[0], bgr[1], bgr[2]}), (std::array<int, 3>{50, 100, 200}));
  EXPECT_EQ(colour.Params.BitsPerSample, 8);
  EXPECT_EQ(colour.Params.SamplesPerPixel, 3);

  // Grey is held as one sample per pixel, a third of a colour page.
  const TPage grey = ReadSingle(path, TColourMode::Grey);
  ASSERT_EQ(grey.Bitmap.PixelFormat(), pf8Grey);
  // 4200 + 7100 + 400 = 11700, so the grey sample is 117.
  EXPECT_EQ(grey.Bitmap.Row(1)[2], (200 * 21 + 100 * 71 + 50 * 8) / 100);
  // One byte per pixel, with no padding counted as used.
  EXPECT_EQ(grey.Bitmap.UsedRowBytes(), static_cast<std::size_t>(grey.Bitmap.Width()));
  EXPECT_EQ(grey.Params.BitsPerSample, 8);
  EXPECT_EQ(grey.Params.SamplesPerPixel, 1);
}

TEST_F(ImageFileReader, WithoutAModeTheImageKindDecides) {
  QImage drawn = Filled(QImage::Format_RGB32, qRgb(255, 255, 255));
  drawn.setPixel(1, 1, qRgb(0, 0, 0));
  // Mono saved as PBM is a 1-bit file, so it stays 1-bit, with its one black pixel at (1, 1).
  const TPage bw = ReadSingle(Save(drawn.convertToFormat(QImage::Format_Mono), "page.pbm"));
  EXPECT_EQ(bw.Bitmap.PixelFormat(), pf1Bit);
  EXPECT_EQ(bw.Params.BitsPerSample, 1);
  EXPECT_FALSE(bw.Bitmap.IsWhite(1, 1));
  EXPECT_TRUE(bw.Bitmap.IsWhite(0, 1));

  // A PGM of grey 77 comes in as one 8-bit sample.
  const TPage grey = ReadSingle(Save(Filled(QImage::Format_Grayscale8, qRgb(77, 77, 77)), "page.pgm"));
  EXPECT_EQ(grey.Params.SamplesPerPixel, 1);
  EXPECT_EQ(grey.Bitmap.PixelFormat(), pf8Grey);
  EXPECT_EQ(grey.Bitmap.Row(0)[0], 77);

  // A colour file whose every pixel is grey is a grey page too.
  const TPage greyColours = ReadSingle(Save(Filled(QImage::Format_RGB32, qRgb(90, 90, 90)), "grey.png"));
  // Equal red, green and blue in an RGB PNG still yield a one-sample grey page.
  EXPECT_EQ(greyColours.Bitmap.PixelFormat(), pf8Grey);
  EXPECT_EQ(greyColours.Bitmap.Row(1)[1], 90);

  // (1, 2, 3) has unequal samples, so the page keeps three samples.
  const TPage colour = ReadSingle(Save(Filled(QImage::Format_RGB32, qRgb(1, 2, 3)), "page.bmp"));
  EXPECT_EQ(colour.Params.SamplesPerPixel, 3);
}

// Black-and-white files stay 1-bit whatever their bit sense: PBM says 1 is
// black, a 1-bit PNG says what its colour table says.
TEST_F(ImageFileReader, BlackAndWhiteFilesKeepTheirPixelsInEveryBitSense) {
  struct Case {
    const char* name;
    QList<QRgb> table;  // index 0, index 1
    const char* format;
  };
  const Case cases[] = {
      {"plain.pbm", {qRgb(255, 255, 255), qRgb(0, 0, 0)}, "PBMRAW"},
      {"ascii.pbm", {qRgb(255, 255, 255), qRgb(0, 0, 0)}, "PBM"},
      {"black-first.png", {qRgb(0, 0, 0), qRgb(255, 255, 255)}, "PNG"},
      {"white-first.png", {qRgb(255, 255, 255), qRgb(0, 0, 0)}, "PNG"},
      {"dark-red-and-yellow.png", {qRgb(139, 0, 0), qRgb(255, 255, 0)}, "PNG"},
  };
  // 21 pixels take three bytes per row, and the last byte holds 5 pixels and 3 bits of padding.
  QImage drawn(21, 5, QImage::Format_Mono);  // the last byte of a row is partly padding
  // Index 1 goes where (7x + 3y) mod 5 is 0 or 1, and index 0 everywhere else, which gives a
  // diagonal pattern.
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) drawn.setPixel(x, y, (x * 7 + y * 3) % 5 < 2 ? 1 : 0);
  for (const Case& c : cases) {
    QImage image = drawn;
    // Every file holds the same indices under a different table, so the table decides which index
    // is dark.
    image.setColorTable(c.table);
    const QString path = dir_.filePath(c.name);
    // The format string, not the suffix, chooses Qt's writer here.
    ASSERT_TRUE(image.save(path, c.format)) << c.name;
    // Each file is read twice: with no mode, expecting 1-bit, and with Colour asked, expecting
    // 24-bit.
    for (const std::optional<TColourMode> mode : {std::optional<TColourMode>(), std::optional(TColourMode::Colour)}) {
      const TPage page = ReadSingle(path, mode);
      ASSERT_EQ(page.Bitmap.PixelFormat(), mode ? pf24RGB : pf1Bit) << c.name;
      int wrong = 0;
      for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
          const QRgb colour = c.table[drawn.pixelIndex(x, y)];
          if (mode) {
            const std::uint8_t* bgr = page.Bitmap.Row(y) + 3 * x;
            // Colour mode must give back the table colour exactly, dark red and yellow included.
            wrong += qRgb(bgr[2], bgr[1], bgr[0]) != colour;
          } else {
            // A pixel is white where its table colour has green 255: white and yellow count as
            // white, black and dark red (luminance 29) as black.
            wrong += page.Bitmap.IsWhite(x, y) != (qGreen(colour) == 255);
          }
        }
      }
      // Mismatches are counted rather than asserted per pixel, so each file reports a single
      // number.
      EXPECT_EQ(wrong, 0) << c.name;
    }
  }
}

TEST_F(ImageFileReader, TransparentPixelsLieOnWhitePaper) {
  // Fully transparent black must read as white, though black alone would give luminance 0.
  const TPage page =
      ReadSingle(Save(Filled(QImage::Format_ARGB32, qRgba(0, 0, 0, 0)), "clear.png"), TColourMode::BlackWhite);
  EXPECT_TRUE(page.Bitmap.IsWhite(0, 0));
}

TEST_F(ImageFileReader, ResolutionIsTheFilesOwnElse300) {
  QImage image = Filled(QImage::Format_RGB32, qRgb(9, 9, 9));
  // 7874 × 0.0254 = 199.9996, which rounds to 200; 3937 gives 99.9998, which rounds to 100.
  image.setDotsPerMeterX(7874);  // 200 dpi
  image.setDotsPerMeterY(3937);  // 100 dpi
  // PNG, TIFF and JPEG all store a resolution, and each must be read back.
  for (const char* name : {"r.png", "r.tif", "r.jpg"}) {
    const TPage page = ReadSingle(Save(image, name));
    EXPECT_EQ(page.Params.DpiX, 200) << name;
    EXPECT_EQ(page.Params.DpiY, 100) << name;
  }
  // Files that state no resolution, and one that states Qt's own default density.
  const TPage ppm = ReadSingle(Save(image, "r.ppm"));
  // PPM stores no resolution, so the page gets 300 dpi.
  EXPECT_EQ(ppm.Params.DpiX, 300);
  EXPECT_EQ(ppm.Params.DpiY, 300);
  QImage screenshot = Filled(QImage::Format_RGB32, qRgb(9, 9, 9));
  // Qt's default density, taken from a fresh image and saved into the PNG, must come back as that
  // density in dpi, not as 300.
  screenshot.setDotsPerMeterX(QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX());
  screenshot.setDotsPerMeterY(QImage(1, 1, QImage::Format_RGB32).dotsPerMeterY());
  const TPage stated = ReadSingle(Save(screenshot, "s.png"));
  EXPECT_EQ(stated.Params.DpiX, qRound(screenshot.dotsPerMeterX() * 0.0254));
}

TEST_F(ImageFileReader, UnreadableFileIsAClearError) {
  const QString path = dir_.filePath("broken.png");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Bytes that are no image, under a .png name.
  file.write("not an image");
  file.close();
  try {
    ReadAll(path);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // The message must contain the file's name.
    EXPECT_NE(std::string(error.what()).find("broken.png"), std::string::npos) << error.what();
  }
  // A file that does not exist throws as well.
  EXPECT_THROW(ReadAll(dir_.filePath("missing.png")), std::runtime_error);
}

}  // namespace
}  // namespace quorvane
