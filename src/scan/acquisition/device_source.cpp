#include "scan/acquisition/device_source.h"

#include "shell/client_routines.h"
#include "shell/log.h"
#include "scan/acquisition/device_failure.h"
#include "scan/acquisition/frame_thread.h"
#include "scan/acquisition/scan_policy.h"
#include "scan/acquisition/scanner_silence_setting.h"
#include "scan/acquisition/settings_block.h"

namespace quorvane {
namespace {

TAcquisitionError SilentError(int page) {
  return TAcquisitionError(TAcquisitionErrorKind::DeviceError,
                           QStringLiteral("Der Scanner antwortet nicht mehr (Seite %1)").arg(page));
}

// Ends the frame sequence however the acquisition leaves.
class TCancelOnExit {
 public:
  explicit TCancelOnExit(TScanDevice& device) : device_(device) {}
  ~TCancelOnExit() {
    if (!left_) device_.Cancel();
  }
  // The device was cancelled already and belongs to the thread still waiting for it.
  void Leave() { left_ = true; }
  TCancelOnExit(const TCancelOnExit&) = delete;
  TCancelOnExit& operator=(const TCancelOnExit&) = delete;

 private:
  TScanDevice& device_;
  bool left_ = false;
};

// The page being read when the scanner fell silent ends the stack; the pages before it stay.
TAcquireOutcome EndSilent(TAcquireOutcome outcome) {
  const int page = outcome.PageCount + 1;
  WriteLogMsg(QStringLiteral("Scanner silent on page %1, cancelled").arg(page));
  if (outcome.PageCount == 0) throw SilentError(page);
  outcome.Interrupted = SilentError(page);
  return outcome;
}

}  // namespace

TDeviceSource::TDeviceSource(std::unique_ptr<TScanDevice> device, const QString& description)
    : device_(std::move(device)), options_(*device_), description_(description) {
  requested_.DPI = TIOParams().DpiX;
  requested_.Farbe = 0;  // as the device has it, until a profile says otherwise
}

void TDeviceSource::RefreshCapabilities() {
  try {
    options_.Reload();
  } catch (const TDeviceStatusError& error) {
    throw DeviceFailure(error, description_);
  }
}

TPaperState TDeviceSource::PaperState() {
  try {
    return ReadPaperState(options_);
  } catch (const TDeviceStatusError& error) {
    throw DeviceFailure(error, description_);
  }
}

void TDeviceSource::LoadSettingsBlock(const QByteArray& block) {
  for (const QString& line : ReplaySettingsBlock(options_, block)) WriteLogMsg(line);
}

QByteArray TDeviceSource::CaptureBlock() {
  try {
    return CaptureSettingsBlock(options_);
  } catch (const TDeviceStatusError& error) {
    throw DeviceFailure(error, description_);
  }
}

void TDeviceSource::Prepare(const TScanSettings& settings) {
  try {
    if (settings.Settings) LoadSettingsBlock(*settings.Settings);
    requested_ = settings;
    ApplyScanSettings(options_, settings);
  } catch (const TDeviceStatusError& error) {
    throw DeviceFailure(error, description_);
  }
}

TAcquireOutcome TDeviceSource::Acquire(const TPageArrived& pageArrived) {
  TAcquireOutcome outcome;
  TPreparedScan scan;
  try {
    scan = CurrentScan(options_, requested_);
  } catch (const TDeviceStatusError& error) {
    throw DeviceFailure(error, description_);
  }
  ForgetCancel();
  TCancelOnExit cancel(*device_);
  // A network scanner can fall silent in the middle of a page while the
  // connection stays open: the stack ends when the limit passes, not when the backend gives up.
  const std::chrono::milliseconds limit = ReadScannerSilenceLimit(DataFolder() + QStringLiteral("/Vantel.ini"));
  for (;;) {
    try {
      std::optional<TPage> page = ReadFrameAside(device_, staging_, scan, limit, [this] { return KeepReading(); });
      if (!page) {
        // Its reader still waits inside the backend: the device is not touched
        // again, and is closed when the reader lets go of it.
        cancel.Leave();
        abandoned_ = true;
        if (!CancelRequested()) return EndSilent(outcome);
        outcome.Cancelled = true;
        return outcome;
      }
      ++outcome.PageCount;
      pageArrived(std::move(*page));
    } catch (const TDeviceStatusError& error) {
      // Cancelled in the middle of a page: that page is dropped, the ones before stay.
      if (error.Status() == SANE_STATUS_CANCELLED && CancelRequested()) {
        outcome.Cancelled = true;
        return outcome;
      }
      const bool emptyFeeder = error.Status() == SANE_STATUS_NO_DOCS;
      if (outcome.PageCount == 0)
        throw emptyFeeder ? TAcquisitionError(TAcquisitionErrorKind::NoPaper, {}) : DeviceFailure(error, description_);
      // The feeder ran empty: the stack is done. Anything else interrupts it,
      // and the pages that arrived stay with the caller.
      if (!emptyFeeder) outcome.Interrupted = DeviceFailure(error, description_);
      return outcome;
    }
    if (!scan.Feeder) return outcome;
    // Leaving cancels the frame sequence, which stops the feeder.
    if (CancelRequested()) {
      outcome.Cancelled = true;
      return outcome;
    }
  }
}

}  // namespace quorvane
