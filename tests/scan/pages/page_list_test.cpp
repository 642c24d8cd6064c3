/*
 * Exercises the page list's ordering rules through its public calls: where added pages land, how
 * the selection keeps the order pages were picked in and is renumbered by deletions and moves,
 * that a borrowed image blocks deleting and clearing, and that a quarter turn swaps sides and
 * resolutions and is undone by the opposite turn. Each page's width is its identity, so Widths
 * reads the whole order as one vector to compare against.
 */
#include <gtest/gtest.h>

#include "scan/pages/page_list.h"

namespace quorvane {
namespace {

// Pages told apart by their width.
TPage PageOfWidth(int width) {
  TPage page;
  // One row of 1-bit pixels keeps the page tiny; only the width is ever read back.
  page.Bitmap = TPageBitmap(width, 1, pf1Bit);
  return page;
}

std::vector<int> Widths(TPageList& list) {
  std::vector<int> widths;
  for (int i = 0; i < list.PageCount(); ++i) widths.push_back(list.PageWidth(i));
  return widths;
}

TEST(PageList, NewPagesGoToTheCurrentPageElseToTheEnd) {
  TPageList list;
  list.AddPage(PageOfWidth(1));
  list.AddPage(PageOfWidth(2));
  list.SelectPage(1);
  // With index 1 (width 2) current, the new page is inserted at index 1 and that index is
  // returned, pushing width 2 to index 2.
  EXPECT_EQ(list.AddPage(PageOfWidth(3)), 1);
  EXPECT_EQ(Widths(list), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(list.CurrentPage(), 2) << "the current page moves with its page";
  // With no page current, the next page is appended and gets index 3.
  list.UnselectPage(list.CurrentPage());
  EXPECT_EQ(list.AddPage(PageOfWidth(4)), 3);
  EXPECT_EQ(Widths(list), (std::vector<int>{1, 3, 2, 4}));
}

TEST(PageList, SelectionKeepsSelectionOrderAndFollowsDeletions) {
  TPageList list;
  for (int w = 1; w <= 5; ++w) list.AddPage(PageOfWidth(w));
  list.BeginMultiSelection();
  list.SelectPage(3);
  list.SelectPage(0);
  list.SelectPage(4);
  list.SelectPage(0);  // already selected: stays where it was
  list.EndMultiSelection();
  EXPECT_EQ(list.SelectedPages(), (std::vector<int>{3, 0, 4}));

  // Deleting index 1 (width 2) shifts each selected index above it down by one: 3 becomes 2, 4
  // becomes 3, and 0 stays, order kept.
  list.DeletePage(1);
  EXPECT_EQ(list.SelectedPages(), (std::vector<int>{2, 0, 3}));
  // The selected widths 4, 1 and 5 go, leaving only width 3; with nothing selected, no page is
  // current and CurrentPage reports -1.
  list.DeleteSelectedPages();
  EXPECT_EQ(Widths(list), (std::vector<int>{3}));
  EXPECT_TRUE(list.SelectedPages().empty());
  EXPECT_EQ(list.CurrentPage(), -1);
}

TEST(PageList, SelectingOutsideAMultiSelectionReplacesTheSelection) {
  TPageList list;
  for (int w = 1; w <= 3; ++w) list.AddPage(PageOfWidth(w));
  // Outside a multi-selection each SelectPage replaces the selection, so after selecting 2 only 2
  // is selected.
  list.SelectPage(0);
  list.SelectPage(2);
  EXPECT_EQ(list.SelectedPages(), std::vector<int>{2});
  EXPECT_FALSE(list.IsSelected(0));
  list.SelectLastPage();
  EXPECT_EQ(list.CurrentPage(), 2);
  list.DeselectAll();
  EXPECT_TRUE(list.SelectedPages().empty());
}

TEST(PageList, ABorrowedPageCannotBeDeletedUntilGivenBack) {
  TPageList list;
  list.AddPage(PageOfWidth(7));
  {
    // The borrow lives only in this block; while it exists, DeletePage and Clear throw logic_error
    // instead of removing the page.
    TBorrowedImage borrowed = list.BorrowImage(0);
    EXPECT_EQ(borrowed.Image().Width(), 7);
    EXPECT_THROW(list.DeletePage(0), std::logic_error);
    EXPECT_THROW(list.Clear(), std::logic_error);
  }
  // Once the borrow is gone Clear succeeds, and borrowing from the now empty list throws
  // out_of_range.
  list.Clear();
  EXPECT_EQ(list.PageCount(), 0);
  EXPECT_THROW(list.BorrowImage(0), std::out_of_range);
}

TEST(PageList, MovingAPageShiftsThoseBetweenAndKeepsTheSelectionOnItsPages) {
  struct Case {
    int from, to;
    std::vector<int> widths;
  };
  // The selected page is the third (width 3): pages move past it, onto its place, or it moves itself.
  for (const Case& c : {Case{0, 3, {2, 3, 4, 1, 5}}, Case{4, 1, {1, 5, 2, 3, 4}}, Case{2, 2, {1, 2, 3, 4, 5}},
                        Case{1, 2, {1, 3, 2, 4, 5}}, Case{3, 2, {1, 2, 4, 3, 5}}, Case{2, 4, {1, 2, 4, 5, 3}},
                        Case{2, 0, {3, 1, 2, 4, 5}}}) {
    TPageList list;
    for (int w = 1; w <= 5; ++w) list.AddPage(PageOfWidth(w));
    list.SelectPage(2);
    // E.g. Case{0, 3}: width 1 leaves index 0 and is inserted at index 3, giving 2 3 4 1 5; width
    // 3 slides from index 2 to 1, and both the current page and the selection must follow it
    // there.
    list.MovePage(c.from, c.to);
    EXPECT_EQ(Widths(list), c.widths) << c.from << " to " << c.to;
    EXPECT_EQ(list.PageWidth(list.CurrentPage()), 3) << c.from << " to " << c.to;
    EXPECT_EQ(list.PageWidth(list.SelectedPages().front()), 3) << c.from << " to " << c.to;
  }
}

// Each pixel of a 3 x 2 page told apart: 24-bit by its blue byte, 1-bit by a pattern.
TEST(PageList, TurningAPageSwapsItsSidesAndResolutionsAndBackAgain) {
  for (const TPagePixelFormat format : {pf24RGB, pf1Bit}) {
    TPage page;
    page.Bitmap = TPageBitmap(3, 2, format);
    page.Params.DpiX = 200;
    page.Params.DpiY = 100;
    // Gives every pixel's blue byte its own number: pixel (x, y) holds 10y + x + 1, so (2, 1)
    // holds 13.
    const auto value = [](int x, int y) { return 10 * y + x + 1; };
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        // 1-bit pixels are white on the squares where x + y is even, and at (2, 1) as well.
        if (format == pf1Bit)
          page.Bitmap.SetWhite(x, y, (x + y) % 2 == 0 || (x == 2 && y == 1));
        else
          page.Bitmap.Row(y)[3 * x] = static_cast<std::uint8_t>(value(x, y));
      }
    }
    // Both formats are compared as RGB24, reading the first byte of each 3-byte pixel.
    const TPageBitmap original = page.Bitmap.ToRGB24();
    TPageList list;
    list.AddPage(std::move(page));
    list.TurnPage(0, true);
    ASSERT_EQ(list.PageWidth(0), 2);
    ASSERT_EQ(list.PageHeight(0), 3);
    // The resolutions swap with the sides: 200 across by 100 down becomes 100 across by 200 down.
    EXPECT_EQ(list.Params(0).DpiX, 100);
    EXPECT_EQ(list.Params(0).DpiY, 200);
    {
      // Turned right, the left column read upwards is the top row.
      const TPageBitmap turned = list.StoredPage(0)->Pixels()->ToRGB24();
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(turned.Row(y)[3 * x], original.Row(1 - x)[3 * y]) << x << "," << y;
    }
    // Turning the other way must restore the 3 x 2 page pixel for pixel.
    list.TurnPage(0, false);
    const TPageBitmap back = list.StoredPage(0)->Pixels()->ToRGB24();
    ASSERT_EQ(back.Width(), 3);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(back.Row(y)[3 * x], original.Row(y)[3 * x]) << x << "," << y;
  }
}

}  // namespace
}  // namespace quorvane
