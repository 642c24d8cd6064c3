#pragma once

#include <QString>

#include "scan/job/scan_job.h"

namespace quorvane {

// What a job's ending is called where the user looks after it (a desktop
// notification, the board): empty for endings the user chose and needs no word on.
QString JobOutcomeText(TJobOutcome outcome, int keptPages);

}  // namespace quorvane
