#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace quorvane::testing {

// A stack of colour sheets 900, 901, ... pixels wide (so the pages of a
// document tell which sheets they are), big enough that scanning it takes a while.
void WriteSlowStack(const QString& folder, int sheets);

// Starts `quorvane-cli scan` with the profile on that stack and kills it with
// SIGKILL once at least minPages pages have reached its job folder below
// jobsRoot. Returns how many pages were there when it died; -1 when the scan
// ended on its own first.
int KillScanAfterStoredPages(const QString& cli, const QProcessEnvironment& environment, const QString& profile,
                             const QString& stack, const QString& jobsRoot, int minPages);

}  // namespace quorvane::testing
