// A save cut off by a kill leaves its temporary file; the next save or start
// on the same host removes it once its process is gone, and leaves the files of
// saves still running, here or on another station, to the day-old rule.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "temp_folder.h"
#include "writers/common/byte_sink.h"
#include "writers/common/save_temp_files.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// This host's part of a temporary name, as a save here writes it.
std::string ThisHost() {
  const std::string name = NewSaveTempName();
  const std::string tail = "-" + std::to_string(::getpid()) + "-";
  return name.substr(7, name.rfind(tail) - 7);
}

std::string TempName(const std::string& host, pid_t pid, const std::string& hex) {
  return ".qvtmp-" + host + "-" + std::to_string(pid) + "-" + hex;
}

void Touch(const fs::path& path, std::chrono::hours age) {
  std::ofstream(path) << "";
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

TEST(SaveTempFiles, ANameTellsHostAndProcess) {
  const std::string name = NewSaveTempName();
  EXPECT_EQ(name.rfind(".qvtmp-" + ThisHost() + "-" + std::to_string(::getpid()) + "-", 0), 0u) << name;
  EXPECT_TRUE(IsSaveTempName(name));
  EXPECT_NE(NewSaveTempName(), name);
  const struct {
    std::string name;
    bool ours;
  } cases[] = {
      {".qvtmp-0123456789ab", true},  // an older version's
      {".qvtmp-scan-pc-42-0123456789ab", true},
      {".qvtmp-scan.example.org-1-0123456789ab", true},
      {".qvtmp-42-0123456789ab", false},
      {".qvtmp-scan-pc-x42-0123456789ab", false},
      {".qvtmp-scan-pc-42-0123456789AB", false},
      {".qvtmp-scan-pc-42-0123456789ab.pdf", false},
      {"qvtmp-scan-pc-42-0123456789ab", false},
      {".qvtmp--42-0123456789ab", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSaveTempName(c.name), c.ours) << c.name;
}

TEST(SaveTempFiles, TheNextSaveRemovesThoseOfEndedProcessesOnThisHost) {
  TempFolder folder;
  const std::string host = ThisHost();
  const pid_t ended = EndedProcess();
  const std::string killedHere = TempName(host, ended, "0123456789ab");
  const std::string runningHere = TempName(host, ::getpid(), "123456789abc");
  const std::string otherHostFresh = TempName(host + "x", ended, "23456789abcd");
  const std::string otherHostOld = TempName(host + "x", ended, "3456789abcde");
  Touch(folder.Path() / killedHere, std::chrono::hours(0));
  Touch(folder.Path() / runningHere, std::chrono::hours(0));
  Touch(folder.Path() / otherHostFresh, std::chrono::hours(1));
  Touch(folder.Path() / otherHostOld, std::chrono::hours(25));
  fs::create_directory(folder.Path() / TempName(host, ended, "456789abcdef"));
  {
    AtomicFileSink sink((folder.Path() / "Neu.pdf").string());
    sink.Commit();
  }
  EXPECT_EQ(folder.Names(),
            (std::set<std::string>{runningHere, otherHostFresh, TempName(host, ended, "456789abcdef"), "Neu.pdf"}));
}

// At the next start the profiles' folders are cleaned the same way.
TEST(SaveTempFiles, AFolderIsCleanedWithoutASave) {
  TempFolder folder;
  const std::string killed = TempName(ThisHost(), EndedProcess(), "0123456789ab");
  Touch(folder.Path() / killed, std::chrono::hours(0));
  Touch(folder.Path() / "Brief.pdf", std::chrono::hours(0));
  RemoveLeftSaveTemps(folder.Path().string());
  RemoveLeftSaveTemps((folder.Path() / "fehlt").string());
  EXPECT_EQ(folder.Names(), std::set<std::string>{"Brief.pdf"});
}

}  // namespace
}  // namespace quorvane
