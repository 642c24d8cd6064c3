// The page review under a real window manager, driven by the X server's own
// input: a thumbnail dragged along the strip moves its page, the buttons say
// what they do and which key does it too, and every thumbnail shows its number.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include <vector>

#include "scan/pages/page_list.h"
#include "scan/widgets/page_review_dlg.h"
#include "window_test_tools.h"

namespace quorvane {
namespace {

using testing::SaveScreenshot;
using testing::WaitFor;

// Pages told apart by their width.
void AddPagesOfWidths(TPageList& pages, const std::vector<int>& widths) {
  // Every page is 200 high and 24-bit RGB, so only the width tells pages apart in the checks.
  for (const int width : widths) {
    TPage page;
    page.Bitmap = TPageBitmap(width, 200, pf24RGB);
    pages.AddPage(std::move(page));
  }
}

// Reads the current page order from the page list itself, not from the view.
std::vector<int> Widths(const TPageList& list) {
  std::vector<int> widths;
  for (int i = 0; i < list.PageCount(); ++i) widths.push_back(list.PageWidth(i));
  return widths;
}

// The visual rect is in viewport coordinates, so it is mapped to global screen coordinates through
// the viewport, as the X-level drag needs.
QPoint ThumbnailCentre(QListView& strip, int row) {
  return strip.viewport()->mapToGlobal(strip.visualRect(strip.model()->index(row, 0)).center());
}

TEST(PageReviewUnderOpenbox, AThumbnailDraggedOntoAnotherTakesItsPlace) {
  ASSERT_NE(QApplication::platformName(), QStringLiteral("offscreen"));
  TPageList pages;
  AddPagesOfWidths(pages, {100, 110, 120, 130});
  TPageReviewDlg review(pages);
  review.resize(800, 600);
  review.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&review));
  QListView& strip = *review.Strip();
  QTest::qWait(200);
  SaveScreenshot(review, QStringLiteral("review-page-numbers"));
  for (int row = 0; row < 4; ++row) {
    // The thumbnails' display text is the 1-based page number.
    EXPECT_EQ(strip.model()->index(row, 0).data().toString(), QString::number(row + 1)) << "thumbnail " << row + 1;
  }

  // The first page dropped onto the third thumbnail.
  ASSERT_TRUE(testing::XDrag(ThumbnailCentre(strip, 0), ThumbnailCentre(strip, 2)));
  // The drop travels through the X server and the event loop, so the order is polled for up to 3
  // seconds. Dropping page 100 onto the third thumbnail puts it third and moves 110 and 120
  // forward.
  EXPECT_TRUE(WaitFor(
      [&] {
        return Widths(pages) == std::vector<int>{110, 120, 100, 130};
      },
      3000))
      << Widths(pages)[0] << " " << Widths(pages)[1] << " " << Widths(pages)[2] << " " << Widths(pages)[3];
  EXPECT_EQ(strip.model()->rowCount(), 4) << "nothing lost or doubled";
  // Dropped back onto the first one.
  ASSERT_TRUE(testing::XDrag(ThumbnailCentre(strip, 2), ThumbnailCentre(strip, 0)));
  EXPECT_TRUE(WaitFor([&] { return Widths(pages) == std::vector<int>{100, 110, 120, 130}; }, 3000));
  QTest::qWait(100);
  SaveScreenshot(review, QStringLiteral("review-after-drag"));
}

TEST(PageReviewUnderOpenbox, ButtonsMoveTurnAndDeleteAndTellTheirKeys) {
  TPageList pages;
  AddPagesOfWidths(pages, {100, 110, 120});
  TPageReviewDlg review(pages);
  review.resize(800, 600);
  review.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&review));
  struct Button {
    const char* name;
    const char* key;  // named in its tooltip
  };
  // Each button must be visible and name its shortcut in its tooltip.
  for (const Button& button :
       {Button{"MoveBackButton", "Strg+\u2190"}, Button{"MoveOnButton", "Strg+\u2192"},
        Button{"TurnLeftButton", "Strg+L"}, Button{"TurnRightButton", "Strg+R"}, Button{"DeletePagesButton", "Entf"}}) {
    auto* found = review.findChild<QToolButton*>(QString::fromLatin1(button.name));
    ASSERT_NE(found, nullptr) << button.name;
    EXPECT_TRUE(found->isVisible()) << button.name;
    EXPECT_TRUE(found->toolTip().contains(QString::fromUtf8(button.key))) << button.name;
  }
  // Alt and the underlined letter, through the X server.
  ASSERT_TRUE(testing::XKeys({QStringLiteral("alt+h")}));  // "Nach hinten"
  // Alt+H moves the current first page back one place: 100 and 110 swap, and the current page is
  // now the second.
  EXPECT_TRUE(WaitFor([&] { return Widths(pages) == std::vector<int>{110, 100, 120}; }, 3000));
  EXPECT_EQ(review.PositionText(), QStringLiteral("Seite 2 von 3"));
  ASSERT_TRUE(testing::XKeys({QStringLiteral("End")}));
  EXPECT_TRUE(WaitFor([&] { return review.PositionText() == QStringLiteral("Seite 3 von 3"); }, 3000));
  SaveScreenshot(review, QStringLiteral("review-after-end-key"));
  ASSERT_TRUE(testing::XKeys({QStringLiteral("Home")}));
  EXPECT_TRUE(WaitFor([&] { return review.PositionText() == QStringLiteral("Seite 1 von 3"); }, 3000));
  // After Home the current page is the first one, 110 wide and 200 high. Turning it right makes it
  // 200 wide, and "move on" then puts it second.
  QTest::mouseClick(review.findChild<QToolButton*>(QStringLiteral("TurnRightButton")), Qt::LeftButton);
  EXPECT_EQ(Widths(pages), (std::vector<int>{200, 100, 120}));
  QTest::mouseClick(review.findChild<QToolButton*>(QStringLiteral("MoveOnButton")), Qt::LeftButton);
  EXPECT_EQ(Widths(pages), (std::vector<int>{100, 200, 120}));
  QTest::qWait(100);
  SaveScreenshot(review, QStringLiteral("review-buttons"));
}

}  // namespace
}  // namespace quorvane
