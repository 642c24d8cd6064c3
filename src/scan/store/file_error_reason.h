#pragma once

#include <string>

namespace quorvane {

// Why a file could not be used, in German words (UTF-8) from the system's
// error number, to follow a colon: "der Datenträger ist voll". The system's
// own English text belongs in the log only.
std::string FileErrorReason(int error);

}  // namespace quorvane
