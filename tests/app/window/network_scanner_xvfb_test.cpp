// The program's window in a real X server under openbox, with a network
// scanner as its remembered scanner: the eSCL test device on 127.0.0.1,
// reached through SANE's airscan backend. A tile click scans the feeder in
// black and white and the named PDF holds the whole stack.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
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
#include "widget_test_environment.h"
#include "window_test_tools.h"

namespace quorvane {
namespace {

using testing::PdfPageCount;
using testing::TileTitled;
using testing::WaitFor;

constexpr int kSheets = 12;

TEST(NetworkScannerInXvfb, TileClickScansTheFeederOfTheRememberedNetworkScanner) {
  ASSERT_NE(QApplication::platformName(), QStringLiteral("offscreen"));
  const testing::TEsclTestDevice device(testing::TEsclBehaviour{.Sheets = kSheets});
  ASSERT_TRUE(device.IsReady()) << device.Error().toStdString();
  // Before the window starts SANE.
  qputenv("SANE_CONFIG_DIR", device.SaneConfigDir().toUtf8());

  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Netz");
  TProfileStore dm;
  testing::UseNetworkScannerProfile(dm, output, 1, 300, QStringLiteral("Netz"));

  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TTileItem* tile = TileTitled(window, QStringLiteral("Netzwerkscanner"));
  ASSERT_NE(tile, nullptr);

  int pagesWhenAsked = -1;
  testing::NameWhenAsked(window, dialog, QStringLiteral("Netzstapel"), pagesWhenAsked);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return pagesWhenAsked >= 0 && !window.TileBoard().ActiveDetailTile(); }, 120000))
      << "status: " << window.ScanView().StatusText().toStdString();
  EXPECT_EQ(pagesWhenAsked, kSheets);
  EXPECT_EQ(window.ScanView().StatusText(), QStringLiteral("Das Dokument wurde gespeichert."));
  EXPECT_EQ(PdfPageCount(output + QStringLiteral("/Netzstapel.pdf")), kSheets)
      << QDir(output).entryList().join(u' ').toStdString();

  window.close();
  dm.SaveProfiles();
}

}  // namespace
}  // namespace quorvane
