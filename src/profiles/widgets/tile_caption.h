#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

namespace quorvane {

// How a tile's caption is drawn so that all of it lies inside the tile.
struct TTileCaption {
  QFont font;
  int flags = 0;  // alignment and wrapping for QPainter::drawText
};

// The smallest point size a caption shrinks to before long words are broken.
constexpr int kMinCaptionPointSize = 9;

// Starts at `font` and wraps at word boundaries; a caption that does not fit
// `area` that way gets a smaller font, down to kMinCaptionPointSize, and
// below that its words are broken wherever the line ends.
TTileCaption FitTileCaption(const QString& text, const QFont& font, const QRect& area);

// Black or white, whichever contrasts more with `background` by the
// relative luminance of sRGB colours.
QColor ContrastingTextColor(const QColor& background);

}  // namespace quorvane
