#include "scan/widgets/page_thumbnail.h"

namespace quorvane {
namespace {

// A view of the page's own rows: nothing is copied. Valid while `bitmap` is.
QImage PageView(const TPageBitmap& bitmap) {
  const auto stride = static_cast<qsizetype>(bitmap.RowStride());
  if (bitmap.PixelFormat() == pf24RGB)
    return QImage(bitmap.Row(0), bitmap.Width(), bitmap.Height(), stride, QImage::Format_BGR888);
  if (bitmap.PixelFormat() == pf8Grey)
    return QImage(bitmap.Row(0), bitmap.Width(), bitmap.Height(), stride, QImage::Format_Grayscale8);
  QImage view(bitmap.Row(0), bitmap.Width(), bitmap.Height(), stride, QImage::Format_Mono);
  view.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // Grey first: smooth scaling of a 1-bit page would give black and white blotches.
  return view.convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace

QImage PageThumbnail(const TPageBitmap& bitmap, int edge) {
  if (bitmap.IsEmpty() || edge <= 0) return {};
  return PageView(bitmap).scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage PageImage(const TPageBitmap& bitmap) {
  if (bitmap.IsEmpty()) return {};
  return PageView(bitmap).copy();
}

}  // namespace quorvane
