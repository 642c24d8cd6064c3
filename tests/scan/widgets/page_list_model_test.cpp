/*
 * Checks how TPageListModel mirrors a TPageList and how TScanView keeps the newest page in view.
 * Sync reports whether the list changed and rebuilds the rows. Each row returns its thumbnail
 * under DecorationRole as a QImage inside a frame, and the frame's colour marks the selected page.
 * Thumbnails are either made during Sync or made later, on request, and announced through
 * dataChanged. Both ways are used: when SetThumbnailsOnDemand is called, and when more pages
 * arrive at once than kThumbnailsMadeAtOnce.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QListView>
#include <QTest>

#include <vector>

#include "scan/pages/page_list.h"
#include "scan/widgets/page_list_model.h"
#include "scan/widgets/scan_view.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

// A page of one colour: 1-bit black or white, or 24-bit in `rgb`.
TPage SolidPage(TPagePixelFormat format, int width, int height, bool black, QRgb rgb = 0) {
  // A 1-bit page is set pixel by pixel with SetWhite. A 24-bit page is written as 3 bytes per
  // pixel in the order blue, green, red.
  TPage page;
  page.Bitmap = TPageBitmap(width, height, format);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (format == pf1Bit) {
        page.Bitmap.SetWhite(x, y, !black);
      } else {
        // Pixel x starts at byte 3 * x of its row.
        std::uint8_t* pixel = page.Bitmap.Row(y) + 3 * x;
        pixel[0] = static_cast<std::uint8_t>(qBlue(rgb));
        pixel[1] = static_cast<std::uint8_t>(qGreen(rgb));
        pixel[2] = static_cast<std::uint8_t>(qRed(rgb));
      }
    }
  }
  return page;
}

// Reads the same image a view would draw for that row.
QImage Thumbnail(const TPageListModel& model, int row) {
  return model.data(model.index(row), Qt::DecorationRole).value<QImage>();
}

TEST(PageListModel, FollowsPagesAndSelectionOfThePageList) {
  TPageList pages;
  TPageListModel model(pages);
  model.SetThumbnailSize(40);
  // A Sync over an empty list that has not changed returns false.
  EXPECT_FALSE(model.Sync());

  // A portrait page (83 x 117) and a landscape page (117 x 83) check that both orientations fit
  // into the 40-pixel edge.
  pages.AddPage(SolidPage(pf1Bit, 83, 117, true));
  pages.AddPage(SolidPage(pf24RGB, 117, 83, false, qRgb(200, 30, 10)));
  ASSERT_TRUE(model.Sync());
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_FALSE(model.Sync()) << "nothing changed";

  const QImage black = Thumbnail(model, 0);
  // A 40-pixel edge plus 4 pixels of frame on each side gives 48. Pixel (24, 24) is in the page
  // and (1, 1) is in the frame.
  EXPECT_EQ(black.size(), QSize(48, 48));  // the edge and a 4-pixel frame
  EXPECT_EQ(qGray(black.pixel(24, 24)), 0) << "a black 1-bit page stays black";
  EXPECT_EQ(QColor(black.pixel(1, 1)), QColor(Qt::gray));
  const QImage colour = Thumbnail(model, 1);
  EXPECT_EQ(QColor(colour.pixel(24, 24)), QColor(200, 30, 10)) << "blue, green, red rows read in their order";

  pages.SelectPage(1);
  ASSERT_TRUE(model.Sync());
  // Selecting page 1 turns its frame yellow, while page 0 keeps the gray frame.
  EXPECT_EQ(QColor(Thumbnail(model, 1).pixel(1, 1)), QColor(Qt::yellow));
  EXPECT_EQ(QColor(Thumbnail(model, 0).pixel(1, 1)), QColor(Qt::gray));

  // After page 0 is deleted, the colour page moves up to row 0.
  pages.DeletePage(0);
  ASSERT_TRUE(model.Sync());
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(QColor(Thumbnail(model, 0).pixel(24, 24)), QColor(200, 30, 10));
}

// The review's strip: Sync reads no page; a row's thumbnail is made beside the
// window once the row is asked for, and its row is told when it is there.
TEST(PageListModel, OnDemandMakesAThumbnailOnlyForARowShownAndTellsItsRow) {
  TPageList pages;
  // The three pages are red, blue and green, so each thumbnail shows which page it came from.
  for (const QRgb rgb : {qRgb(200, 30, 10), qRgb(10, 30, 200), qRgb(20, 160, 20)})
    pages.AddPage(SolidPage(pf24RGB, 117, 83, false, rgb));
  TPageListModel model(pages);
  // On-demand mode is set before Sync, so this Sync makes no thumbnail.
  model.SetThumbnailsOnDemand();
  model.SetThumbnailSize(40);
  ASSERT_TRUE(model.Sync());
  std::vector<int> told;
  QObject::connect(&model, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& first, const QModelIndex&) { told.push_back(first.row()); });

  // The first request for row 1 returns a gray placeholder and starts making the thumbnail. The
  // wait then gives it up to 5000 ms.
  EXPECT_EQ(QColor(Thumbnail(model, 1).pixel(24, 24)), QColor(Qt::gray)) << "an empty frame at first";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 5000)) << "the thumbnail never came";
  // Rows 0 and 2 were never asked for, so none of their thumbnails was made.
  EXPECT_EQ(told, std::vector<int>{1}) << "only the row asked for";
  EXPECT_EQ(QColor(Thumbnail(model, 1).pixel(24, 24)), QColor(10, 30, 200));

  // A page moved meanwhile: the thumbnail finds its row.
  EXPECT_EQ(QColor(Thumbnail(model, 2).pixel(24, 24)), QColor(Qt::gray));
  // The green page moves from row 2 to row 0 while its thumbnail is still being made, and
  // dataChanged must then name row 0, not 2.
  pages.MovePage(2, 0);
  ASSERT_TRUE(model.Sync());
  ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == 2; }, 5000));
  EXPECT_EQ(told.back(), 0);
  EXPECT_EQ(QColor(Thumbnail(model, 0).pixel(24, 24)), QColor(20, 160, 20));
}

// The scan view: a page from the scanner shows at once; a crashed job's pages,
// all arriving together, do not hold the window up and come as they are shown.
TEST(PageListModel, ManyPagesAtOnceGetTheirThumbnailsOnDemand) {
  TPageList pages;
  TPageListModel model(pages);
  model.SetThumbnailSize(40);
  pages.AddPage(SolidPage(pf24RGB, 117, 83, false, qRgb(200, 30, 10)));
  ASSERT_TRUE(model.Sync());
  EXPECT_EQ(QColor(Thumbnail(model, 0).pixel(24, 24)), QColor(200, 30, 10)) << "one page: made in Sync";

  // This adds kThumbnailsMadeAtOnce + 1 pages, one more than Sync makes itself, which switches
  // these rows to on-demand.
  for (int i = 0; i <= TPageListModel::kThumbnailsMadeAtOnce; ++i)
    pages.AddPage(SolidPage(pf24RGB, 117, 83, false, qRgb(10, 30, 200)));
  ASSERT_TRUE(model.Sync());
  EXPECT_EQ(QColor(Thumbnail(model, 0).pixel(24, 24)), QColor(200, 30, 10)) << "the page before keeps its own";
  EXPECT_EQ(QColor(Thumbnail(model, 2).pixel(24, 24)), QColor(Qt::gray)) << "an empty frame until it is made";
  // Each poll calls Thumbnail, and that call is also the request that starts the thumbnail.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QColor(Thumbnail(model, 2).pixel(24, 24)) == QColor(10, 30, 200); }, 5000))
      << "the thumbnail never came";

  // A single new page is again under the limit, so Sync makes its thumbnail at once.
  pages.AddPage(SolidPage(pf24RGB, 117, 83, false, qRgb(20, 160, 20)));
  ASSERT_TRUE(model.Sync());
  EXPECT_EQ(QColor(Thumbnail(model, pages.PageCount() - 1).pixel(24, 24)), QColor(20, 160, 20))
      << "the next scanned page: made in Sync again";
}

// While the view shows the end; a user who scrolled back keeps the page in sight.
TEST(ScanView, ScrollsTheNewestPageIntoView) {
  // Thirty pages of 30 x 40 with a 60-pixel thumbnail do not fit into 300 x 240, so row 0 has to
  // scroll out.
  TPageList pages;
  TScanView view(pages);
  view.resize(300, 240);
  view.SetThumbnailSize(60);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  for (int page = 0; page < 30; ++page) {
    pages.AddPage(SolidPage(pf1Bit, 30, 40, page % 2 == 0));
    view.SyncPages();
  }
  QListView* pageView = view.PageView();
  const QRect newest = pageView->visualRect(view.Model().index(29));
  EXPECT_TRUE(pageView->viewport()->rect().intersects(newest));
  EXPECT_FALSE(pageView->viewport()->rect().intersects(pageView->visualRect(view.Model().index(0))));

  // Once the user has scrolled to the top, a new page does not pull the view back to the end.
  pageView->scrollToTop();
  pages.AddPage(SolidPage(pf1Bit, 30, 40, true));
  view.SyncPages();
  EXPECT_TRUE(pageView->viewport()->rect().intersects(pageView->visualRect(view.Model().index(0))));
  testing::SaveScreenshot(view, QStringLiteral("scan-view-scrolled-back"));

  // Back at the bottom, the 32nd page (row 31) is scrolled into view again.
  pageView->scrollToBottom();
  pages.AddPage(SolidPage(pf1Bit, 30, 40, false));
  view.SyncPages();
  EXPECT_TRUE(pageView->viewport()->rect().intersects(pageView->visualRect(view.Model().index(31))));
}

}  // namespace
}  // namespace quorvane
