#pragma once

#include <QString>

#include "scan/acquisition/acquisition_source.h"
#include "scan/pages/page_list.h"

namespace quorvane::bench {

// The scanner `device` (a SANE name) scans its feeder's stack, A4 in the mode
// `farbe` at `dpi`, into the page list as the job would.
TAcquireOutcome AcquireIntoPageList(const QString& device, int farbe, int dpi, TPageList& list);

}  // namespace quorvane::bench
