#pragma once

#include <QString>

// quorvane-cli profiles --export / --import: a station's profiles as a file.
namespace quorvane::cli {

// Writes every profile with its options to `path` ("-": stdout). Returns the exit status.
int ExportProfiles(const QString& path);
// Replaces (or with `merge` completes) the profiles by those of the exchange
// file `path` ("-": stdin), under the data folder's lock. A refused file
// changes nothing. Returns the exit status.
int ImportProfileFile(const QString& path, bool merge);

}  // namespace quorvane::cli
