#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scan/acquisition/acquisition_source.h"
#include "scan/acquisition/device_options.h"

namespace quorvane {

// A scanner as a source of pages: the profile values go onto the device's
// options, the frames come back as pages, SANE statuses become our errors.
class TDeviceSource : public TAcquisitionSource {
 public:
  TDeviceSource(std::unique_ptr<TScanDevice> device, const QString& description);

  QString Description() const override { return description_; }
  void RefreshCapabilities() override;
  TPaperState PaperState() override;
  void Prepare(const TScanSettings& settings) override;
  TAcquireOutcome Acquire(const TPageArrived& pageArrived) override;

  // The settings-only run: the block is loaded, the editor changes the device's
  // options, and the block of what it left is returned (empty when the device
  // has nothing to store). nullopt when the editor was cancelled.
  template <class Editor>
  std::optional<QByteArray> EditSettings(const std::optional<QByteArray>& stored, Editor&& edit);
  // The same, starting from the options a scan with `settings` would use.
  template <class Editor>
  std::optional<QByteArray> EditSettings(const TScanSettings& settings, Editor&& edit);

  TDeviceOptions& Options() { return options_; }
  // The scanner fell silent and was left to a thread still waiting for it:
  // this source is done, the next scan opens the scanner anew.
  bool Abandoned() const { return abandoned_; }

 private:
  void LoadSettingsBlock(const QByteArray& block);
  QByteArray CaptureBlock();

  // Shared with the thread that reads a frame, which may outlive this source.
  std::shared_ptr<TScanDevice> device_;
  TDeviceOptions options_;
  QString description_;
  TScanSettings requested_;  // the profile values of the last Prepare
  // The read buffer, reused from page to page; shared like the device.
  std::shared_ptr<std::vector<std::uint8_t>> staging_ = std::make_shared<std::vector<std::uint8_t>>();
  bool abandoned_ = false;
};

template <class Editor>
std::optional<QByteArray> TDeviceSource::EditSettings(const std::optional<QByteArray>& stored, Editor&& edit) {
  if (stored) LoadSettingsBlock(*stored);
  if (!edit(options_)) return std::nullopt;
  return CaptureBlock();
}

template <class Editor>
std::optional<QByteArray> TDeviceSource::EditSettings(const TScanSettings& settings, Editor&& edit) {
  Prepare(settings);
  if (!edit(options_)) return std::nullopt;
  return CaptureBlock();
}

}  // namespace quorvane
