#pragma once

#include <QImage>

#include "writers/common/page_bitmap.h"

namespace quorvane {

// A copy of the page fitted into an `edge` x `edge` square, keeping its shape.
QImage PageThumbnail(const TPageBitmap& bitmap, int edge);

// A copy of the whole page at its own size, in grey for black-and-white pages
// (so that it scales smoothly).
QImage PageImage(const TPageBitmap& bitmap);

}  // namespace quorvane
