/*
 * Decides which commands belong to quorvane-cli-scan and replaces the current process with it. The
 * path is looked up beside the running executable first and falls back to the installed location.
 */
#include "scan_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace quorvane::cli {

namespace {

constexpr const char* kScanProgramCommands[] = {"save", "scan", "scanners", "recover"};
constexpr char kScanProgramName[] = "quorvane-cli-scan";

// Beside this program first (a build tree), then where it is installed.
std::string ScanProgramPath() {
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    std::string beside(self, static_cast<std::size_t>(length));
    // The part up to and including the last slash is kept, so /opt/q/bin/quorvane-cli becomes
    // /opt/q/bin/quorvane-cli-scan.
    beside.resize(beside.rfind('/') + 1);
    beside += kScanProgramName;
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  return QUORVANE_CLI_SCAN_INSTALLED;
}

}  // namespace

bool IsScanProgramCommand(const char* command) {
  for (const char* name : kScanProgramCommands)
    if (std::strcmp(command, name) == 0) return true;
  return false;
}

int ExecScanProgram(char* argv[]) {
  const std::string path = ScanProgramPath();
  ::execv(path.c_str(), argv);
  // errno is saved at once because fprintf may change it.
  const int error = errno;
  std::fprintf(stderr, "quorvane-cli: Der Teil \"%s\" fehlt oder startet nicht (%s); Quorvane neu installieren.\n",
               path.c_str(), std::strerror(error));
  return 1;
}

}  // namespace quorvane::cli
