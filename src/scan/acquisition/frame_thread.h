#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "scan/acquisition/scan_device.h"
#include "scan/acquisition/scan_policy.h"
#include "writers/common/page.h"

namespace quorvane {

// Starts and reads one frame of `device` (shaped as `scan` says) on a thread of its own, so that a
// scanner that falls silent costs no more than `limit`: a backend may return
// from a blocked start or read long after it was cancelled. When nothing
// arrives for that long, the device is cancelled and the thread is left to
// end by itself with its shares of device and staging buffer; nullopt is then
// returned at once, and the device must not be used again.
// `keepReading` runs on the calling thread after every read and, while the
// scanner sends nothing, every few tens of milliseconds, so a window stays
// alive; once it says no it is not asked again and the frame is cancelled as
// ReadFrame does (SANE_STATUS_CANCELLED); a backend that does not let go of
// the read within two seconds of that is left as after a silence. Throws
// TDeviceStatusError.
std::optional<TPage> ReadFrameAside(const std::shared_ptr<TScanDevice>& device,
                                    const std::shared_ptr<std::vector<std::uint8_t>>& staging,
                                    const TPreparedScan& scan, std::chrono::milliseconds limit,
                                    const std::function<bool()>& keepReading);

}  // namespace quorvane
