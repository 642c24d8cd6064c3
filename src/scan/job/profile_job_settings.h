#pragma once

#include "scan/acquisition/acquisition_source.h"
#include "scan/job/job_settings.h"
#include "scan/store/page_store.h"

namespace quorvane {

class TProfileStore;

// What a scan with the table's current profile asks of the scanner: its
// resolution, colour, paper size, duplex and stored driver settings block.
TScanSettings ProfileScanSettings(TProfileStore& dm);

// The settings of a job with the table's current profile, its options and
// its folder, taken now.
TJobSettings ProfileJobSettings(TProfileStore& dm);

// The settings a job's folder kept (TJobInfo::Settings); for a folder of an
// older version without them, those of its profile now, or of a new profile
// when that is gone. The counter counts on from the profile's, when it is
// still there: other documents may have used it since.
TJobSettings RecoveredJobSettings(const TJobInfo& info, TProfileStore& dm);

// A job used the counter `advances` times: the profile with that ID counts on
// from there. A profile deleted meanwhile is not brought back.
void AdvanceProfileCounter(TProfileStore& dm, int profileId, int advances);

}  // namespace quorvane
