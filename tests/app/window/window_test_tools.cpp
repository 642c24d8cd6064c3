#include "window_test_tools.h"

#include <QProcess>
#include <QStringList>

#include "app/main_window.h"
#include "profiles/widgets/tile_board.h"
#include "profiles/widgets/tile_item.h"

namespace quorvane::testing {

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

}  // namespace quorvane::testing
