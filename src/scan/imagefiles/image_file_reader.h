#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "writers/common/page.h"

namespace quorvane {

// The colour modes a scanner delivers pages in.
enum class TColourMode { BlackWhite, Grey, Colour };

// Resolution of a page read from a file that records none.
constexpr int kImageFileDefaultDpi = 300;

// Called with each page of a file as it is read, in order.
using TImagePageRead = std::function<void(TPage&& page)>;

// Reads a PNG, JPEG, TIFF, BMP or PBM/PGM/PPM file, every page of a multi-page
// TIFF file in order, into pages as a scanner would deliver them in the mode:
// black and white as a 1-bit image (1/1), grey as a 24-bit image with equal
// samples (8/1), colour as a 24-bit image (8/3). Without a mode the image's own
// kind decides: 1-bit is black and white, grey is grey, anything else colour.
// Transparent pixels lie on white paper. The resolution is the file's own,
// else 300 dpi. A page larger than a scanner's largest is refused before its
// memory is taken. Returns the number of pages. Throws TImageFileError when the
// file (or one of its pages) cannot be read, whatever the cause, out of memory
// included; the pages before that have been handed to pageRead. What pageRead
// throws passes through as it is.
int ReadImageFile(const QString& path, std::optional<TColourMode> mode, const TImagePageRead& pageRead);

// A German text naming the file that cannot be read.
class TImageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Die Bilddatei "PATH" kann nicht gelesen werden: " + reason.
TImageFileError ImageFileError(const QString& path, const QString& reason);

// The reason an error gives, in German where it is our own kind of failure.
QString ImageErrorReason(const std::exception& error);

}  // namespace quorvane
