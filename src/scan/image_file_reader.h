#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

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
// else 300 dpi. Returns the number of pages. Throws std::runtime_error with a
// German text naming the file when it (or one of its pages) cannot be read;
// the pages before that have been handed to pageRead.
int ReadImageFile(const QString& path, std::optional<TColourMode> mode, const TImagePageRead& pageRead);

// The text of a file that cannot be read: "Die Bilddatei "PATH" kann nicht
// gelesen werden: " + reason.
std::runtime_error ImageFileError(const QString& path, const QString& reason);

}  // namespace quorvane
