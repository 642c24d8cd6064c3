#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "scan/acquisition/device_source.h"

namespace quorvane {

// The scanners SANE offers, as descriptions: vendor, model and, in
// parentheses, the device name ("Noname frontend-tester virtual device (test:0)").
QStringList ListScannerDescriptions();

// The SANE device name in a description's closing parentheses ("test:0");
// empty when it has none.
QString DeviceNameOf(const QString& description);

// Vendor and model: the description without its device name.
QString DisplayNameOf(const QString& description);

// The names the scanner list shows for `descriptions`: the display name, or
// the whole description where two devices share vendor and model.
QStringList ScannerItemNames(const QStringList& descriptions);

// One line of the scanner list the command line prints: the device name, a
// tab, then vendor and model.
QString ScannerLine(const QString& description);

// Opens a scanner named by its description, its SANE device name or its
// display name. Throws TAcquisitionError when it cannot be opened; for a
// scanner that is not attached its text names the scanners that are.
std::unique_ptr<TDeviceSource> OpenScanner(const QString& source);

}  // namespace quorvane
