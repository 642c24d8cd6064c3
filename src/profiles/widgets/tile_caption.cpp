/*
 * Picks the font and wrap flags that make a tile caption fit its rectangle, and chooses black or
 * white text for a tile colour. FitTileCaption measures each candidate size with Fits;
 * ContrastingTextColor compares contrast ratios built from RelativeLuminance.
 */
#include "profiles/widgets/tile_caption.h"

#include <QFontMetrics>

#include <cmath>

namespace quorvane {
namespace {

// Measured with the same rectangle and flags that drawText gets, so a fit here is a fit when
// painted.
bool Fits(const QString& text, const QFont& font, const QRect& area, int flags) {
  const QRect needed = QFontMetrics(font).boundingRect(area, flags, text);
  return needed.width() <= area.width() && needed.height() <= area.height();
}

double LinearChannel(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF()) +
         0.0722 * LinearChannel(rgb.blueF());
}

}  // namespace

TTileCaption FitTileCaption(const QString& text, const QFont& font, const QRect& area) {
  constexpr int kWordWrap = Qt::AlignCenter | Qt::TextWordWrap;
  TTileCaption caption{font, kWordWrap};
  // Tries each size from the font's own down to kMinCaptionPointSize and keeps the first that
  // fits; a 12-point font gets at most four tries (12, 11, 10, 9).
  for (int size = font.pointSize(); size >= kMinCaptionPointSize; --size) {
    caption.font.setPointSize(size);
    if (Fits(text, caption.font, area, kWordWrap)) return caption;
  }
  // Nothing fit, so caption.font keeps the last size tried and only the wrapping changes.
  caption.flags = Qt::AlignCenter | Qt::TextWrapAnywhere;
  return caption;
}

QColor ContrastingTextColor(const QColor& background) {
  // Contrast ratios (L1 + 0.05) / (L2 + 0.05) against white (L = 1) and black (L = 0).
  const double luminance = RelativeLuminance(background);
  const double withWhite = 1.05 / (luminance + 0.05);
  const double withBlack = (luminance + 0.05) / 0.05;
  // Black wins once luminance passes about 0.179, where (L + 0.05)² = 1.05 × 0.05; a tie gives
  // white.
  return withBlack > withWhite ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace quorvane
