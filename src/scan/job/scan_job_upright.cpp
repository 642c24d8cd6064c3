// Pages fed upside down, sideways or leaning are turned and straightened as
// they arrive, between two sheets of the feeder: the page store, the
// thumbnails, the barcode reader, text recognition and the document all get
// the upright page, and a recovered job gives the same pages.
#include <exception>

#include "profiles/profile_options.h"
#include "profiles/profile_store.h"
#include "scan/job/scan_job.h"
#include "scan/ocr/ocr_engine.h"
#include "shell/log.h"

namespace quorvane {

void TScanJob::StartUpright() {
  const TProfileOptions options = ReadProfileOptions(profiles_.MemDataID.AsInteger());
  upright_ = TUprightOptions{options.AutoRotate, options.Deskew};
  orientation_ = upright_.AutoRotate ? MakeOrientationDetector() : nullptr;
  if (orientation_ && !orientation_->LoadError().isEmpty()) WriteLogMsg(orientation_->LoadError());
}

void TScanJob::MakeArrivedPageUpright(TPage& page) {
  if (!upright_.Any()) return;
  try {
    const TUprightResult done = MakeUpright(page, upright_, orientation_.get());
    for (const QString& line : UprightLogLines(scannedPages_ + 1, done)) {
      WriteLogMsg(line);
      ui_.ShowStatus(line);
    }
  } catch (const std::exception& error) {
    // Too little memory for a turned copy: the page goes on as it came.
    WriteLogMsg(QStringLiteral("Seite %1 bleibt, wie sie kam: %2")
                    .arg(scannedPages_ + 1)
                    .arg(QString::fromLocal8Bit(error.what())));
  }
}

}  // namespace quorvane
