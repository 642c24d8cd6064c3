#pragma once

#include <QString>

#include "scan/acquisition/acquisition_error.h"
#include "scan/acquisition/scan_device.h"

namespace quorvane {

// What the scanner `device` answered, in German and naming it ("Papierstau im
// Scanner „…“."); SANE's own words are only for the log.
QString DeviceStatusText(SANE_Status status, const QString& device);

// The status as the error the user is shown; SANE's words go to the log.
TAcquisitionError DeviceFailure(const TDeviceStatusError& error, const QString& device);

}  // namespace quorvane
