/*
 * Names, recognises and clears the temporary files that saves leave beside a document.
 * NewSaveTempName builds a name from a fixed prefix, the sanitised host name, the process id and
 * twelve random hex digits. OwnerOf parses the host and pid back out of such a name, and
 * RemoveLeftSaveTemps uses that, with the file's age, to decide which leftovers to unlink.
 * Directory entries are gathered first and unlinked only after the listing is closed.
 */
#include "writers/common/save_temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace quorvane {
namespace {

constexpr std::string_view kPrefix = ".qvtmp-";
constexpr std::size_t kRandomChars = 12;
constexpr auto kForeignTempAge = std::chrono::hours(24);

bool IsLowerHex(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The host name as it may stand in a file name: letters, digits, "." and "-".
std::string HostPart() {
  char host[HOST_NAME_MAX + 1] = {};
  // One byte of the buffer is kept back so the name always ends with a zero, even when gethostname
  // truncates; a failure or an empty name gives "localhost".
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "localhost";
  std::string part(host);
  for (char& c : part) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    // Any other character becomes an underscore, so the host part never carries a path separator.
    if (!plain) c = '_';
  }
  return part;
}

struct TTempOwner {
  std::string host;
  pid_t pid;
};

// Who wrote a temporary file; nothing for the host-less names of older versions.
std::optional<TTempOwner> OwnerOf(std::string_view name) {
  if (name.size() < kPrefix.size() + kRandomChars || name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  // rest is what lies between the prefix and the twelve random digits: for ".qvtmp-box-42-" plus
  // twelve digits it is "box-42-".
  std::string_view rest = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kRandomChars);
  if (rest.size() < 4 || rest.back() != '-') return std::nullopt;  // "H-1-" at least
  rest.remove_suffix(1);
  const std::size_t dash = rest.rfind('-');
  // The last dash splits host from pid, so a host with dashes of its own still parses; a dash at 0
  // would leave an empty host.
  if (dash == std::string_view::npos || dash == 0) return std::nullopt;
  const std::string_view pid = rest.substr(dash + 1);
  // At most nine digits keeps the value below one thousand million, so the conversion cannot
  // overflow.
  if (!IsDigits(pid) || pid.size() > 9) return std::nullopt;
  return TTempOwner{std::string(rest.substr(0, dash)), static_cast<pid_t>(std::stol(std::string(pid)))};
}

// Signal 0 only checks the process; ESRCH means there is no such process, while EPERM (a live
// process of another user) counts as still running.
bool ProcessIsGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string NewSaveTempName() {
  // Seeded once per thread from random_device mixed with the pid and the clock, so processes or
  // threads starting together are unlikely to draw the same digits.
  static thread_local std::mt19937_64 random(
      std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) << 32 ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  constexpr char kHex[] = "0123456789abcdef";
  std::string name(kPrefix);
  name += HostPart() + "-" + std::to_string(::getpid()) + "-";
  std::uint64_t bits = random();
  // Each round takes the low four bits as one hex digit, so twelve digits use 48 of the 64 random
  // bits.
  for (std::size_t i = 0; i < kRandomChars; ++i, bits >>= 4) name += kHex[bits & 15];
  return name;
}

bool IsSaveTempName(const std::string& name) {
  if (name.size() < kPrefix.size() + kRandomChars || name.rfind(kPrefix, 0) != 0) return false;
  if (!IsLowerHex(std::string_view(name).substr(name.size() - kRandomChars))) return false;
  // A name of exactly prefix plus twelve hex digits is the host-less older form; any longer name
  // must parse as host and pid.
  return name.size() == kPrefix.size() + kRandomChars || OwnerOf(name).has_value();
}

void RemoveLeftSaveTemps(int folderFd) {
  const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  const std::string host = HostPart();
  const auto now = std::chrono::system_clock::now();
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsSaveTempName(name)) continue;
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // AT_SYMLINK_NOFOLLOW stats a link itself, so a link is never a regular file here and is
    // skipped, as are other users' files.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    const std::optional<TTempOwner> owner = OwnerOf(name);
    // Only a file of this host can have its pid checked; a file of another host goes only once its
    // modification time is more than 24 hours old.
    const bool killedHere = owner && owner->host == host && ProcessIsGone(owner->pid);
    const bool dayOld = now - std::chrono::system_clock::from_time_t(info.st_mtime) > kForeignTempAge;
    if (killedHere || dayOld) left.push_back(name);
  }
  ::closedir(dir);
  // Unlinking after closedir leaves the directory unchanged while it is being listed; a failed
  // unlink is ignored.
  for (const std::string& name : left) ::unlinkat(folderFd, name.c_str(), 0);
}

void RemoveLeftSaveTemps(const std::string& folder) {
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  RemoveLeftSaveTemps(folderFd);
  ::close(folderFd);
}

}  // namespace quorvane
