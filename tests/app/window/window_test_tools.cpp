/*
 * Drives the real window from outside and inspects what it produced. The X functions build one
 * xdotool argument list and run it while the test's event loop keeps turning, so the window
 * answers input as it arrives. PdfPageCount asks qpdf for a count. The profile helper prepares the
 * store with a single profile, TileTitled finds a tile, and NameWhenAsked answers the file-name
 * dialog from a self-rescheduling timer. All of them need a running QApplication, and the X and
 * PDF ones need the xdotool and qpdf programs on the path.
 */
#include "window_test_tools.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QDir>
#include <QTimer>
#include <QListView>
#include <QLineEdit>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include "app/main_window.h"
#include "profiles/new_profile.h"
#include "profiles/profile_store.h"
#include "profiles/widgets/tile_board.h"
#include "profiles/widgets/tile_item.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/scan_view.h"
#include "scan/acquisition/scanner_list.h"
#include "shell/client_routines.h"

namespace quorvane::testing {

namespace {

// Runs xdotool while the program's events go on, so that it answers the input as it comes.
bool RunXdotool(const QStringList& arguments) {
  // Waiting through WaitFor rather than waitForFinished keeps events flowing so the window can
  // react to the input; after 20 s the process is killed and false returned. Success needs a
  // normal exit with code 0.
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  if (!xdotool.waitForStarted(5000)) return false;
  if (!WaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 20000)) {
    xdotool.kill();
    xdotool.waitForFinished();
    return false;
  }
  return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

QString Number(int value) { return QString::number(value); }

}  // namespace

bool XDrag(const QPoint& from, const QPoint& to) {
  // Move, pause, press button 1, then the loop's moves. From (100,100) to (160,100): step 1 goes
  // to (110,88), a 12-pixel jump up to pass the drag distance, and steps 2 to 6 go to (120,100)
  // through (160,100).
  QStringList arguments{QStringLiteral("mousemove"), Number(from.x()),      Number(from.y()),
                        QStringLiteral("sleep"),     QStringLiteral("0.2"), QStringLiteral("mousedown"),
                        QStringLiteral("1")};
  // Past the drag distance first, then on in steps, so the drop target follows.
  constexpr int kSteps = 6;
  for (int step = 1; step <= kSteps; ++step) {
    const QPoint at = from + (to - from) * step / kSteps + (step == 1 ? QPoint(0, -12) : QPoint());
    arguments << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove") << Number(at.x())
              << Number(at.y());
  }
  // A last one-pixel nudge past the target with pauses on both sides, so the drop target gets a
  // move at the end point before the release.
  arguments << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mousemove") << Number(to.x() + 1)
            << Number(to.y()) << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
            << QStringLiteral("1");
  return RunXdotool(arguments);
}

bool XClick(const QPoint& at, int button) {
  return RunXdotool({QStringLiteral("mousemove"), Number(at.x()), Number(at.y()), QStringLiteral("sleep"),
                     QStringLiteral("0.1"), QStringLiteral("click"), Number(button)});
}

bool XKeys(const QStringList& keys) { return RunXdotool(QStringList{QStringLiteral("key")} + keys); }

// -1 when qpdf does not finish within 20 s or exits non-zero; output that is not a number gives 0,
// as toInt does.
int PdfPageCount(const QString& pdf) {
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
  if (!qpdf.waitForFinished(20000) || qpdf.exitCode() != 0) return -1;
  return qpdf.readAllStandardOutput().trimmed().toInt();
}

TTileItem* TileTitled(TMainWindow& window, const QString& title) {
  // Only group 0 is searched, and the first tile whose text equals the title is returned.
  for (TTileItem* candidate : window.TileBoard().GroupTiles(0)) {
    if (candidate->text() == title) return candidate;
  }
  return nullptr;
}

// Removing the profile file before LoadProfiles leaves the store with no saved profiles, so the
// record inserted here is its only one. Post commits the values set on MemData.
void UseNetworkScannerProfile(TProfileStore& dm, const QString& output, int farbe, int dpi, const QString& name) {
  ASSERT_TRUE(QDir().mkpath(output));
  QFile::remove(DataFolder() + QStringLiteral("/Vantel.dat"));
  SetLastScanner(QStringLiteral("eSCL Kestrow NetScan"));
  dm.LoadProfiles();
  InsertNewProfile(dm.MemData);
  dm.MemData.SetValue(pfVantelTitel, QStringLiteral("Netzwerkscanner"));
  dm.MemData.SetValue(pfFarbe, farbe);
  dm.MemData.SetValue(pfDPI, dpi);
  dm.MemData.SetValue(pfInputSize, 1);
  dm.MemData.SetValue(pfFolder, output);
  dm.MemData.SetValue(pfAutoFileNameVar, name);
  dm.MemData.Post();
}

void NameWhenAsked(TMainWindow& window, TFileNameDlg& dialog, const QString& name, int& pagesWhenAsked) {
  // The callable sits in a shared_ptr it captures itself, so every retry can reschedule the same
  // object after this function returns. It polls every 50 ms with no time limit until the dialog
  // is visible.
  auto answer = std::make_shared<std::function<void()>>();
  *answer = [&window, &dialog, name, &pagesWhenAsked, answer] {
    if (!dialog.isVisible()) {
      QTimer::singleShot(50, *answer);
      return;
    }
    // The thumbnail count is taken the moment the dialog shows, before any name is entered.
    pagesWhenAsked = window.ScanView().PageView()->model()->rowCount();
    QLineEdit* field = dialog.FileNameTextEdit();
    // Ctrl+A selects the proposed name so the typed one replaces it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
  };
  QTimer::singleShot(50, *answer);
}

}  // namespace quorvane::testing
