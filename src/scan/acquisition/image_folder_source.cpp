#include "scan/acquisition/image_folder_source.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include "scan/acquisition/natural_order.h"
#include "scan/imagefiles/image_files_in_order.h"

namespace quorvane {

namespace {

const QStringList kImageFilePatterns = {"*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff",
                                        "*.bmp", "*.pbm", "*.pgm",  "*.ppm", "*.pnm"};

std::optional<TColourMode> ModeOfFarbe(int farbe) {
  switch (farbe) {
    case 1: return TColourMode::BlackWhite;
    case 2: return TColourMode::Colour;
    case 3: return TColourMode::Grey;
    default: return std::nullopt;  // the image's own kind
  }
}

}  // namespace

QString TImageFolderSource::Description() const {
  if (oneFolder_) return QStringLiteral("Bildordner (%1)").arg(paths_.front());
  return QStringLiteral("Bilddateien (%1)").arg(paths_.join(QStringLiteral(", ")));
}

QStringList TImageFolderSource::Files() const {
  if (oneFolder_ && !QDir(paths_.front()).exists())
    throw TAcquisitionError(TAcquisitionErrorKind::DeviceError,
                            QStringLiteral("Ordner nicht gefunden: ") + paths_.front());
  QStringList files;
  for (const QString& path : paths_) {
    if (!QFileInfo(path).isDir()) {
      // A dropped file is read whatever its name; one that is no image is reported.
      files << path;
      continue;
    }
    // Files we may not read are listed too, so that they are reported, not left out.
    const QDir dir(path);
    for (const QString& file :
         InNaturalOrder(dir.entryList(kImageFilePatterns, QDir::Files | QDir::System, QDir::Unsorted)))
      files << dir.filePath(file);
  }
  return files;
}

TAcquireOutcome TImageFolderSource::Acquire(const TPageArrived& pageArrived) {
  const QStringList files = Files();
  if (files.isEmpty()) throw TAcquisitionError(TAcquisitionErrorKind::NoPaper, QString());

  // An unreadable file is reported and the stack goes on: every other file is
  // still read, the pages already read stay.
  ForgetCancel();
  TAcquireOutcome outcome;
  QStringList unread;
  ReadImageFilesInOrder(
      files, ModeOfFarbe(farbe_), threads_,
      [&](TPage&& page) {
        // Like sheets left in a feeder, the files after a cancel are not read.
        if (CancelRequested()) {
          outcome.Cancelled = true;
          return false;
        }
        if (dpi_) page.Params.DpiX = page.Params.DpiY = *dpi_;
        ++outcome.PageCount;
        pageArrived(std::move(page));
        return true;
      },
      [&](const QString& error) { unread << error; });
  if (unread.isEmpty()) return outcome;
  const TAcquisitionError failure(
      TAcquisitionErrorKind::DeviceError,
      QStringLiteral("%1 von %2 Bilddateien nicht gelesen: ").arg(unread.size()).arg(files.size()) +
          unread.join(QStringLiteral("; ")));
  if (outcome.PageCount == 0) throw failure;
  outcome.Interrupted = failure;
  return outcome;
}

}  // namespace quorvane
