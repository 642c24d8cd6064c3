// The file-name dialog under a real window manager: it has a title bar and
// comes up centred over the main window every time, wherever that went.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <optional>

#include "scan/widgets/file_name_dlg.h"
#include "x_frame.h"

namespace quorvane {
namespace {

TEST(FileNameDialogUnderOpenbox, ComesUpFramedAndCentredOverTheMainWindowEveryTime) {
  ASSERT_NE(QApplication::platformName(), QStringLiteral("offscreen"));
  QMainWindow main;
  main.setGeometry(60, 80, 900, 700);
  main.show();
  ASSERT_TRUE(testing::SettledXFrameRect(main));
  TFileNameDlg dialog(&main);

  for (const QPoint& place : {QPoint(60, 80), QPoint(300, 250), QPoint(20, 30)}) {
    main.move(place);
    const std::optional<QRect> mainFrame = testing::SettledXFrameRect(main);
    ASSERT_TRUE(mainFrame);
    std::optional<QRect> dialogFrame;
    QTimer::singleShot(0, [&] {
      dialogFrame = testing::SettledXFrameRect(dialog);
      dialog.reject();
    });
    dialog.Ask(QStringLiteral("Brief"), false);
    ASSERT_TRUE(dialogFrame) << "the dialog was not mapped";
    EXPECT_GT(dialogFrame->height(), dialog.height()) << "the dialog has no title bar";
    const QPoint offset = dialogFrame->center() - mainFrame->center();
    EXPECT_LE(offset.manhattanLength(), 2) << "at " << place.x() << "," << place.y() << " the dialog is off by "
                                           << offset.x() << "," << offset.y();
  }
}

}  // namespace
}  // namespace quorvane
