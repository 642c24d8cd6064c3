#include "scan/barcodes/page_luminance.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(PageLuminance, KeepsGreyValuesAndWeighsColours) {
  // 37 pixels a row: not a multiple of any vector width, rows padded.
  TPageBitmap page(37, 3, pf24RGB);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 37; ++x) {
      std::uint8_t* p = page.Row(y) + 3 * x;
      const auto v = static_cast<std::uint8_t>(x * 7 + y);
      if (y < 2) {
        p[0] = p[1] = p[2] = v;  // grey: three equal samples
      } else {
        p[0] = 0;    // blue
        p[1] = 0;    // green
        p[2] = 255;  // red
      }
    }
  }
  const TLuminanceImage grey = PageLuminance(page.View());
  ASSERT_EQ(grey.pixels.size(), 37u * 3u);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 37; ++x) EXPECT_EQ(grey.pixels[std::size_t(y * 37 + x)], std::uint8_t(x * 7 + y));
  }
  EXPECT_EQ(grey.pixels[2 * 37 + 36], 76);  // 255 * 77 / 256
}

TEST(PageLuminance, GreyPagesGiveTheirOwnSamples) {
  TPageBitmap page(37, 3, pf8Grey);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 37; ++x) page.Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 90);
  }
  const TLuminanceImage grey = PageLuminance(page.View());
  EXPECT_EQ(grey.pixels, PageLuminance(page.ToRGB24().View()).pixels);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 37; ++x) EXPECT_EQ(grey.pixels[std::size_t(y * 37 + x)], page.Row(y)[x]);
  }
}

TEST(PageLuminance, OneBitPixelsBecomeBlackAndWhite) {
  TPageBitmap page(13, 2, pf1Bit);
  page.SetWhite(0, 0, false);
  page.SetWhite(12, 1, false);
  const TLuminanceImage grey = PageLuminance(page.View());
  for (int i = 0; i < 26; ++i) EXPECT_EQ(grey.pixels[std::size_t(i)], (i == 0 || i == 25) ? 0 : 255) << i;
}

TEST(PageLuminance, NegativeOfAPart) {
  TPageBitmap page(4, 3, pf1Bit);
  page.SetWhite(2, 1, false);
  const TLuminanceImage negative = NegativeLuminance(PageLuminance(page.View()), 1, 1, 2, 2);
  EXPECT_EQ(negative.width, 2);
  EXPECT_EQ(negative.pixels, std::vector<std::uint8_t>({0, 255, 0, 0}));
}

TLuminanceImage Grey(int width, int height, std::vector<std::uint8_t> pixels) {
  return {std::move(pixels), width, height};
}

TEST(PageLuminance, DoubledPartInterpolatesBetweenPixels) {
  // The part is the right column pair of the first row pair; outside it nothing counts.
  const TLuminanceImage image = Grey(3, 3, {9, 0, 160, 9, 0, 160, 9, 9, 9});
  const TLuminanceImage doubled = DoubledLuminance(image, 1, 0, 2, 2);
  ASSERT_EQ(doubled.width, 4);
  ASSERT_EQ(doubled.height, 4);
  // Each output pixel weighs its nearer input pixel 3:1 (edges repeated), rows alike here.
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(std::vector<std::uint8_t>(doubled.pixels.begin() + 4 * y, doubled.pixels.begin() + 4 * y + 4),
              std::vector<std::uint8_t>({0, 40, 120, 160}))
        << y;
  }
}

TEST(PageLuminance, ThresholdedPartSplitsHalfwayBetweenItsDarkestAndLightest) {
  const TLuminanceImage image = Grey(4, 1, {0, 100, 60, 140});
  // Of the part 100, 60, 140 the middle is 100: 100 is light, 60 dark.
  EXPECT_EQ(ThresholdedLuminance(image, 1, 0, 3, 1).pixels, std::vector<std::uint8_t>({255, 0, 255}));
}

TEST(PageLuminance, DespecklingRemovesSinglePixelsAndKeepsLines) {
  // Paper with a dark speck, a light speck inside a dark field, and a line two pixels wide.
  TLuminanceImage image = Grey(9, 7, std::vector<std::uint8_t>(63, 240));
  const auto at = [&](int x, int y) -> std::uint8_t& { return image.pixels[std::size_t(y * 9 + x)]; };
  at(3, 2) = 10;
  for (int y = 3; y < 7; ++y) {
    for (int x = 5; x < 9; ++x) at(x, y) = 20;
  }
  at(6, 4) = 250;
  for (int y = 0; y < 7; ++y) at(0, y) = at(1, y) = 30;
  const TLuminanceImage before = image;
  Despeckle(image);
  EXPECT_EQ(at(3, 2), 240);
  EXPECT_EQ(at(6, 4), 20);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      if ((x == 3 && y == 2) || (x == 6 && y == 4)) continue;
      EXPECT_EQ(at(x, y), before.pixels[std::size_t(y * 9 + x)]) << x << "," << y;
    }
  }
}

TEST(PageLuminance, OnlyAPageFullOfSpecksIsSpeckled) {
  TLuminanceImage page = Grey(200, 200, std::vector<std::uint8_t>(40000, 240));
  // Print: lines and blocks have neighbours like them.
  for (int y = 20; y < 180; y += 10) {
    for (int x = 20; x < 180; ++x)
      page.pixels[std::size_t(y * 200 + x)] = page.pixels[std::size_t((y + 1) * 200 + x)] = 20;
  }
  EXPECT_FALSE(IsSpeckled(page));
  // One pixel in a hundred.
  for (int i = 0; i < 400; ++i) page.pixels[std::size_t((i * 7919) % 40000)] = i % 2 == 0 ? 0 : 255;
  EXPECT_TRUE(IsSpeckled(page));
}

}  // namespace
}  // namespace quorvane
