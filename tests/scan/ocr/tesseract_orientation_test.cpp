// Pages fed upside down or sideways are found so, and turned upright.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>

#include "business_pages.h"
#include "scan/geometry/page_rotation.h"
#include "scan/ocr/tesseract_orientation.h"

namespace quorvane {
namespace {

// For each format and each of four feed turns, the detected turns plus the feed turns must make a
// whole number of quarter turns. For example, fed 1 and detected 3 give 4 % 4 = 0.
TEST(TesseractOrientation, TurnedPagesAreFoundAndTurnedUpright) {
  TTesseractOrientation detector;
  for (const TPagePixelFormat format : {pf1Bit, pf8Grey}) {
    const TPageBitmap upright = test::DrawBusinessPage(test::TBusinessPage::Letter, format, 2).Bitmap;
    for (int fed = 0; fed < 4; ++fed) {
      const TPageBitmap turned = TurnedPage(upright.View(), fed);
      const std::optional<int> turns = detector.UprightTurns(turned.View(), 300);
      ASSERT_TRUE(turns.has_value()) << "format " << format << ", fed turned " << fed << ": "
                                     << detector.LoadError().toStdString();
      EXPECT_EQ((fed + *turns) % 4, 0) << "format " << format << ", fed turned " << fed;
    }
  }
}

// Too little text to tell: the page stays as it lies.
TEST(TesseractOrientation, PhotosAndBlankBacksAreNotTurned) {
  TTesseractOrientation detector;
  // A 1-bit A4 page on which nothing is drawn.
  const TPageBitmap blank(2480, 3508, pf1Bit);
  EXPECT_EQ(detector.UprightTurns(blank.View(), 300), std::nullopt);

  TPageBitmap photo(1600, 1200, pf24RGB);
  // The fixed seed makes the noise the same on every run.
  std::mt19937 random(11);
  for (int y = 0; y < photo.Height(); ++y) {
    for (int x = 0; x < photo.Width(); ++x) {
      std::uint8_t* pixel = photo.Row(y) + 3 * x;
      // A checkerboard of 40 by 30 px cells alternates shades 60 and 190, plus noise of 0 to 39,
      // with equal samples in each pixel. This gives texture without text.
      const int shade = (x / 40 + y / 30) % 2 == 0 ? 60 : 190;
      pixel[0] = pixel[1] = pixel[2] = static_cast<std::uint8_t>(shade + static_cast<int>(random() % 40));
    }
  }
  EXPECT_EQ(detector.UprightTurns(photo.View(), 300), std::nullopt);
}

}  // namespace
}  // namespace quorvane
