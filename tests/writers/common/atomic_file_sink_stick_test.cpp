// USB sticks come formatted FAT or exFAT, file systems with neither the
// no-replace rename nor hard links. A document is still saved under its name,
// still never over a name someone else took, and a failed save leaves nothing.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "refused_links.h"
#include "support/file_size_limit.h"
#include "temp_folder.h"
#include "writers/common/byte_sink.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Reads the whole file as text; a missing file reads as empty.
std::string Contents(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void Save(const fs::path& target, std::string_view bytes) {
  AtomicFileSink sink(target.string());
  sink.Write(bytes);
  sink.Commit();
}

// Returns the system_error message, or "saved" when the save went through; other exception types
// propagate.
std::string SaveError(const fs::path& target, std::string_view bytes) {
  try {
    Save(target, bytes);
  } catch (const std::system_error& error) {
    return error.what();
  }
  return "saved";
}

// The behaviour every such file system must show, on the folder given.
void ExpectSavesWithoutLinks(const fs::path& folder) {
  const fs::path target = folder / "Brief.pdf";
  Save(target, "%PDF-1.4 first");
  EXPECT_EQ(Contents(target), "%PDF-1.4 first");

  // A second save under a taken name must fail with a message naming the quoted path, and the
  // first contents must stay.
  const std::string second = SaveError(target, "%PDF-1.4 second");
  EXPECT_NE(second.find("\"" + target.string() + "\" existiert bereits"), std::string::npos) << second;
  EXPECT_EQ(Contents(target), "%PDF-1.4 first");

  // Under a 4096-byte limit a 64 KiB save must fail, and afterwards the folder must hold only
  // Brief.pdf: no Voll.pdf and no leftover temporary file.
  const fs::path failed = folder / "Voll.pdf";
  {
    // Scoped so that full is gone before the folder is listed.
    const testing::FileSizeLimit full(4096);
    EXPECT_NE(SaveError(failed, std::string(64 * 1024, 'x')), "saved");
  }
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"Brief.pdf"});
}

TEST(AtomicFileSinkWithoutLinks, SavesOnceAndNeverOverAnotherName) {
  TempFolder folder;
  // Kept alive for the whole test, around every save.
  const testing::RefusedLinks stick;
  ExpectSavesWithoutLinks(folder.Path());
}

TEST(AtomicFileSinkWithoutLinks, ANameTakenMeanwhileIsNotReplaced) {
  TempFolder folder;
  const testing::RefusedLinks stick;
  const fs::path target = folder.Path() / "Gemeinsam.pdf";
  std::string message;
  try {
    AtomicFileSink sink(target.string());
    sink.Write(std::string_view("mine"));
    // Another writer creates the target between Write and Commit. Commit must then throw and leave
    // that file, with no temporary file of the sink's own remaining.
    std::ofstream(target) << "the other station's";
    sink.Commit();
  } catch (const std::system_error& error) {
    message = error.what();
  }
  EXPECT_NE(message.find("existiert bereits"), std::string::npos) << message;
  EXPECT_EQ(Contents(target), "the other station's");
  EXPECT_EQ(folder.Names(), std::set<std::string>{"Gemeinsam.pdf"});
}

TEST(AtomicFileSinkWithoutLinks, ARenameThatFailsTakesItsPlaceholderAlong) {
  TempFolder folder;
  // With EIO the save must fail with the cannot-create message and leave the folder empty.
  const testing::RefusedLinks stick(EIO);
  const std::string message = SaveError(folder.Path() / "Brief.pdf", "%PDF-1.4");
  EXPECT_NE(message.find("kann nicht angelegt werden"), std::string::npos) << message;
  EXPECT_TRUE(folder.Names().empty());
}

// A real exFAT file system, as on a stick, mounted through exfat-fuse on a loop device.
class ExfatStick {
 public:
  // Each setup step that fails records why and returns early with mounted_ still false, so the
  // test skips instead of failing.
  ExfatStick() {
    if (::geteuid() != 0) {
      skipReason_ = "mounting an exFAT image needs root";
      return;
    }
    if (!Succeeds("command -v mkfs.exfat && command -v mount.exfat-fuse && command -v losetup")) {
      skipReason_ = "mkfs.exfat or mount.exfat-fuse is missing (Debian packages exfatprogs, exfat-fuse)";
      return;
    }
    image_ = root_.Path() / "stick.img";
    mountPoint_ = root_.Path() / "stick";
    fs::create_directory(mountPoint_);
    const std::string image = Quoted(image_);
    if (!Succeeds("truncate -s 16M " + image + " && mkfs.exfat " + image)) {
      skipReason_ = "mkfs.exfat could not format an image";
      return;
    }
    // losetup -f --show attaches the image to the first free device and prints that device's path.
    loop_ = Output("losetup -f --show " + image);
    if (loop_.empty()) {
      skipReason_ = "no loop device is free";
      return;
    }
    if (!Succeeds("mount.exfat-fuse " + loop_ + " " + Quoted(mountPoint_))) {
      skipReason_ = "exfat-fuse could not mount the image (no /dev/fuse?)";
      return;
    }
    mounted_ = true;
  }
  // Runs before root_ is destroyed, so the mount is detached and the loop device freed before the
  // folder holding the image goes. MNT_DETACH unmounts lazily even while the mount is busy.
  ~ExfatStick() {
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    if (!loop_.empty()) Succeeds("losetup -d " + loop_);
  }
  // Not copyable, because two copies would each unmount and free the same devices.
  ExfatStick(const ExfatStick&) = delete;
  ExfatStick& operator=(const ExfatStick&) = delete;

  const std::string& SkipReason() const { return skipReason_; }
  const fs::path& Folder() const { return mountPoint_; }

 private:
  static std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }
  // Discards the output and returns true only on exit status 0.
  static bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
  static std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }

  TempFolder root_;
  fs::path image_;
  fs::path mountPoint_;
  std::string loop_;
  bool mounted_ = false;
  std::string skipReason_;
};

TEST(AtomicFileSinkWithoutLinks, SavesOnAnExfatStick) {
  const ExfatStick stick;
  if (!stick.SkipReason().empty()) GTEST_SKIP() << stick.SkipReason();
  ExpectSavesWithoutLinks(stick.Folder());
}

}  // namespace
}  // namespace quorvane
