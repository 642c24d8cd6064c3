#pragma once

#include <QString>

#include "scan/acquisition/acquisition_source.h"

namespace quorvane {

// The image files of a folder, in name order (every page of a multi-page
// file), as a scanner's feeder would deliver them in the profile's colour
// mode: for trying profiles and for scanning without a scanner. An empty
// folder is an empty feeder; a file that cannot be read is named in the
// outcome's error and the files after it are still read.
class TImageFolderSource : public TAcquisitionSource {
 public:
  explicit TImageFolderSource(QString folder) : folder_(std::move(folder)) {}

  QString Description() const override;
  void RefreshCapabilities() override {}
  TPaperState PaperState() override { return {}; }
  void Prepare(const TScanSettings& settings) override { farbe_ = settings.Farbe; }
  TAcquireOutcome Acquire(const TPageArrived& pageArrived) override;

 private:
  QString folder_;
  int farbe_ = 0;
};

}  // namespace quorvane
