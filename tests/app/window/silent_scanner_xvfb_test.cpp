// The program's window in a real X server under openbox while a network
// scanner (the eSCL test device through SANE's airscan backend) falls silent
// in sheet three: the window still answers, its "Abbrechen" ends the stack
// then and there, and the two pages that arrived are saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "escl_test_device.h"
#include "profiles/new_profile.h"
#include "profiles/profile_store.h"
#include "profiles/widgets/tile_board.h"
#include "scan/acquisition/scanner_list.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/scan_view.h"
#include "shell/client_routines.h"
#include "shell/log.h"
#include "widget_test_environment.h"
#include "window_test_tools.h"

namespace quorvane {
namespace {

using testing::PdfPageCount;
using testing::TileTitled;
using testing::WaitFor;

QString LogText() {
  QFile log(LogFileName());
  return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

TEST(SilentScannerInXvfb, TheWindowAnswersWhileTheScannerIsSilentAndItsCancelEndsTheStack) {
  ASSERT_NE(QApplication::platformName(), QStringLiteral("offscreen"));
  const testing::TEsclTestDevice device(testing::TEsclBehaviour{.StallAt = 3});
  ASSERT_TRUE(device.IsReady()) << device.Error().toStdString();
  // Before the window starts SANE.
  qputenv("SANE_CONFIG_DIR", device.SaneConfigDir().toUtf8());
  // Long enough that only the window's cancel can end the stack meanwhile.
  QFile ini(DataFolder() + QStringLiteral("/Vantel.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[SCANNER]\nSilenceSeconds=40\n");
  ini.close();

  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Still");
  TProfileStore dm;
  testing::UseNetworkScannerProfile(dm, output, 3, 100, QStringLiteral("Still"));

  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TTileItem* tile = TileTitled(window, QStringLiteral("Netzwerkscanner"));
  ASSERT_NE(tile, nullptr);
  auto* cancel = window.ScanView().findChild<QPushButton*>(QStringLiteral("CancelScanButton"));
  ASSERT_NE(cancel, nullptr);

  // Timers run only while the window answers: once page 2 is in, sheet three
  // is silent, and a second later "Abbrechen" is clicked.
  bool clicked = false;
  std::function<void()> cancelWhenSilent = [&] {
    if (window.ScanView().PageView()->model()->rowCount() < 2) {
      QTimer::singleShot(50, cancelWhenSilent);
      return;
    }
    QTimer::singleShot(1000, [&] {
      QTest::mouseClick(cancel, Qt::LeftButton);
      clicked = true;
    });
  };
  int pagesWhenAsked = -1;
  testing::NameWhenAsked(window, dialog, QStringLiteral("Stillstand"), pagesWhenAsked);
  QTimer::singleShot(50, cancelWhenSilent);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return pagesWhenAsked >= 0 && !window.TileBoard().ActiveDetailTile(); }, 120000))
      << "status: " << window.ScanView().StatusText().toStdString();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(pagesWhenAsked, 2);
  EXPECT_EQ(PdfPageCount(output + QStringLiteral("/Stillstand.pdf")), 2)
      << QDir(output).entryList().join(u' ').toStdString();
  // Ended by the click, not by the silence.
  const QString log = LogText();
  EXPECT_TRUE(log.contains("Scan cancelled after page 2")) << log.toStdString();
  EXPECT_FALSE(log.contains("Scanner silent")) << log.toStdString();

  window.close();
  dm.SaveProfiles();
  QFile::remove(DataFolder() + QStringLiteral("/Vantel.ini"));
}

}  // namespace
}  // namespace quorvane
