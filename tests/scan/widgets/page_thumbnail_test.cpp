/*
 * Checks that PageThumbnail and PageImage show each stored pixel format in its true colour. The
 * formats are 1-bit with all bytes zero (black), 8-bit grey at 90, and 24-bit with bytes in blue,
 * green, red order. A thumbnail's longer edge equals the size asked for. The full image keeps the
 * page's own size.
 */
#include "scan/widgets/page_thumbnail.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstring>

namespace quorvane {
namespace {

// Every stored format shows as it looks, thumbnail and full image alike.
TEST(PageThumbnail, EveryPageFormatShowsItsOwnColours) {
  TPageBitmap black(83, 117, pf1Bit);
  // Whole row strides are filled, padding included.
  for (int y = 0; y < black.Height(); ++y) std::memset(black.Row(y), 0, black.RowStride());
  TPageBitmap grey(83, 117, pf8Grey);
  for (int y = 0; y < grey.Height(); ++y) std::memset(grey.Row(y), 90, grey.RowStride());
  TPageBitmap colour(117, 83, pf24RGB);
  for (int y = 0; y < colour.Height(); ++y) {
    for (int x = 0; x < colour.Width(); ++x) std::memcpy(colour.Row(y) + 3 * x, "\x0a\x1e\xc8", 3);  // blue, green, red
  }
  const struct {
    const TPageBitmap& page;
    QColor shown;
  } cases[] = {{black, QColor(0, 0, 0)}, {grey, QColor(90, 90, 90)}, {colour, QColor(200, 30, 10)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page.PixelFormat());
    const QImage thumbnail = PageThumbnail(c.page, 40);
    // Both 83 x 117 and 117 x 83 scale to 40 on their longer edge.
    EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 40);
    EXPECT_EQ(QColor(thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2)), c.shown);
    const QImage image = PageImage(c.page);
    EXPECT_EQ(image.size(), QSize(c.page.Width(), c.page.Height()));
    // The bottom-right pixel checks that the last row and column are converted too.
    EXPECT_EQ(QColor(image.pixel(c.page.Width() - 1, c.page.Height() - 1)), c.shown);
  }
}

}  // namespace
}  // namespace quorvane
