#pragma once

#include <optional>

namespace quorvane {

// "quorvane --help" and "quorvane --version", answered before any window or
// display is needed. The exit status when the program ends there.
std::optional<int> AnswerWindowOptions(int argc, char* argv[]);

}  // namespace quorvane
