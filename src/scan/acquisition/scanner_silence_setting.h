#pragma once

#include <QString>

#include <chrono>

namespace quorvane {

// How long a page may receive nothing before the scanner counts as silent:
// "Vantel.ini" in `iniPath`, section "SCANNER", key "SilenceSeconds" (whole
// seconds, at least 1); 60 seconds when the file or the key is missing or
// not a positive number.
std::chrono::milliseconds ReadScannerSilenceLimit(const QString& iniPath);

}  // namespace quorvane
