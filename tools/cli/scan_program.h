#pragma once

// The scanning commands (scan, save, scanners, recover) run in
// quorvane-cli-scan, which alone loads SANE, the image libraries and the job.
namespace quorvane::cli {

// Whether `command` is one of them.
bool IsScanProgramCommand(const char* command);
// Replaces this process by quorvane-cli-scan with the same arguments (same
// process ID, standard streams and environment). Returns only when that fails,
// with the exit status after saying why.
int ExecScanProgram(char* argv[]);

}  // namespace quorvane::cli
