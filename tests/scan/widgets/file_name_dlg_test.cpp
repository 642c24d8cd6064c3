/*
 * Drives the file-name dialog with keys and button clicks and checks the answer it returns. Ask
 * blocks in the dialog's own event loop, so each case queues a zero-delay timer first. That timer
 * fires once the dialog is up, checks where the focus is and whether the customer-number field is
 * shown, and then runs the case's actions. If the dialog is still open afterwards, the timer
 * rejects it so that Ask returns. After Ask returns, the test compares the answer field by field
 * and expects both text fields to be empty again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "scan/widgets/file_name_dlg.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

// What the user does once the dialog is up, and what it must give back.
struct DialogCase {
  // Becomes the test's name suffix through the name generator passed to INSTANTIATE_TEST_SUITE_P.
  const char* name;
  bool showCustomerNumber;
  // Runs while Ask is blocked and is expected to close the dialog.
  std::function<void(TFileNameDlg&)> act;
  TFileNameAnswer expected;
};

// Both helpers send to whichever widget has the focus, so a case's keys land where a user's would.
void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

class FileNameDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(FileNameDialog, AnswersAsTheKeysSay) {
  const DialogCase& dialogCase = GetParam();
  TFileNameDlg dialog;
  bool acted = false;
  // The timer can only fire inside Ask's event loop, because Ask does not return until the dialog
  // closes.
  QTimer::singleShot(0, [&] {
    // A failed ASSERT here leaves only the lambda, so acted stays false and the check after Ask
    // reports it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* expectedFocus = dialogCase.showCustomerNumber ? dialog.KnrTextEdit() : dialog.FileNameTextEdit();
    EXPECT_EQ(QApplication::focusWidget(), expectedFocus);
    EXPECT_EQ(dialog.KnrTextEdit()->isVisible(), dialogCase.showCustomerNumber);
    acted = true;
    dialogCase.act(dialog);
    // Rejecting keeps Ask from waiting forever when a case's keys did not close the dialog.
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      dialog.reject();
    }
  });
  // "Vorschlag" is the proposed name, and every answer that was not typed into returns it
  // unchanged.
  const TFileNameAnswer answer = dialog.Ask(QStringLiteral("Vorschlag"), dialogCase.showCustomerNumber);
  EXPECT_TRUE(acted);
  EXPECT_EQ(answer.confirmed, dialogCase.expected.confirmed);
  EXPECT_EQ(answer.fileName, dialogCase.expected.fileName);
  EXPECT_EQ(answer.customerNumber, dialogCase.expected.customerNumber);
  // The fields are emptied whether the answer was confirmed or cancelled.
  EXPECT_TRUE(dialog.KnrTextEdit()->text().isEmpty());
  EXPECT_TRUE(dialog.FileNameTextEdit()->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FileNameDialog,
    ::testing::Values(DialogCase{"EnterInTheNameConfirms",
                                 false,
                                 [](TFileNameDlg&) { Press(Qt::Key_Return); },
                                 {true, QStringLiteral("Vorschlag"), QString()}},
                      DialogCase{"EnterInTheCustomerNumberMovesOn",
                                 true,
                                 [](TFileNameDlg& dialog) {
                                   // Return in the customer-number field only moves the focus to
                                   // the name field. "_2" is then added after the proposal, giving
                                   // "Vorschlag_2", and keypad Enter confirms.
                                   Type(QStringLiteral("4711"));
                                   Press(Qt::Key_Return);
                                   EXPECT_TRUE(dialog.isVisible());
                                   EXPECT_EQ(QApplication::focusWidget(), dialog.FileNameTextEdit());
                                   Type(QStringLiteral("_2"));
                                   Press(Qt::Key_Enter);
                                 },
                                 {true, QStringLiteral("Vorschlag_2"), QStringLiteral("4711")}},
                      DialogCase{"EscapeCancels",
                                 true,
                                 [](TFileNameDlg&) {
                                   // Escape gives confirmed false, but the answer still carries
                                   // the name and the typed "12".
                                   Type(QStringLiteral("12"));
                                   Press(Qt::Key_Escape);
                                 },
                                 {false, QStringLiteral("Vorschlag"), QStringLiteral("12")}},
                      DialogCase{"SaveButtonConfirms",
                                 false,
                                 [](TFileNameDlg& dialog) {
                                   // The buttons are found by object name, so renaming them makes
                                   // findChild return null here.
                                   QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("SaveButton")),
                                                     Qt::LeftButton);
                                 },
                                 {true, QStringLiteral("Vorschlag"), QString()}},
                      DialogCase{"CancelButtonCancels",
                                 false,
                                 [](TFileNameDlg& dialog) {
                                   QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")),
                                                     Qt::LeftButton);
                                 },
                                 {false, QStringLiteral("Vorschlag"), QString()}}),
    [](const ::testing::TestParamInfo<DialogCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quorvane
