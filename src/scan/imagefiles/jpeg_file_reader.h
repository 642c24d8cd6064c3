#pragma once

#include <QImage>
#include <QString>

namespace quorvane {

// Whether the file starts like a JPEG file. Throws the reader's error when it
// cannot be opened.
bool IsJpegFile(const QString& path);

// A JPEG file decoded by libjpeg into an 8-bit grey or 24-bit RGB image, turned
// as its EXIF orientation says, with its JFIF resolution (0 when it records
// none). Checks the claimed size against the largest page before it takes the
// memory. A file that ends before its image data does is unreadable: libjpeg
// would fill the rest with grey. Throws std::runtime_error with the reason.
struct TJpegImage {
  QImage Image;
  int DpiX = 0;
  int DpiY = 0;
};
TJpegImage ReadJpegImage(const QString& path);

}  // namespace quorvane
