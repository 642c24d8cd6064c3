#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QStringList>
#include <QString>
#include <QTest>

#include "widget_test_environment.h"

namespace quorvane {
class TFileNameDlg;
class TMainWindow;
class TProfileStore;
class TTileItem;
}  // namespace quorvane

class QWidget;

// What the tests of the real window under Xvfb share.
namespace quorvane::testing {

// Lets the window's events run until `condition` holds; false after `milliseconds`.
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

// Real input through the X server (xdotool's XTEST), at screen coordinates:
// a press at `from`, a few moves to `to`, and a release there. Events run meanwhile.
bool XDrag(const QPoint& from, const QPoint& to);
// A click of mouse `button` (4 and 5 are the wheel's up and down) at `at`.
bool XClick(const QPoint& at, int button);
// Keys as xdotool names them ("Escape", "alt+r"), sent to the focused window.
bool XKeys(const QStringList& keys);

// The page count qpdf reads from the document, -1 when it cannot.
int PdfPageCount(const QString& pdf);

// The data folder's only profile, "Netzwerkscanner": the eSCL test device's
// scanner, remembered as the window's, scanning A4 at `dpi` in colour mode
// `farbe` and saving as `name` into `output`.
void UseNetworkScannerProfile(TProfileStore& dm, const QString& output, int farbe, int dpi, const QString& name);

// Once the file-name dialog shows: the scan view's thumbnails counted into
// `pagesWhenAsked`, then `name` typed over the proposal and Return pressed.
void NameWhenAsked(TMainWindow& window, TFileNameDlg& dialog, const QString& name, int& pagesWhenAsked);

// The board's profile tile with that title, or nullptr.
TTileItem* TileTitled(TMainWindow& window, const QString& title);

}  // namespace quorvane::testing
