#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "scan/imagefiles/image_file_reader.h"

namespace quorvane {

// Called on the calling thread with each page, in order; false stops the reading.
using TOrderedPageRead = std::function<bool(TPage&& page)>;
// Called on the calling thread, in order, when a file could not be read
// whole (after the pages read from it before the fault), with the error
// naming it.
using TFileNotRead = std::function<void(const QString& error)>;

// Reads the files as ReadImageFile does, up to `threads` of them at once
// (a file decodes on one core), and hands their pages to pageRead in the
// order of `paths`, each file's pages in their order. A file read ahead
// holds only a couple of pages until its turn comes, so memory does not grow
// with the files' length. What pageRead or fileNotRead throw is passed on
// once the reading threads have stopped.
void ReadImageFilesInOrder(const QStringList& paths, std::optional<TColourMode> mode, int threads,
                           const TOrderedPageRead& pageRead, const TFileNotRead& fileNotRead);

}  // namespace quorvane
