#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <thread>

#include "scan/acquisition/acquisition_source.h"

namespace quorvane {

// The image files of a folder, in name order with numbers by value ("2.png"
// before "10.png"; every page of a multi-page file), as a scanner's feeder
// would deliver them in the profile's colour mode: for trying profiles and for
// scanning without a scanner. An empty folder is an empty feeder; a file that
// cannot be read is named in the outcome's error and the files after it are
// still read.
// A list of files and folders comes in the list's order, each folder's image
// files in their name order.
class TImageFolderSource : public TAcquisitionSource {
 public:
  explicit TImageFolderSource(QString folder) : paths_{std::move(folder)}, oneFolder_(true) {}
  explicit TImageFolderSource(QStringList paths) : paths_(std::move(paths)) {}

  // Every page gets this resolution instead of its file's own.
  void SetResolution(int dpi) { dpi_ = dpi; }

  QString Description() const override;
  void RefreshCapabilities() override {}
  TPaperState PaperState() override { return {}; }
  void Prepare(const TScanSettings& settings) override { farbe_ = settings.Farbe; }
  TAcquireOutcome Acquire(const TPageArrived& pageArrived) override;

 private:
  // The image files to read, in order; throws when the one folder is missing.
  QStringList Files() const;

  QStringList paths_;
  bool oneFolder_ = false;
  int farbe_ = 0;
  // Files are decoded on every core at once, one file each; the pages still come in order.
  const int threads_ = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::optional<int> dpi_;
};

}  // namespace quorvane
