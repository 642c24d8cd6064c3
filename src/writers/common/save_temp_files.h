#pragma once

#include <string>

namespace quorvane {

// The temporary files a save writes beside its document. Each is named after
// the host and process that write it (".qvtmp-HOST-PID-" and twelve random hex
// digits), so a later start or save on the same host can tell the files of a
// killed process from those of a save still running, here or on another
// station sharing the folder.
std::string NewSaveTempName();

// True for a name NewSaveTempName gives, and for the host-less
// ".qvtmp-" and twelve hex digits of older versions.
bool IsSaveTempName(const std::string& name);

// Removes the temporary files a killed save left in the open folder: those of
// this host whose process is gone, and any that are a day old (another
// station's, whose process cannot be asked). Only regular files of this user
// with our names go: nothing a user put there, nothing a link points to.
void RemoveLeftSaveTemps(int folderFd);

// The same for a folder given by its path; a folder that cannot be opened is
// left alone.
void RemoveLeftSaveTemps(const std::string& folder);

}  // namespace quorvane
