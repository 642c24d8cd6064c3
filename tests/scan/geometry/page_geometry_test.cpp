// Pages turned by quarter turns and straightened, checked against Qt's own
// transforms and Leptonica's skew finder.
#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

#include "business_pages.h"
#include "fed_sheets.h"
#include "scan/geometry/page_rotation.h"
#include "scan/geometry/page_skew.h"

namespace quorvane {
namespace {

using test::FedSheet;
using test::LeptonicaSkew;
using test::ToGreyImage;

// The page's pixel format and the clockwise lean, in degrees, that FedSheet gives the sheet.
struct TSkewCase {
  TPagePixelFormat format;
  double degrees;
};

class PageSkewTest : public ::testing::TestWithParam<TSkewCase> {};

TEST_P(PageSkewTest, ASkewedSheetIsMeasuredAndComesOutStraight) {
  const TSkewCase c = GetParam();
  // The Letter page is fed with no quarter turn, only the lean.
  const TPageBitmap upright = test::DrawBusinessPage(test::TBusinessPage::Letter, c.format, 1).Bitmap;
  const TPageBitmap skewed = FedSheet(upright, 0, c.degrees);

  const std::optional<double> measured = SkewToCorrect(skewed.View());
  ASSERT_TRUE(measured.has_value());
  // The measured angle must match FedSheet's lean within 0.1 degree, sign included, so rotating by
  // its negative straightens the sheet.
  EXPECT_NEAR(*measured, c.degrees, 0.1);

  const TPageBitmap straight = RotatedPage(skewed.View(), -*measured);
  // Straightening keeps the sheet's size and pixel format.
  EXPECT_EQ(straight.Width(), skewed.Width());
  EXPECT_EQ(straight.Height(), skewed.Height());
  EXPECT_EQ(straight.PixelFormat(), c.format);
  // Leptonica, which is independent of the code under test, must see the straightened lines within
  // 0.1 degree of level.
  EXPECT_LE(std::abs(LeptonicaSkew(ToGreyImage(straight.View()))), 0.1);
  // The corners the turn uncovers are paper, not black.
  EXPECT_EQ(ToGreyImage(straight.View()).pixelColor(0, 0).value(), 255);
  EXPECT_EQ(ToGreyImage(straight.View()).pixelColor(straight.Width() - 1, straight.Height() - 1).value(), 255);
}

// Leans of both signs, from half a degree up to four, over all three pixel formats.
INSTANTIATE_TEST_SUITE_P(Sheets, PageSkewTest,
                         ::testing::Values(TSkewCase{pf1Bit, 0.5}, TSkewCase{pf1Bit, -2}, TSkewCase{pf1Bit, 4},
                                           TSkewCase{pf24RGB, -0.5}, TSkewCase{pf24RGB, 2}, TSkewCase{pf24RGB, -4},
                                           TSkewCase{pf8Grey, 0.5}, TSkewCase{pf8Grey, -3}));

// Only a page with lines of text is straightened: not one that is already
// straight, not a blank back, not a photo.
TEST(PageSkew, PagesWithoutLeaningTextAreLeftAsTheyAre) {
  const TPageBitmap straight = test::DrawBusinessPage(test::TBusinessPage::Invoice, pf1Bit).Bitmap;
  // nullopt means "leave the page alone", which is not the same as an angle of zero.
  EXPECT_EQ(SkewToCorrect(straight.View()), std::nullopt);

  // 2480 × 3508 is A4 at 300 dpi, and no pixel is drawn on it.
  const TPageBitmap blank(2480, 3508, pf24RGB);
  EXPECT_EQ(SkewToCorrect(blank.View()), std::nullopt);

  // A photo: soft shapes and grain, dark and light all over.
  TPageBitmap photo(1200, 900, pf24RGB);
  // A fixed seed makes the photo the same on every run.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> grain(-40, 40);
  for (int y = 0; y < photo.Height(); ++y) {
    for (int x = 0; x < photo.Width(); ++x) {
      // The waves swing the shade between 28 and 228. Grain of up to ±40 then pushes values as far
      // as -12 or 268, which the clamp brings back to 0 and 255.
      const double shade = 128 + 100 * std::sin(x / 97.0) * std::cos(y / 61.0);
      const int value = std::clamp(static_cast<int>(shade) + grain(random), 0, 255);
      std::uint8_t* pixel = photo.Row(y) + 3 * x;
      pixel[0] = pixel[1] = pixel[2] = static_cast<std::uint8_t>(value);
    }
  }
  EXPECT_EQ(SkewToCorrect(photo.View()), std::nullopt);
}

// A grey page held with one sample turns and straightens exactly as its 24-bit form.
TEST(PageTurn, GreyPagesMoveAsTheir24BitFormDoes) {
  // Random grey levels fill an odd-sized page, from a fixed seed.
  TPageBitmap grey(41, 23, pf8Grey);
  std::mt19937 random(5);
  for (int y = 0; y < grey.Height(); ++y) {
    for (int x = 0; x < grey.Width(); ++x) grey.Row(y)[x] = static_cast<std::uint8_t>(random());
  }
  const TPageBitmap rgb = grey.ToRGB24();
  // Only UsedRowBytes of each row are compared, so any bytes past the pixels at a row's end are
  // not counted.
  const auto samePixels = [](const TPageBitmap& a, const TPageBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
      if (std::memcmp(a.Row(y), b.Row(y), a.UsedRowBytes()) != 0) return false;
    return true;
  };
  // Two small leans of opposite signs and one of 12 degrees. The grey result, widened to 24-bit,
  // must equal the 24-bit result byte for byte.
  for (const double degrees : {-3.5, 0.7, 12.0}) {
    const TPageBitmap rotated = RotatedPage(grey.View(), degrees);
    EXPECT_EQ(rotated.PixelFormat(), pf8Grey);
    EXPECT_TRUE(samePixels(rotated.ToRGB24(), RotatedPage(rgb.View(), degrees))) << degrees;
  }
  // TurnedPage gets the same check with one quarter turn.
  EXPECT_TRUE(samePixels(TurnedPage(grey.View(), 1).ToRGB24(), TurnedPage(rgb.View(), 1)));
}

// Quarter turns move every pixel exactly where Qt's own turn puts it.
TEST(PageTurn, QuarterTurnsMatchQtsTransform) {
  // Each format is tried on a 37 × 21 page, so a 1-bit row of 37 pixels ends 5 bits into its fifth
  // byte.
  for (const TPagePixelFormat format : {pf1Bit, pf8Grey, pf24RGB}) {
    TPageBitmap page(37, 21, format);
    // The seed is reset for each format, and every pixel draws one number, so all formats get the
    // same sequence.
    std::mt19937 random(3);
    for (int y = 0; y < page.Height(); ++y) {
      for (int x = 0; x < page.Width(); ++x) {
        if (format == pf1Bit) {
          page.SetWhite(x, y, random() % 2 == 0);
        } else {
          const int bytes = BytesPerPixel(format);
          // Every sample byte of a pixel gets the same random value.
          std::memset(page.Row(y) + bytes * x, static_cast<std::uint8_t>(random()), static_cast<std::size_t>(bytes));
        }
      }
    }
    const QImage original = ToGreyImage(page.View());
    for (int turns = 0; turns < 4; ++turns) {
      // Qt's own turn of the grey image is the expected result. Turns 0 to 3 include the identity
      // and both turns that swap width and height.
      const QImage expected = original.transformed(QTransform().rotate(90.0 * turns));
      const QImage turned = ToGreyImage(TurnedPage(page.View(), turns).View());
      // QImage equality needs the same size, the same format and the same pixels.
      EXPECT_EQ(turned, expected) << "format " << format << ", turns " << turns;
    }
  }
}

}  // namespace
}  // namespace quorvane
