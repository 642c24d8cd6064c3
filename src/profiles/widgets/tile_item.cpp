/*
 * A square button that paints its colour as a gradient, an optional centred picture, a caption
 * fitted to the tile and a focus or hover frame. It turns Enter into a click and lets arrow keys
 * go up to its parent. It takes a drag of local files only when OnFilesDropped is set, then passes
 * the paths to it.
 */
#include "profiles/widgets/tile_item.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "profiles/widgets/tile_caption.h"

namespace quorvane {
namespace {

const QColor kDefaultTileColor(0x2d, 0x7d, 0x9a);

// The local files and folders a drag carries; none when it carries anything else.
QStringList LocalPaths(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    // A single non-local URL rejects the whole drag rather than passing on part of it.
    if (!url.isLocalFile()) return {};
    paths << url.toLocalFile();
  }
  return paths;
}
constexpr int kTextMargin = 10;

}  // namespace

TTileItem::TTileItem(int group, QWidget* parent) : QAbstractButton(parent), group_(group) {
  setFixedSize(kCellSize, kCellSize);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  // The caption's starting size; FitTileCaption may shrink it per paint but textFont_ itself stays
  // at 12 points.
  textFont_ = font();
  textFont_.setPointSize(12);
  setAcceptDrops(true);
}

void TTileItem::SetColor(const QColor& color) {
  color_ = color;
  update();
}

// An unset colour is invalid, so a new tile paints in the default colour.
QColor TTileItem::Color() const { return color_.isValid() ? color_ : kDefaultTileColor; }

void TTileItem::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void TTileItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor base = Color();
  // The tile's texture: a soft gradient from its colour, stretched over the tile.
  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  gradient.setColorAt(0, base);
  // A pressed tile darkens further toward the corner (140 against 115), which shows the press.
  gradient.setColorAt(1, base.darker(isDown() ? 140 : 115));
  painter.fillRect(rect(), gradient);

  if (!picture_.isNull()) {
    // Scaled to 70% of the tile, keeping its shape: a 200 × 100 picture becomes 112 × 56 at (24,
    // 52).
    const QSize fitted = picture_.size().scaled(size() * 0.7, Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture_);
  }
  // Picked once from the base colour and used for both caption and frames, so they read on any
  // tile colour; the default colour's luminance of about 0.175 gives white.
  const QColor ink = ContrastingTextColor(base);
  if (!text().isEmpty()) {
    const QRect area = rect().adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin);
    // Fitted again on every paint, so a changed text needs no extra step.
    const TTileCaption caption = FitTileCaption(text(), textFont_, area);
    painter.setFont(caption.font);
    painter.setPen(ink);
    painter.drawText(area, caption.flags, text());
  }
  // Focus outranks hover, so a focused tile under the mouse shows only the focus frame.
  if (hasFocus()) {
    // A double frame, seen on light and dark tiles alike.
    painter.setPen(QPen(ink, 3));
    painter.drawRect(rect().adjusted(2, 2, -2, -2));
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(6, 6, -7, -7));
  } else if (underMouse()) {
    painter.setPen(QPen(ink, 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
}

void TTileItem::keyPressEvent(QKeyEvent* event) {
  // Enter opens the tile like Space does.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    click();
    return;
  }
  // Arrows move between tiles: the board knows where the neighbours are.
  if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                                               event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    // Ignored, the key goes on to the parent widget, which moves the focus.
    event->ignore();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void TTileItem::dragEnterEvent(QDragEnterEvent* event) {
  // Without a callback or with any non-local item, the drag is refused and the cursor shows no
  // drop.
  if (OnFilesDropped && !LocalPaths(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void TTileItem::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalPaths(event->mimeData());
  // The drop's own data is read again and both checks repeated before anything reaches the
  // callback.
  if (!OnFilesDropped || paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  OnFilesDropped(*this, paths);
}

}  // namespace quorvane
