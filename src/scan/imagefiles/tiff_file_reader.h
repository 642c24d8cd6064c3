#pragma once

#include <QString>

#include <optional>

#include "scan/imagefiles/image_file_reader.h"

namespace quorvane {

// Whether the file starts like a TIFF file. Throws the reader's error when it
// cannot be opened.
bool IsTiffFile(const QString& path);

// Reads every page (directory) of a TIFF file through libtiff, in order, and
// hands each to pageRead as it is decoded. Black-and-white pages (uncompressed,
// Group 3, Group 4, ...) stay 1-bit with their photometric sense; 8-bit grey and
// RGB pages are converted by rows; other forms (tiles, separate planes, 16-bit
// samples, colour tables, YCbCr, CMYK, turned pages) through libtiff's RGBA
// decoding, a band of rows at a time. Each page carries its own resolution.
// Returns the number of pages; throws std::runtime_error naming the file and
// the page when one cannot be read, after the pages before it were handed over.
int ReadTiffPages(const QString& path, std::optional<TColourMode> mode, const TImagePageRead& pageRead);

}  // namespace quorvane
