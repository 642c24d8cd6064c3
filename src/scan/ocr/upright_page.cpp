/*
 * Decides how a page must be turned and straightened, and does it. MakeUpright asks the detector
 * for quarter turns. When the detector cannot tell, it judges a straightened copy instead. It then
 * turns the page and takes out any remaining lean. UprightLogLines turns the result into German
 * log lines.
 */
#include "scan/ocr/upright_page.h"

#include <QStringList>

#include <exception>
#include <memory>
#include <utility>

#include "shell/user_numbers.h"
#include "scan/geometry/page_rotation.h"
#include "scan/geometry/page_skew.h"

namespace quorvane {

namespace {

// Tesseract is unsure of text that both lies sideways and leans: the page is
// judged again with the lean taken out, read across and down. The turns are
// those of the page as it came.
std::optional<int> UprightTurnsOnceStraight(const TPageView& page, int dpi, TOrientationDetector& detector) {
  // The first pass looks at the page as it came. The second looks at it turned one quarter
  // clockwise, so that sideways text reads across.
  for (const int across : {0, 1}) {
    // The turned bitmap must outlive `view`, which points into it; on the first pass it stays
    // empty.
    const TPageBitmap turned = across ? TurnedPage(page, 1) : TPageBitmap();
    const TPageView view = across ? turned.View() : page;
    const std::optional<double> skew = SkewToCorrect(view);
    // No confident skew in this orientation: the next one is tried instead of giving up.
    if (!skew) continue;
    const TPageBitmap straight = RotatedPage(view, -*skew);
    // The detector counts from the turned copy, so the quarter already applied is added back, mod
    // 4: across 1 plus detector 2 gives 3.
    if (const std::optional<int> turns = detector.UprightTurns(straight.View(), dpi)) return (across + *turns) % 4;
  }
  return std::nullopt;
}

}  // namespace

TUprightResult MakeUpright(TPage& page, const TUprightOptions& options, TOrientationDetector* detector) {
  TUprightResult result;
  if (options.AutoRotate && detector) {
    std::optional<int> turns = detector->UprightTurns(page.Bitmap.View(), page.Params.DpiX);
    // The fallback runs only when the direct judgement gave no answer.
    if (!turns) turns = UprightTurnsOnceStraight(page.Bitmap.View(), page.Params.DpiX, *detector);
    if (turns && *turns != 0) {
      // The page is replaced whole, so the skew below is measured on the turned pixels.
      page = TurnedPage(page.Bitmap.View(), page.Params, *turns);
      result.QuarterTurns = *turns;
    }
  }
  if (options.Deskew) {
    if (const std::optional<double> skew = SkewToCorrect(page.Bitmap.View())) {
      page.Bitmap = RotatedPage(page.Bitmap.View(), -*skew);
      // Recorded as the correction applied, the negation of the measured skew.
      result.StraightenedBy = -*skew;
    }
  }
  return result;
}

QStringList UprightLogLines(int number, const TUprightResult& result) {
  QStringList lines;
  if (result.QuarterTurns != 0)
    lines << QStringLiteral("Seite %1 um %2\u00b0 gedreht").arg(number).arg(result.QuarterTurns * 90);
  // An empty optional means nothing was straightened, and then no line is written.
  if (result.StraightenedBy)
    lines << QStringLiteral("Seite %1 um %2\u00b0 gerade ausgerichtet")
                 .arg(number)
                 .arg(DecimalText(*result.StraightenedBy, 1));
  return lines;
}

}  // namespace quorvane
