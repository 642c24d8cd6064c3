#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTest>

namespace quorvane {
class TMainWindow;
class TTileItem;
}  // namespace quorvane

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

// The page count qpdf reads from the document, -1 when it cannot.
int PdfPageCount(const QString& pdf);

// The board's profile tile with that title, or nullptr.
TTileItem* TileTitled(TMainWindow& window, const QString& title);

}  // namespace quorvane::testing
