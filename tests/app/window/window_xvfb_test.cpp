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
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <QRegularExpression>
#include <QTransform>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <unistd.h>

#include "shell/client_routines.h"
#include "app/demo_home.h"
#include "app/main_window.h"
#include "app/quit_signals.h"
#include "profiles/profile_store.h"
#include "profiles/widgets/memdata_model.h"
#include "profiles/widgets/profile_editor.h"
#include "profiles/widgets/tile_board.h"
#include "profiles/widgets/windows_color.h"
#include "scan/acquisition/scanner_list.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/page_review_dlg.h"
#include "scan/widgets/scan_view.h"
#include "support/file_size_limit.h"
#include "widget_test_environment.h"
#include "window_test_tools.h"

namespace quorvane {
namespace {

using testing::PdfPageCount;
using testing::SaveScreenshot;
using testing::TileTitled;
using testing::WaitFor;

// A fresh data folder with the demo profiles and the remembered test scanner.
void StartWithDemoProfiles(TProfileStore& dm, const QString& output) {
  // Deleting the profile file first leaves LoadProfiles with nothing saved, so only the demo
  // profiles are present. An ASSERT failing here returns from this helper only; the test is marked
  // failed and the caller goes on.
  QFile::remove(DataFolder() + QStringLiteral("/Vantel.dat"));
  ASSERT_TRUE(QDir().mkpath(output));
  const QString scanner = TestScannerDisplayName();
  ASSERT_FALSE(scanner.isEmpty()) << "SANE does not list its test scanner";
  SetLastScanner(scanner);
  dm.LoadProfiles();
  AddDemoProfiles(dm.MemData, output);
}

TEST(WindowInXvfb, TileClickScansTheStackAndSavesTheNamedPdf) {
  // Needs a real X platform; the test environment switches to offscreen only when no DISPLAY is
  // set.
  ASSERT_NE(QApplication::platformName(), QStringLiteral("offscreen"));
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Ablage");
  TProfileStore dm;
  StartWithDemoProfiles(dm, output);
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  // The dialog is handed to the window, so the job uses this instance, which the callbacks below
  // watch and answer.
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // The grey archive profile shows the customer number field and prefixes "ARC".
  TTileItem* tile = nullptr;
  // Unlike TileTitled, this loop keeps the last matching tile rather than the first.
  for (TTileItem* candidate : window.TileBoard().GroupTiles(0)) {
    if (candidate->text() == QStringLiteral("Graustufen Archiv")) tile = candidate;
  }
  ASSERT_NE(tile, nullptr);

  bool answered = false;
  QElapsedTimer asked;
  // The lambda reaches itself through [&]; that holds because WaitFor below keeps this scope alive
  // until the job ends. It polls every 50 ms; once the dialog is visible but never becomes active,
  // asked starts timing, and after 20 s the dialog is rejected so its exec loop returns.
  std::function<void()> answer = [&] {
    // qWaitForWindowActive itself runs events for up to 2 s, so one retry can take that long.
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
    // The pause lets the thumbnails paint before the screenshot and the visibility check.
    QTest::qWait(200);  // the thumbnails paint
    SaveScreenshot(window, QStringLiteral("scan-view"));
    // The view has followed the stack to its newest page.
    const QAbstractItemModel* thumbnails = window.ScanView().PageView()->model();
    EXPECT_GE(thumbnails->rowCount(), 2);
    // The newest thumbnail's rectangle must overlap the viewport, so the view has scrolled to the
    // end of the stack.
    const QRect newest = window.ScanView().PageView()->visualRect(thumbnails->index(thumbnails->rowCount() - 1, 0));
    EXPECT_TRUE(window.ScanView().PageView()->viewport()->rect().intersects(newest));
    SaveScreenshot(dialog, QStringLiteral("file-name-dialog"));
    EXPECT_EQ(QApplication::focusWidget(), dialog.KnrTextEdit());
    // While the job runs, neither closing the window nor going back leaves the scan view.
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.TileBoard().DeactivateDetail());
    EXPECT_EQ(window.TileBoard().ActiveDetailTile(), tile);
    ASSERT_EQ(QApplication::focusWidget(), dialog.KnrTextEdit());
    // Keys go to whatever has focus, which the line before has confirmed is the customer number
    // field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4711"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return in the customer number field must move focus on to the name field, not accept the
    // dialog.
    EXPECT_TRUE(dialog.isVisible()) << "Enter in the customer number field closed the dialog";
    EXPECT_EQ(QApplication::focusWidget(), dialog.FileNameTextEdit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Lieferschein"));
    // The line below the name shows the file that Enter will write.
    EXPECT_EQ(dialog.TargetPath(), output + QStringLiteral("/ARC-4711-Lieferschein.pdf"));
    EXPECT_TRUE(dialog.TargetLine()->text().endsWith(QStringLiteral("ARC-4711-Lieferschein.pdf")))
        << dialog.TargetLine()->text().toStdString();
    SaveScreenshot(dialog, QStringLiteral("file-name-dialog-final-path"));
    // Set before the last Return, so WaitFor sees it however soon the job ends after the dialog
    // closes.
    answered = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  };
  // Queued before the click: the click can start a job that shows the dialog modally, and the
  // timer then fires inside that dialog's loop.
  QTimer::singleShot(50, answer);

  QTest::mouseClick(tile, Qt::LeftButton);
  // Done when the dialog has been answered and the board has left the detail view; 60 s leaves
  // time for the scan and the save.
  ASSERT_TRUE(WaitFor([&] { return answered && !window.TileBoard().ActiveDetailTile(); }, 60000))
      << "status: " << window.ScanView().StatusText().toStdString();
  EXPECT_EQ(window.ScanView().StatusText(), QStringLiteral("Das Dokument wurde gespeichert."));
  // A saved job clears its pages from the scan view.
  EXPECT_EQ(window.ScanView().PageView()->model()->rowCount(), 0) << "the pages of a saved job are gone";

  const QString pdf = output + QStringLiteral("/ARC-4711-Lieferschein.pdf");
  ASSERT_TRUE(QFileInfo::exists(pdf)) << QDir(output).entryList().join(u' ').toStdString();
  // The whole feeder stack goes into one PDF, so it has at least two pages.
  EXPECT_GE(PdfPageCount(pdf), 2) << "the feeder's stack is one document";
  // Back on the board, the outcome stays in sight until the next tile opens.
  EXPECT_TRUE(window.TileBoard().StatusText().contains(QStringLiteral("Das Dokument wurde gespeichert.")));
  EXPECT_TRUE(window.TileBoard().StatusText().contains(pdf)) << window.TileBoard().StatusText().toStdString();
  // The pause lets the action bar grow to its second line before the screenshot.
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
  // Polls every 10 ms until the cancel button is visible and three thumbnails are in.
  // pagesAtCancel at 0 or above doubles as the done flag and ends the polling. The count is taken
  // at the click, so the saved PDF must match it exactly.
  std::function<void()> cancelAtThree = [&] {
    QAbstractButton* cancel = window.ScanView().CancelButton();
    const int pages = window.ScanView().PageView()->model()->rowCount();
    if (pagesAtCancel < 0 && cancel->isVisible() && pages >= 3) {
      SaveScreenshot(window, QStringLiteral("scan-view-cancel"));
      pagesAtCancel = pages;
      QTest::mouseClick(cancel, Qt::LeftButton);
      // Said at once, before the scanner has stopped.
      EXPECT_EQ(window.ScanView().StatusText(), QStringLiteral("Scan wird abgebrochen\u2026"));
      EXPECT_FALSE(cancel->isEnabled());
      SaveScreenshot(window, QStringLiteral("scan-view-cancelling"));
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
    // By the time the name is asked for, the scan has ended and the cancel button is hidden.
    EXPECT_FALSE(window.ScanView().CancelButton()->isVisible()) << "nothing left to cancel while naming";
    // Typed straight into the name field: without real input events the
    // window manager need not hand this dialog the focus.
    QLineEdit* name = dialog.FileNameTextEdit();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Teilstapel"));
    answered = true;
    QTest::keyClick(name, Qt::Key_Return);
  };
  // Both timers are queued before the click, since the job the click starts runs its own loops in
  // which they fire.
  QTimer::singleShot(10, cancelAtThree);
  QTimer::singleShot(50, answer);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return answered && !window.TileBoard().ActiveDetailTile(); }, 60000))
      << "status: " << window.ScanView().StatusText().toStdString();
  // At least 3 by the trigger's condition; fewer than 10 shows the cancel landed before the feeder
  // ran empty.
  ASSERT_GE(pagesAtCancel, 3);
  EXPECT_LT(pagesAtCancel, 10) << "the feeder holds ten sheets";
  // The PDF holds exactly the pages counted at the click, none scanned after it.
  EXPECT_EQ(PdfPageCount(output + QStringLiteral("/Teilstapel.pdf")), pagesAtCancel);

  window.close();
  dm.SaveProfiles();
}

// SANE's test backend puts SIGTERM back to its default at every scan: after a
// scan, logout and a closed terminal still reach the window as quit requests.
TEST(WindowInXvfb, QuitSignalsStillArriveAfterAScan) {
  // Listening starts before the scan, so the test checks that the handling set up here still works
  // once a scan has run.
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

  // SIGINT is not sent here. WaitFor waits for the count to be exactly one above its value before
  // the kill.
  for (const int signal : {SIGTERM, SIGHUP}) {
    const int before = requests;
    ASSERT_EQ(::kill(::getpid(), signal), 0);
    EXPECT_TRUE(WaitFor([&] { return requests == before + 1; }, 10000)) << "signal " << signal;
  }
  window.close();
  dm.SaveProfiles();
}

// Page sizes in points as pdfinfo reports them, in page order.
std::vector<QSizeF> PdfPageSizes(const QString& pdf) {
  // -f 1 -l 999 asks pdfinfo for a size line per page, up to page 999. A pdfinfo that does not
  // finish gives an empty list, as does output without matching lines.
  QProcess pdfinfo;
  pdfinfo.start(QStringLiteral("pdfinfo"),
                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("999"), pdf});
  if (!pdfinfo.waitForFinished(20000)) return {};
  std::vector<QSizeF> sizes;
  // Matches lines such as "Page    2 size: 595.276 x 841.89 pts" and captures width and height;
  // static, so it is compiled once for all calls.
  static const QRegularExpression line(QStringLiteral(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+))"),
                                       QRegularExpression::MultilineOption);
  for (auto match = line.globalMatch(QString::fromLocal8Bit(pdfinfo.readAllStandardOutput())); match.hasNext();) {
    const QRegularExpressionMatch page = match.next();
    sizes.emplace_back(page.captured(1).toDouble(), page.captured(2).toDouble());
  }
  return sizes;
}

// One page of a PDF rendered by poppler.
QImage RenderedPdfPage(const QString& pdf, int page) {
  // Renders just that page at 100 dpi into one PNG; -singlefile leaves the page number out of the
  // name, so every call writes and reads the same file prefix.png.
  const QString prefix = testing::WidgetTestRoot() + QStringLiteral("/rendered");
  QProcess pdftoppm;
  pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                              QString::number(page), QStringLiteral("-l"), QString::number(page),
                                              QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
  // A timeout or non-zero exit gives a null image, which the callers assert against.
  if (!pdftoppm.waitForFinished(20000) || pdftoppm.exitCode() != 0) return {};
  // RGB32 gives every image the same pixel layout before Profile reads it.
  return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The mean brightness of each row (or, `columns`, of each column) of an
// image: stripes survive it, JPEG's noise and its coarser colour do not.
std::vector<double> Profile(const QImage& image, bool columns) {
  // With columns, each entry averages one column from top to bottom, otherwise one row from left
  // to right. qGray maps each pixel to 0 .. 255, so a one-row image of a black and a white pixel
  // gives the profile {127.5}.
  const int lines = columns ? image.width() : image.height();
  const int length = columns ? image.height() : image.width();
  std::vector<double> profile;
  for (int line = 0; line < lines; ++line) {
    double sum = 0;
    for (int along = 0; along < length; ++along)
      sum += qGray(columns ? image.pixel(line, along) : image.pixel(along, line));
    profile.push_back(sum / length);
  }
  return profile;
}

// Mean difference, 0 .. 255, of two profiles, the second one read backwards
// when `reversed`; at the best of a few pixels' shift, as rendering may place
// a page's pixels half a pixel off.
double ProfileDifference(const std::vector<double>& a, const std::vector<double>& b, bool reversed) {
  // Only the overlap of both lengths is compared, and two entries are skipped at each end, so
  // every shift from -2 to 2 stays in range. The smallest mean over the five shifts is returned.
  const int size = static_cast<int>(std::min(a.size(), b.size()));
  double best = 255;
  for (int shift = -2; shift <= 2; ++shift) {
    double sum = 0;
    int counted = 0;
    for (int i = 2; i < size - 2; ++i) {
      // Reversed, a[i] meets b[size-1-i+shift]: with size 10, i 2 and shift 0, a[2] is compared
      // with b[7].
      const int j = (reversed ? size - 1 - i : i) + shift;
      sum += std::abs(a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(j)]);
      ++counted;
    }
    // With fewer than five entries nothing is compared, sum/counted is 0/0, and std::min keeps
    // best at 255.
    best = std::min(best, sum / counted);
  }
  return best;
}

// Runs `step` once `find` gives a shown, active window, checking every 50 ms for up to 20 s.
void WhenActive(const std::function<QWidget*()>& find, const std::function<void(QWidget&)>& step) {
  // The poll callable holds itself through a shared_ptr it captures, so it outlives this call and
  // each retry reuses it. find and step are copied in, so anything they capture by reference must
  // outlive the wait.
  auto since = std::make_shared<QElapsedTimer>();
  since->start();
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [find, step, since, poll] {
    QWidget* window = find();
    // The window must be shown and also be the application's active window, which under a window
    // manager can come later than show.
    if (window && window->isVisible() && QApplication::activeWindow() == window) {
      step(*window);
      return;
    }
    if (since->elapsed() > 20000) {
      ADD_FAILURE() << "the window never came up active";
      // Closing the active modal ends the exec loop that would otherwise wait for the step
      // forever.
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      return;
    }
    QTimer::singleShot(50, *poll);
  };
  QTimer::singleShot(50, *poll);
}

TEST(WindowInXvfb, ReviewTurnsDeletesAndMovesPagesBeforeTheyAreSaved) {
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Pruefung");
  TProfileStore dm;
  StartWithDemoProfiles(dm, output);
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TTileItem* tile = TileTitled(window, QStringLiteral("Farbige Dokumente"));
  ASSERT_NE(tile, nullptr);

  int scanned = 0;
  QString nameBefore;
  QString deleteQuestion;
  QString progressText;
  bool answered = false;
  // Always returns the same dialog; WhenActive waits for it to become visible and active.
  const auto findDialog = [&dialog]() -> QWidget* { return &dialog; };
  // Back in the dialog, with the name as it was: the document is saved under a new one.
  const auto name = [&](QWidget&) {
    EXPECT_EQ(dialog.FileNameTextEdit()->text(), nameBefore);
    EXPECT_EQ(window.ScanView().PageView()->model()->rowCount(), scanned - 1) << "the thumbnails follow the review";
    QLineEdit* field = dialog.FileNameTextEdit();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("Geprueft"));
    // The save shows its progress in the scan view.
    auto* watch = new QTimer(&window);
    QObject::connect(watch, &QTimer::timeout, [&window, watch, &progressText] {
      QProgressBar* bar = window.ScanView().ProgressBar();
      if (!bar->isVisible() || bar->value() < 2) return;
      progressText = bar->text();
      SaveScreenshot(window, QStringLiteral("save-progress"));
      watch->stop();
    });
    watch->start(0);
    // Set before Return, so WaitFor sees it however soon the save ends.
    answered = true;
    QTest::keyClick(field, Qt::Key_Return);
  };
  // Runs second, inside the review dialog. Ctrl+R turns page 1 right and Ctrl+Right moves it to
  // position 2. PageDown shows the next page, ShownPage 2, which the Delete removes after the Ja
  // answer queued just before. With scanned 5, the position then reads "Seite 3 von 4".
  const auto review = [&](QWidget& widget) {
    auto& pages = static_cast<TPageReviewDlg&>(widget);
    EXPECT_EQ(pages.PositionText(), QStringLiteral("Seite 1 von %1").arg(scanned));
    QTest::qWait(100);
    SaveScreenshot(pages, QStringLiteral("review"));
    QTest::keyClick(&pages, Qt::Key_R, Qt::ControlModifier);      // page 1 turned right
    QTest::keyClick(&pages, Qt::Key_Right, Qt::ControlModifier);  // and moved to second place
    EXPECT_EQ(pages.PositionText(), QStringLiteral("Seite 2 von %1").arg(scanned));
    QTest::keyClick(&pages, Qt::Key_PageDown);
    EXPECT_EQ(pages.ShownPage(), 2);
    // Queued before the Delete key, because the confirmation box opens modally inside the key
    // handling.
    testing::AnswerNextBox(QStringLiteral("Ja"), &deleteQuestion);
    QTest::keyClick(&pages, Qt::Key_Delete);  // the third page goes
    EXPECT_EQ(pages.PositionText(), QStringLiteral("Seite 3 von %1").arg(scanned - 1));
    QTest::keyClick(&pages, Qt::Key_Left);
    QTest::qWait(100);
    SaveScreenshot(pages, QStringLiteral("review-turned"));
    // The next step is queued before the close click, since closing the review returns to the
    // file-name dialog.
    WhenActive(findDialog, name);
    QTest::mouseClick(pages.findChild<QPushButton*>(QStringLiteral("CloseReviewButton")), Qt::LeftButton);
  };
  // Runs first: records the page count and the proposed name, queues the review step, then Alt+P
  // opens the review. The review is looked for as a TPageReviewDlg child of the dialog.
  WhenActive(findDialog, [&](QWidget&) {
    scanned = window.ScanView().PageView()->model()->rowCount();
    nameBefore = dialog.FileNameTextEdit()->text();
    SaveScreenshot(dialog, QStringLiteral("file-name-dialog-review-button"));
    WhenActive([&dialog]() -> QWidget* { return dialog.findChild<TPageReviewDlg*>(); }, review);
    QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
  });
  QTest::mouseClick(tile, Qt::LeftButton);
  // 90 s instead of 60, since the review adds time to the job.
  ASSERT_TRUE(WaitFor([&] { return answered && !window.TileBoard().ActiveDetailTile(); }, 90000))
      << "status: " << window.ScanView().StatusText().toStdString();
  ASSERT_GE(scanned, 3);
  EXPECT_EQ(deleteQuestion, QStringLiteral("M\u00f6chten Sie die ausgew\u00e4hlten Bilder wirklich l\u00f6schen?"));
  EXPECT_TRUE(progressText.startsWith(QStringLiteral("Seite "))) << progressText.toStdString();
  // The progress text reads "Seite N von total", with total the pages left after the delete.
  EXPECT_TRUE(progressText.endsWith(QStringLiteral(" von %1").arg(scanned - 1))) << progressText.toStdString();

  const QString pdf = output + QStringLiteral("/Geprueft.pdf");
  ASSERT_TRUE(QFileInfo::exists(pdf)) << QDir(output).entryList().join(u' ').toStdString();
  EXPECT_EQ(PdfPageCount(pdf), scanned - 1);
  const std::vector<QSizeF> sizes = PdfPageSizes(pdf);
  ASSERT_EQ(static_cast<int>(sizes.size()), scanned - 1);
  // Only the turned page, now the second, lies on its side.
  for (std::size_t page = 0; page < sizes.size(); ++page) {
    // Only index 1, the page turned and moved to second place, is wider than tall.
    EXPECT_EQ(sizes[page].width() > sizes[page].height(), page == 1) << "page " << page + 1;
  }
  // Every sheet shows the same picture: the second page is the first one turned right.
  const QImage upright = RenderedPdfPage(pdf, 1);
  const QImage turned = RenderedPdfPage(pdf, 2);
  ASSERT_FALSE(upright.isNull());
  ASSERT_FALSE(turned.isNull());
  // Turned right, the first page's rows, read from the bottom, are the second page's columns.
  ASSERT_EQ(turned.width(), upright.height());
  const std::vector<double> rows = Profile(upright, false);
  const std::vector<double> columns = Profile(turned, true);
  // Turned clockwise, column x of the turned page is row h-1-x of the upright one, so the reversed
  // comparison must be close and the straight one, which a left turn would match, must be far off.
  const double right = ProfileDifference(columns, rows, true);
  const double left = ProfileDifference(columns, rows, false);
  // On the 0 .. 255 brightness scale the right-turn difference must stay below 10, and the
  // left-turn one must be more than twice that plus 10.
  EXPECT_LT(right, 10.0) << "turned left: " << left;
  EXPECT_GT(left, 2 * right + 10.0) << "turned left, not right";

  window.close();
  dm.SaveProfiles();
}

// Receives the URLs the program hands to the desktop, instead of a file manager.
class TUrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Each URL passed to Open, in the order received.
  QList<QUrl> opened;

 public slots:
  // A slot, so QDesktopServices can call it by name once it is set as the handler for file URLs.
  void Open(const QUrl& url) { opened << url; }
};

TEST(WindowInXvfb, FilesDroppedOnATileRunItsJobInNameOrder) {
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Abgelegt");
  TProfileStore dm;
  StartWithDemoProfiles(dm, output);
  // Told apart by their shape: 1 is tall, 2 wide, 10 square; 10 comes last as people count.
  const QString images = testing::WidgetTestRoot() + QStringLiteral("/Bilder");
  ASSERT_TRUE(QDir().mkpath(images));
  struct TImage {
    const char* name;
    QSize size;
  };
  // Written in an order that matches neither the drop order nor the name order.
  for (const TImage& image : {TImage{"10.png", {200, 200}}, TImage{"2.png", {300, 100}}, TImage{"1.png", {100, 300}}}) {
    QImage page(image.size, QImage::Format_RGB32);
    page.fill(Qt::white);
    ASSERT_TRUE(page.save(images + u'/' + QString::fromLatin1(image.name)));
  }
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TTileItem* tile = TileTitled(window, QStringLiteral("Rechnungen"));
  ASSERT_NE(tile, nullptr);

  bool answered = false;
  WhenActive([&dialog]() -> QWidget* { return &dialog; },
             [&](QWidget&) {
               QLineEdit* field = dialog.FileNameTextEdit();
               QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
               QTest::keyClicks(field, QStringLiteral("Abgelegt"));
               answered = true;
               QTest::keyClick(field, Qt::Key_Return);
             });
  // The file manager's drop, in the order the user happened to pick the files.
  QMimeData files;
  // Dropped as 10, 1, 2; the job must sort them as numbers, 1, 2, 10, and not as text, which would
  // put 10 before 2.
  files.setUrls({QUrl::fromLocalFile(images + QStringLiteral("/10.png")),
                 QUrl::fromLocalFile(images + QStringLiteral("/1.png")),
                 QUrl::fromLocalFile(images + QStringLiteral("/2.png"))});
  // The centre in the tile's own coordinates, since the events are sent straight to the tile.
  const QPoint centre = tile->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tile, &enter);
  // A drop follows only an accepted drag enter, so the enter must be accepted first.
  ASSERT_TRUE(enter.isAccepted()) << "the tile refused the files";
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tile, &drop);
  ASSERT_TRUE(drop.isAccepted());
  ASSERT_TRUE(WaitFor([&] { return answered && !window.TileBoard().ActiveDetailTile(); }, 60000))
      << "status: " << window.ScanView().StatusText().toStdString();

  const QString pdf = output + QStringLiteral("/Abgelegt.pdf");
  ASSERT_TRUE(QFileInfo::exists(pdf)) << QDir(output).entryList().join(u' ').toStdString();
  const std::vector<QSizeF> sizes = PdfPageSizes(pdf);
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_LT(sizes[0].width(), sizes[0].height()) << "1.png first";
  EXPECT_GT(sizes[1].width(), sizes[1].height()) << "2.png second";
  // 10.png is 200 by 200, so width and height agree within one point.
  EXPECT_NEAR(sizes[2].width(), sizes[2].height(), 1.0) << "10.png last";

  // The board links the document and opens its folder with the desktop's file manager.
  TUrlCatcher catcher;
  // File URLs go to catcher.Open only around the click and are unset right after, so later tests
  // open nothing on the desktop.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
  QTest::qWait(100);
  SaveScreenshot(window, QStringLiteral("board-after-drop"));
  QPushButton* openFolder = window.TileBoard().OpenFolderButton();
  ASSERT_TRUE(openFolder->isVisible());
  QTest::mouseClick(openFolder, Qt::LeftButton);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(catcher.opened.size(), 1);
  // The folder is opened, not the PDF itself.
  EXPECT_EQ(catcher.opened.front(), QUrl::fromLocalFile(output));
  const auto* outcome = window.TileBoard().findChild<QLabel*>(QStringLiteral("BoardStatusLine"));
  // The status line links the PDF as a fully encoded file URL, so a space in the path shows as
  // %20.
  EXPECT_TRUE(outcome->text().contains(QUrl::fromLocalFile(pdf).toString(QUrl::FullyEncoded)))
      << outcome->text().toStdString();

  window.close();
  dm.SaveProfiles();
}

// The job folder takes no file as big as the third page: the window counts and
// shows pages 1 and 2 only, says that page 3 was not kept and is to be scanned
// again, saves pages 1 and 2, keeps that said on the board and stays usable.
TEST(WindowInXvfb, APageTheJobFolderDoesNotTakeIsNamedAndTheOthersAreSaved) {
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Voll");
  TProfileStore dm;
  StartWithDemoProfiles(dm, output);
  // 1 is tall, 2 wide; 3 is noise that no coder makes small; 4 to 6 are small again.
  const QString images = testing::WidgetTestRoot() + QStringLiteral("/Stapel");
  ASSERT_TRUE(QDir().mkpath(images));
  // Page 3 is 1200 by 1200 random black and white pixels, which no compression shrinks much; the
  // generator is seeded with 3, so every run draws the same noise.
  const QSize sizes[] = {{100, 300}, {300, 100}, {1200, 1200}, {200, 200}, {200, 200}, {200, 200}};
  QList<QUrl> urls;
  std::mt19937 noise(3);
  for (int i = 0; i < 6; ++i) {
    QImage page(sizes[i], QImage::Format_RGB32);
    page.fill(Qt::white);
    if (i == 2) {
      for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) page.setPixel(x, y, (noise() & 1) ? 0xffffffu : 0xff000000u);
    }
    const QString path = images + QStringLiteral("/%1.png").arg(i + 1);
    ASSERT_TRUE(page.save(path));
    urls << QUrl::fromLocalFile(path);
  }
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TTileItem* tile = TileTitled(window, QStringLiteral("Rechnungen"));
  ASSERT_NE(tile, nullptr);

  QString message;
  int pagesShown = -1;
  bool answered = false;
  // The first modal must be the message about page 3. The file-name step is queued before accept,
  // so it is waiting when the dialog comes up next.
  WhenActive([] { return QApplication::activeModalWidget(); },
             [&](QWidget& modal) {
               auto* box = qobject_cast<QMessageBox*>(&modal);
               // On failure the lambda returns early, answered stays false, and the WaitFor below
               // runs out after 60 s.
               ASSERT_NE(box, nullptr) << "the file-name dialog came first";
               message = box->text();
               // Counted while the message is shown, before the name is asked for.
               pagesShown = window.ScanView().PageView()->model()->rowCount();
               WhenActive([&dialog]() -> QWidget* { return &dialog; },
                          [&](QWidget&) {
                            QLineEdit* field = dialog.FileNameTextEdit();
                            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                            QTest::keyClicks(field, QStringLiteral("Teilweise"));
                            answered = true;
                            QTest::keyClick(field, Qt::Key_Return);
                          });
               box->accept();
             });
  // The limit of 64 * 1024 = 65536 bytes is in place for the drop and the job; the optional lets
  // reset lift it before the results are read.
  std::optional<testing::FileSizeLimit> full(std::in_place, 64 * 1024);
  QMimeData files;
  files.setUrls(urls);
  const QPoint centre = tile->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tile, &enter);
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tile, &drop);
  ASSERT_TRUE(WaitFor([&] { return answered && !window.TileBoard().ActiveDetailTile(); }, 60000))
      << "status: " << window.ScanView().StatusText().toStdString();
  // Lifted before the checks read the PDF and the status line.
  full.reset();

  EXPECT_EQ(message, QStringLiteral("Seite 3 wurde nicht gesichert (die Datei w\u00fcrde zu gro\u00df) und muss "
                                    "erneut gescannt werden."));
  // Pages 4 to 6 are never shown, so the count stops at the last page kept before page 3.
  EXPECT_EQ(pagesShown, 2) << "only the pages in the job folder are shown";
  const QString pdf = output + QStringLiteral("/Teilweise.pdf");
  const std::vector<QSizeF> saved = PdfPageSizes(pdf);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_LT(saved[0].width(), saved[0].height()) << "1.png first";
  EXPECT_GT(saved[1].width(), saved[1].height()) << "2.png second";
  const auto* outcome = window.TileBoard().findChild<QLabel*>(QStringLiteral("BoardStatusLine"));
  EXPECT_TRUE(outcome->text().contains(message)) << outcome->text().toStdString();
  // Besides the message about page 3, the board says the saved document does not hold the whole
  // stack.
  EXPECT_TRUE(outcome->text().contains(QStringLiteral("enth\u00e4lt aber nicht den ganzen Stapel")))
      << outcome->text().toStdString();
  QTest::qWait(100);
  SaveScreenshot(window, QStringLiteral("board-page-not-kept"));

  // Still usable: the editor opens.
  QTest::mouseClick(&window.SettingsTile(), Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return window.TileBoard().ActiveDetailTile() == &window.SettingsTile(); }, 5000));
  window.TileBoard().DeactivateDetail();
  window.close();
  dm.SaveProfiles();
}

TEST(WindowInXvfb, ScannerSettingsOpenAsTheProfileScansAndFit) {
  TProfileStore dm;
  StartWithDemoProfiles(dm, testing::WidgetTestRoot() + QStringLiteral("/Einstellungen"));
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Opens the profile editor, where the rows of the profile model can be chosen.
  QTest::mouseClick(&window.SettingsTile(), Qt::LeftButton);
  // "Rechnungen": black and white, 150 dpi, from the feeder.
  TMemDataModel& model = window.MemDataModel();
  // Selects the "Rechnungen" row; if several rows had that title, the last one would stay current.
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.index(row, pfVantelTitel).data().toString() == QStringLiteral("Rechnungen")) model.MakeCurrent(row);
  }
  ASSERT_EQ(model.FieldValue(pfVantelTitel).toString(), QStringLiteral("Rechnungen"));

  bool checked = false;
  // The scanner settings dialog opens modally from the button clicked below, so this step is
  // queued first.
  WhenActive([]() -> QWidget* { return QApplication::activeModalWidget(); },
             [&](QWidget& dialog) {
               QTest::qWait(100);
               SaveScreenshot(dialog, QStringLiteral("scanner-settings"));
               const auto* scroll = dialog.findChild<QScrollArea*>();
               // A visible horizontal scroll bar would mean the fields do not fit the dialog's
               // width.
               EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the fields are cut off at the right";
               QStringList combos;
               for (const QComboBox* combo : dialog.findChildren<QComboBox*>()) combos << combo->currentText();
               EXPECT_TRUE(combos.contains(QStringLiteral("Automatic Document Feeder")))
                   << combos.join(u',').toStdString();
               EXPECT_FALSE(combos.contains(QStringLiteral("Flatbed"))) << combos.join(u',').toStdString();
               bool resolution = false;
               for (const QDoubleSpinBox* spin : dialog.findChildren<QDoubleSpinBox*>()) {
                 // Each matching spin box overwrites the flag, so only the last one with a " dpi"
                 // suffix decides the result.
                 if (spin->suffix() == QStringLiteral(" dpi")) resolution = spin->value() == 150;
               }
               EXPECT_TRUE(resolution) << "the profile's 150 dpi";
               checked = true;
               // Rejecting ends the dialog's exec loop, so the button click below returns.
               static_cast<QDialog&>(dialog).reject();
             });
  QTest::mouseClick(window.ProfileEditor().findChild<QPushButton*>(QStringLiteral("CaptureScannerSettingsButton")),
                    Qt::LeftButton);
  // Up to 20 s for the dialog to come up active and be checked.
  EXPECT_TRUE(WaitFor([&] { return checked; }, 20000));
  window.TileBoard().DeactivateDetail();
  window.close();
  dm.SaveProfiles();
}

TEST(WindowInXvfb, KeyboardStartsOnTheFirstTileAndArrowsMoveOn) {
  TProfileStore dm;
  StartWithDemoProfiles(dm, testing::WidgetTestRoot() + QStringLiteral("/Tasten"));
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  window.show();
  // Waits for the window to become active, not just exposed, since keyboard focus needs an active
  // window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const QList<TTileItem*> tiles = window.TileBoard().GroupTiles(0);
  ASSERT_GE(tiles.size(), 2);
  EXPECT_EQ(QApplication::focusWidget(), tiles[0]);
  SaveScreenshot(window, QStringLiteral("board-focus"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), tiles[1]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), tiles[0]);
  // Tab goes along the tiles as shown, not to "Close".
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), tiles[1]);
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
  // Three extra profiles, each inserted, given a title and a tile colour, then posted: one very
  // long title and light backgrounds in yellow, pale blue and orange.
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
  // A fixed size, so the long titles have to wrap or shrink within known bounds.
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
      // On pure yellow (255,255,0), blue is 0, so the background counts as neither white nor dark;
      // its lightness is (255+0)/2 = 127, above 60.
      if (pixel.lightness() < 60) ++dark;
      if (pixel.red() > 240 && pixel.green() > 240 && pixel.blue() > 240) ++white;
    }
  }
  // More than 50 dark pixels means the caption is drawn in a dark colour; no white pixel may
  // appear at all.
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
  // Above 1.5 the run is taken as the 2x one, which gets its own screenshot name.
  const bool scaled = window.devicePixelRatio() > 1.5;
  SaveScreenshot(window, scaled ? QStringLiteral("editor-2x") : QStringLiteral("editor"));

  const auto* box = window.ProfileEditor().findChild<QGroupBox*>(QStringLiteral("SettingsGroupBox"));
  ASSERT_NE(box, nullptr);
  const QList<QWidget*> controls = box->findChildren<QWidget*>();
  for (QWidget* control : controls) {
    // Hidden controls are skipped; only what the user can see has to fit.
    if (!control->isVisible()) continue;
    // The parts a line edit, spin box or combo box draws inside itself are theirs.
    if (qobject_cast<QLineEdit*>(control->parentWidget()) || qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
        qobject_cast<QComboBox*>(control->parentWidget())) {
      continue;
    }
    // Only labels, buttons, combo boxes and spin boxes are checked; layout containers and other
    // widgets are skipped.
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
    // Labels and check boxes must also get their full preferred width, so their text is shown
    // whole.
    if (label || qobject_cast<QCheckBox*>(control)) {
      EXPECT_GE(control->width(), control->sizeHint().width()) << what.toStdString() << " " << text.toStdString();
    }
    // Inside the visible part of its parent.
    EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry())) << what.toStdString();
  }
  // Leaves the editor before closing, as the other editor tests do.
  window.TileBoard().DeactivateDetail();
  window.close();
  dm.SaveProfiles();
}

}  // namespace
}  // namespace quorvane

#include "window_xvfb_test.moc"
