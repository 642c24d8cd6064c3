// The program's window in a real X server under openbox: a tile click scans a
// stack from SANE's test scanner, the file-name dialog is answered with keys,
// and the PDF is in the profile's folder; a scan cancelled in the middle of
// the feeder keeps exactly the pages scanned before. Screenshots of the
// board, the editor, the scan view and the dialog go to the build folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

#include <unistd.h>

#include "shell/client_routines.h"
#include "app/demo_home.h"
#include "app/main_window.h"
#include "app/quit_signals.h"
#include "profiles/profile_store.h"
#include "profiles/widgets/profile_editor.h"
#include "profiles/widgets/tile_board.h"
#include "profiles/widgets/windows_color.h"
#include "scan/acquisition/scanner_list.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/scan_view.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

const QString kScreenshots = QStringLiteral(QUORVANE_SCREENSHOT_DIR);

void SaveScreenshot(QWidget& widget, const QString& name) {
  QDir().mkpath(kScreenshots);
  EXPECT_TRUE(widget.grab().save(kScreenshots + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
}

template <typename Condition>
bool WaitFor(Condition condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QTest::qWait(20);
  }
  return true;
}

int PdfPageCount(const QString& pdf) {
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
  if (!qpdf.waitForFinished(20000) || qpdf.exitCode() != 0) return -1;
  return qpdf.readAllStandardOutput().trimmed().toInt();
}

TTileItem* TileTitled(TMainWindow& window, const QString& title) {
  for (TTileItem* candidate : window.TileBoard().GroupTiles(0)) {
    if (candidate->text() == title) return candidate;
  }
  return nullptr;
}

// A fresh data folder with the demo profiles and the remembered test scanner.
void StartWithDemoProfiles(TProfileStore& dm, const QString& output) {
  QFile::remove(GetProgramFolder() + QStringLiteral("/Vantel.dat"));
  ASSERT_TRUE(QDir().mkpath(output));
  const QString scanner = TestScannerDisplayName();
  ASSERT_FALSE(scanner.isEmpty()) << "SANE does not list its test scanner";
  SetLastScanner(scanner);
  dm.LoadProfiles();
  AddDemoProfiles(dm.MemData, output);
}

TEST(WindowInXvfb, TileClickScansTheStackAndSavesTheNamedPdf) {
  ASSERT_NE(QApplication::platformName(), QStringLiteral("offscreen"));
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Ablage");
  TProfileStore dm;
  StartWithDemoProfiles(dm, output);
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // The grey archive profile shows the customer number field and prefixes "ARC".
  TTileItem* tile = nullptr;
  for (TTileItem* candidate : window.TileBoard().GroupTiles(0)) {
    if (candidate->text() == QStringLiteral("Graustufen Archiv")) tile = candidate;
  }
  ASSERT_NE(tile, nullptr);

  bool answered = false;
  QElapsedTimer asked;
  std::function<void()> answer = [&] {
    if (!dialog.isVisible() || !QTest::qWaitForWindowActive(&dialog, 2000)) {
      if (dialog.isVisible() && !asked.isValid()) asked.start();
      if (asked.isValid() && asked.elapsed() > 20000) {
        // Fail rather than wait forever inside the dialog's own loop.
        ADD_FAILURE() << "the file-name dialog never got the keyboard";
        answered = true;
        dialog.reject();
        return;
      }
      QTimer::singleShot(50, answer);
      return;
    }
    QTest::qWait(200);  // the thumbnails paint
    SaveScreenshot(window, QStringLiteral("scan-view"));
    // The view has followed the stack to its newest page.
    const QAbstractItemModel* thumbnails = window.ScanView().PageView()->model();
    EXPECT_GE(thumbnails->rowCount(), 2);
    const QRect newest = window.ScanView().PageView()->visualRect(thumbnails->index(thumbnails->rowCount() - 1, 0));
    EXPECT_TRUE(window.ScanView().PageView()->viewport()->rect().intersects(newest));
    SaveScreenshot(dialog, QStringLiteral("file-name-dialog"));
    EXPECT_EQ(QApplication::focusWidget(), dialog.KnrTextEdit());
    // While the job runs, neither closing the window nor going back leaves the scan view.
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.TileBoard().DeactivateDetail());
    EXPECT_EQ(window.TileBoard().ActiveDetailTile(), tile);
    ASSERT_EQ(QApplication::focusWidget(), dialog.KnrTextEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4711"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter in the customer number field closed the dialog";
    EXPECT_EQ(QApplication::focusWidget(), dialog.FileNameTextEdit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Lieferschein"));
    answered = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  };
  QTimer::singleShot(50, answer);

  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return answered && !window.TileBoard().ActiveDetailTile(); }, 60000))
      << "status: " << window.ScanView().StatusText().toStdString();
  EXPECT_EQ(window.ScanView().StatusText(), QStringLiteral("Das Dokument wurde gespeichert."));
  EXPECT_EQ(window.ScanView().PageView()->model()->rowCount(), 0) << "the pages of a saved job are gone";

  const QString pdf = output + QStringLiteral("/ARC-4711-Lieferschein.pdf");
  ASSERT_TRUE(QFileInfo::exists(pdf)) << QDir(output).entryList().join(u' ').toStdString();
  EXPECT_GE(PdfPageCount(pdf), 2) << "the feeder's stack is one document";
  // Back on the board, the outcome stays in sight until the next tile opens.
  EXPECT_TRUE(window.TileBoard().StatusText().contains(QStringLiteral("Das Dokument wurde gespeichert.")));
  EXPECT_TRUE(window.TileBoard().StatusText().contains(pdf)) << window.TileBoard().StatusText().toStdString();
  QTest::qWait(100);  // the action bar grows for the second line
  SaveScreenshot(window, QStringLiteral("board-after-job"));

  window.close();
  dm.SaveProfiles();
}

TEST(WindowInXvfb, CancelInTheMiddleOfTheFeederSavesThePagesScannedBefore) {
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Abbruch");
  TProfileStore dm;
  StartWithDemoProfiles(dm, output);
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TTileItem* tile = TileTitled(window, QStringLiteral("Rechnungen"));
  ASSERT_NE(tile, nullptr);

  // Once three pages are in, the user presses "Scan abbrechen".
  int pagesAtCancel = -1;
  std::function<void()> cancelAtThree = [&] {
    QAbstractButton* cancel = window.ScanView().CancelButton();
    const int pages = window.ScanView().PageView()->model()->rowCount();
    if (pagesAtCancel < 0 && cancel->isVisible() && pages >= 3) {
      SaveScreenshot(window, QStringLiteral("scan-view-cancel"));
      pagesAtCancel = pages;
      QTest::mouseClick(cancel, Qt::LeftButton);
      return;
    }
    if (pagesAtCancel < 0) QTimer::singleShot(10, cancelAtThree);
  };
  bool answered = false;
  std::function<void()> answer = [&] {
    if (!dialog.isVisible()) {
      QTimer::singleShot(50, answer);
      return;
    }
    EXPECT_FALSE(window.ScanView().CancelButton()->isVisible()) << "nothing left to cancel while naming";
    // Typed straight into the name field: without real input events the
    // window manager need not hand this dialog the focus.
    QLineEdit* name = dialog.FileNameTextEdit();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Teilstapel"));
    answered = true;
    QTest::keyClick(name, Qt::Key_Return);
  };
  QTimer::singleShot(10, cancelAtThree);
  QTimer::singleShot(50, answer);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return answered && !window.TileBoard().ActiveDetailTile(); }, 60000))
      << "status: " << window.ScanView().StatusText().toStdString();
  ASSERT_GE(pagesAtCancel, 3);
  EXPECT_LT(pagesAtCancel, 10) << "the feeder holds ten sheets";
  EXPECT_EQ(PdfPageCount(output + QStringLiteral("/Teilstapel.pdf")), pagesAtCancel);

  window.close();
  dm.SaveProfiles();
}

// SANE's test backend puts SIGTERM back to its default at every scan: after a
// scan, logout and a closed terminal still reach the window as quit requests.
TEST(WindowInXvfb, QuitSignalsStillArriveAfterAScan) {
  TQuitSignals quitSignals;
  int requests = 0;
  QObject::connect(&quitSignals, &TQuitSignals::QuitRequested, [&requests] { ++requests; });
  quitSignals.Listen();
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Signale");
  TProfileStore dm;
  StartWithDemoProfiles(dm, output);
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TTileItem* tile = TileTitled(window, QStringLiteral("Rechnungen"));
  ASSERT_NE(tile, nullptr);
  bool answered = false;
  std::function<void()> answer = [&] {
    if (!dialog.isVisible()) {
      QTimer::singleShot(50, answer);
      return;
    }
    QLineEdit* name = dialog.FileNameTextEdit();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Nach dem Scan"));
    answered = true;
    QTest::keyClick(name, Qt::Key_Return);
  };
  QTimer::singleShot(50, answer);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return answered && !window.TileBoard().ActiveDetailTile(); }, 60000))
      << "status: " << window.ScanView().StatusText().toStdString();
  ASSERT_TRUE(QFileInfo::exists(output + QStringLiteral("/Nach dem Scan.pdf")));

  for (const int signal : {SIGTERM, SIGHUP}) {
    const int before = requests;
    ASSERT_EQ(::kill(::getpid(), signal), 0);
    EXPECT_TRUE(WaitFor([&] { return requests == before + 1; }, 10000)) << "signal " << signal;
  }
  window.close();
  dm.SaveProfiles();
}

TEST(WindowInXvfb, BoardShowsLongAndLightTitlesReadably) {
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Titel");
  TProfileStore dm;
  StartWithDemoProfiles(dm, output);
  struct TTitle {
    const char* title;
    QColor color;
  };
  for (const TTitle& title : {TTitle{"Eingangsrechnungsbearbeitung", QColor(255, 255, 0)},
                              TTitle{"Auftragsbestätigungen", QColor(0xb0, 0xe0, 0xff)},
                              TTitle{"Lieferscheine und Rücksendungen der Niederlassung Süd", QColor(0xff, 0x8c, 0)}}) {
    dm.MemData.Insert();
    dm.MemData.SetValue(pfVantelTitel, QString::fromUtf8(title.title));
    dm.MemData.SetValue(pfVantelColor, ToWindowsColor(title.color));
    dm.MemData.Post();
  }
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  window.resize(1000, 700);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(100);
  SaveScreenshot(window, QStringLiteral("board"));

  // On the yellow tile the caption is dark, and none of it is white.
  TTileItem* yellow = TileTitled(window, QStringLiteral("Eingangsrechnungsbearbeitung"));
  ASSERT_NE(yellow, nullptr);
  const QImage image = yellow->grab().toImage();
  int dark = 0, white = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.lightness() < 60) ++dark;
      if (pixel.red() > 240 && pixel.green() > 240 && pixel.blue() > 240) ++white;
    }
  }
  EXPECT_GT(dark, 50);
  EXPECT_EQ(white, 0);

  window.close();
  dm.SaveProfiles();
}

// Run at 1x and, as a second test run, with QT_SCALE_FACTOR=2.
TEST(WindowInXvfb, EditorShowsEveryControlWhole) {
  TProfileStore dm;
  StartWithDemoProfiles(dm, testing::WidgetTestRoot() + QStringLiteral("/Editor"));
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(&window.SettingsTile(), Qt::LeftButton);
  QTest::qWait(100);
  const bool scaled = window.devicePixelRatio() > 1.5;
  SaveScreenshot(window, scaled ? QStringLiteral("editor-2x") : QStringLiteral("editor"));

  const auto* box = window.ProfileEditor().findChild<QGroupBox*>(QStringLiteral("SettingsGroupBox"));
  ASSERT_NE(box, nullptr);
  const QList<QWidget*> controls = box->findChildren<QWidget*>();
  for (QWidget* control : controls) {
    if (!control->isVisible()) continue;
    // The parts a line edit, spin box or combo box draws inside itself are theirs.
    if (qobject_cast<QLineEdit*>(control->parentWidget()) || qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
        qobject_cast<QComboBox*>(control->parentWidget())) {
      continue;
    }
    if (!qobject_cast<QLabel*>(control) && !qobject_cast<QAbstractButton*>(control) &&
        !qobject_cast<QComboBox*>(control) && !qobject_cast<QAbstractSpinBox*>(control)) {
      continue;
    }
    const QString what = control->objectName().isEmpty() ? control->metaObject()->className() : control->objectName();
    const QLabel* label = qobject_cast<QLabel*>(control);
    const QString text = label ? label->text() : QString();
    EXPECT_GE(control->width(), control->minimumSizeHint().width()) << what.toStdString() << " " << text.toStdString();
    EXPECT_GE(control->height(), control->minimumSizeHint().height())
        << what.toStdString() << " " << text.toStdString();
    if (label || qobject_cast<QCheckBox*>(control)) {
      EXPECT_GE(control->width(), control->sizeHint().width()) << what.toStdString() << " " << text.toStdString();
    }
    // Inside the visible part of its parent.
    EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry())) << what.toStdString();
  }
  window.TileBoard().DeactivateDetail();
  window.close();
  dm.SaveProfiles();
}

}  // namespace
}  // namespace quorvane
