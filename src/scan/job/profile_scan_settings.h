#pragma once

#include "scan/acquisition/acquisition_source.h"

namespace quorvane {

class TProfileStore;

// What a scan with the table's current profile asks of the scanner: its
// resolution, colour, paper size, duplex and stored driver settings block.
TScanSettings ProfileScanSettings(TProfileStore& dm);

}  // namespace quorvane
