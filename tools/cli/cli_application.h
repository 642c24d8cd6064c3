#pragma once

// The names both halves of the command-line tool give themselves, so that they
// find the same settings store as the window and report the same version.
namespace quorvane::cli {
void NameApplication();
}  // namespace quorvane::cli
