#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "scan/acquisition/scan_device.h"
#include "writers/common/page.h"

namespace quorvane {

// Reads the frame the device has just started into a page: a 1-bit page for
// 1-bit grey frames, a 24-bit page otherwise (grey frames with equal samples).
// With `oneBit` every frame becomes a 1-bit page: grey and colour samples are
// thresholded at half brightness, for devices that scan black and white only as grey.
// Rows are converted as they arrive; `staging` is the read buffer, kept by the
// caller so that a stack of pages reuses it. A frame that ends early keeps the
// rows that arrived. Throws TDeviceStatusError. After each read `keepReading`
// is asked; when it says no, the device is cancelled at once and the frame
// ends with SANE_STATUS_CANCELLED.
TPage ReadFrame(TScanDevice& device, int dpiX, int dpiY, std::vector<std::uint8_t>& staging, bool oneBit = false,
                const std::function<bool()>& keepReading = {});

}  // namespace quorvane
