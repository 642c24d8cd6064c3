// The page review over the file-name dialog: its keys, and a review that
// deletes every page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "scan/document_saver.h"
#include "scan/pages/page_list.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/page_review_dlg.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

// Pages told apart by their width.
TPage PageOfWidth(int width) {
  // Every page is 40 pixels tall, so turning a 10-wide page makes it read 40 wide.
  TPage page;
  page.Bitmap = TPageBitmap(width, 40, pf24RGB);
  return page;
}

// Gives the page order as a list of widths.
std::vector<int> Widths(const TPageList& list) {
  std::vector<int> widths;
  for (int i = 0; i < list.PageCount(); ++i) widths.push_back(list.PageWidth(i));
  return widths;
}

// The steps run in order on one dialog, and each one checks the position label and the page order.
TEST(PageReview, KeysGoThroughTurnAndMoveThePages) {
  TPageList pages;
  for (const int width : {10, 20, 30}) pages.AddPage(PageOfWidth(width));
  TPageReviewDlg review(pages);
  review.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&review));
  struct Step {
    QKeyCombination key;
    const char* position;
    std::vector<int> widths;
  };
  // Ctrl+Left moves the current page (30) one place back and the position follows it. Ctrl+L turns
  // page 1, and Left on page 1 stays there.
  const Step steps[] = {
      {Qt::Key_Right, "Seite 2 von 3", {10, 20, 30}},
      {Qt::Key_PageDown, "Seite 3 von 3", {10, 20, 30}},
      {Qt::Key_PageDown, "Seite 3 von 3", {10, 20, 30}},  // stays on the last page
      {Qt::CTRL | Qt::Key_Left, "Seite 2 von 3", {10, 30, 20}},
      {Qt::Key_PageUp, "Seite 1 von 3", {10, 30, 20}},
      {Qt::CTRL | Qt::Key_L, "Seite 1 von 3", {40, 30, 20}},  // 10 x 40 turned
      {Qt::Key_Left, "Seite 1 von 3", {40, 30, 20}},
      {Qt::Key_End, "Seite 3 von 3", {40, 30, 20}},
      {Qt::Key_Home, "Seite 1 von 3", {40, 30, 20}},
  };
  for (const Step& step : steps) {
    // The QKeyCombination is split into its key and modifiers, as keyClick expects.
    QTest::keyClick(&review, step.key.key(), step.key.keyboardModifiers());
    EXPECT_EQ(review.PositionText(), QString::fromLatin1(step.position)) << step.position;
    EXPECT_EQ(Widths(pages), step.widths) << step.position;
  }
  QString question;
  // The answer is set up before Delete, because the confirmation box is modal and would block the
  // test.
  testing::AnswerNextBox(QStringLiteral("Ja"), &question);
  QTest::keyClick(&review, Qt::Key_Delete);
  // Delete removes the current page, the turned page of width 40.
  EXPECT_EQ(Widths(pages), (std::vector<int>{30, 20}));
  EXPECT_FALSE(question.isEmpty());
}

// Each drop starts from a fresh list of 10, 20 and 30. It drags row 0 (width 10) through the
// model's own mime data and drop handling, with no mouse.
TEST(PageReview, AThumbnailDraggedInTheStripMovesItsPage) {
  struct Drop {
    const char* where;
    int row;   // between thumbnails: before this row
    // As in QAbstractItemModel::dropMimeData, row -1 with an invalid parent means behind the last
    // row. A drop onto the third thumbnail also leaves the page behind it, giving {20, 30, 10}.
    int onto;  // onto this thumbnail (-1: between)
    std::vector<int> widths;
  };
  for (const Drop& drop : {Drop{"before the third", 2, -1, {20, 10, 30}}, Drop{"onto the third", -1, 2, {20, 30, 10}},
                           Drop{"behind the last", -1, -1, {20, 30, 10}}}) {
    TPageList pages;
    for (const int width : {10, 20, 30}) pages.AddPage(PageOfWidth(width));
    TPageReviewDlg review(pages);
    QAbstractItemModel* strip = review.Strip()->model();
    std::unique_ptr<QMimeData> dragged(strip->mimeData({strip->index(0, 0)}));
    ASSERT_NE(dragged, nullptr);
    const QModelIndex onto = drop.onto < 0 ? QModelIndex() : strip->index(drop.onto, 0);
    strip->dropMimeData(dragged.get(), Qt::MoveAction, drop.row, 0, onto);
    EXPECT_EQ(Widths(pages), drop.widths) << drop.where;
    // The drop is a move, so the row count stays 3.
    EXPECT_EQ(strip->rowCount(), 3) << drop.where;
  }
}

TEST(PageReview, DeletingEveryPageClosesTheNameDialogWithNothingToSave) {
  TPageList pages;
  pages.AddPage(PageOfWidth(10));
  TFileNameDlg dialog;
  dialog.SetPageList(&pages);
  QString question;
  QString told;
  // The outer timer runs inside Ask's loop and opens the review with the button. The inner timer
  // then runs inside the review's own loop.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTimer::singleShot(0, [&] {
      auto* review = dialog.findChild<TPageReviewDlg*>();
      ASSERT_NE(review, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(review));
      // "Ja" confirms the deletion, and the question's text is kept to be checked.
      testing::AnswerNextBox(QStringLiteral("Ja"), &question);
      review->findChild<QToolButton*>(QStringLiteral("DeletePagesButton"))->click();
      // The box that reports kNoPageLeft is answered with "OK", and its text is kept.
      testing::AnswerNextBox(QStringLiteral("OK"), &told);
    });
    dialog.ReviewButton()->click();
  });
  // With no page left, the name dialog closes unconfirmed.
  const TFileNameAnswer answer = dialog.Ask(QStringLiteral("Brief"), false);
  EXPECT_FALSE(answer.confirmed);
  EXPECT_EQ(pages.PageCount(), 0);
  // The umlauts are written as escapes.
  EXPECT_EQ(question, QStringLiteral("M\u00f6chten Sie die ausgew\u00e4hlten Bilder wirklich l\u00f6schen?"));
  EXPECT_EQ(told, kNoPageLeft);
}

// Opened with its button and closed again, the review leaves the name as it
// was and the focus on it, so that Enter saves at once.
TEST(PageReview, AfterTheReviewEnterSavesUnderTheNameAsItWas) {
  TPageList pages;
  pages.AddPage(PageOfWidth(10));
  TFileNameDlg dialog;
  dialog.SetPageList(&pages);
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTimer::singleShot(0, [&] {
      auto* review = dialog.findChild<TPageReviewDlg*>();
      ASSERT_NE(review, nullptr);
      review->reject();
      QTimer::singleShot(0, [&] {
        QWidget* focused = dialog.focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), dialog.FileNameTextEdit()->objectName());
        QTest::keyClick(focused, Qt::Key_Return);
        // Enter that did not save leaves the dialog open: cancel it, so the test fails instead of waiting.
        QTimer::singleShot(2000, &dialog, [&dialog] { dialog.reject(); });
      });
    });
    // A mouse click leaves the focus on the button it pressed.
    dialog.ReviewButton()->setFocus();
    dialog.ReviewButton()->click();
  });
  const TFileNameAnswer answer = dialog.Ask(QStringLiteral("Brief"), false);
  EXPECT_TRUE(answer.confirmed);
  EXPECT_EQ(answer.fileName, QStringLiteral("Brief"));
}

}  // namespace
}  // namespace quorvane
