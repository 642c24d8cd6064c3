// Documents reach their name only when complete, whatever the name's length,
// and a failure says which document it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <iterator>

#include "support/file_size_limit.h"
#include "writers/common/byte_sink.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "qv-sink-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename().string());
    return names;
  }

 private:
  fs::path path_;
};

void Touch(const fs::path& path, std::chrono::hours age) {
  std::ofstream(path) << "left behind";
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

TEST(AtomicFileSink, TheLongestNameTheFileSystemTakesIsWritten) {
  TempFolder folder;
  const std::string name = std::string(251, 'n') + ".pdf";
  {
    AtomicFileSink sink((folder.Path() / name).string());
    sink.Write(std::string_view("%PDF-1.4"));
    EXPECT_LE(fs::path(sink.TempPath()).filename().string().size(), 19u);
    sink.Commit();
  }
  EXPECT_EQ(folder.Names(), std::set<std::string>{name});
}

TEST(AtomicFileSink, AWriteErrorNamesTheDocument) {
  TempFolder folder;
  const std::string target = (folder.Path() / "Rechnung.pdf").string();
  std::string message;
  try {
    const testing::FileSizeLimit full(4096);
    AtomicFileSink sink(target);
    const std::vector<std::uint8_t> block(64 * 1024, 0x55);
    sink.Write(block);
    sink.Commit();
  } catch (const std::system_error& error) {
    message = error.what();
  }
  EXPECT_NE(message.find("\"" + target + "\""), std::string::npos) << message;
  EXPECT_TRUE(folder.Names().empty());
}

TEST(AtomicFileSink, TheNextSaveRemovesOnlyOurOwnDayOldTemporaryFiles) {
  TempFolder folder;
  const std::chrono::hours old(25);
  Touch(folder.Path() / ".qvtmp-0123456789ab", old);                    // ours, left by a killed save
  Touch(folder.Path() / ".qvtmp-cdef01234567", std::chrono::hours(1));  // ours, maybe still being written
  Touch(folder.Path() / ".qv-backup", old);                             // a user's, in the old pattern
  Touch(folder.Path() / ".qv-notes1", old);
  Touch(folder.Path() / ".qvtmp-0123456789ab.pdf", old);
  Touch(folder.Path() / ".qvtmp-0123456789AB", old);
  Touch(folder.Path() / "Brief.pdf", old);
  fs::create_directory(folder.Path() / ".qvtmp-89abcdef0123");
  fs::last_write_time(folder.Path() / ".qvtmp-89abcdef0123", fs::file_time_type::clock::now() - old);
  fs::create_symlink("Brief.pdf", folder.Path() / ".qvtmp-456789abcdef");
  const timespec then{std::time(nullptr) - 25 * 3600, 0};
  const timespec times[2] = {then, then};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder.Path() / ".qvtmp-456789abcdef").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  std::set<std::string> kept = {".qvtmp-cdef01234567",     ".qv-backup",          ".qv-notes1",
                                ".qvtmp-0123456789ab.pdf", ".qvtmp-0123456789AB", "Brief.pdf",
                                ".qvtmp-89abcdef0123",     ".qvtmp-456789abcdef", "Neu.pdf"};
  if (::geteuid() == 0) {  // another user's file can be made only as root
    Touch(folder.Path() / ".qvtmp-aaaaaaaaaaaa", old);
    ASSERT_EQ(::chown((folder.Path() / ".qvtmp-aaaaaaaaaaaa").c_str(), 4711, 4711), 0);
    kept.insert(".qvtmp-aaaaaaaaaaaa");
  }
  {
    AtomicFileSink sink((folder.Path() / "Neu.pdf").string());
    sink.Commit();
  }
  EXPECT_EQ(folder.Names(), kept);
  EXPECT_TRUE(fs::is_regular_file(folder.Path() / "Brief.pdf"));
}

// A file that appears under the name while the document is written is never
// replaced: the save fails naming the document, and nothing of it is left.
TEST(AtomicFileSink, ANameTakenMeanwhileIsNotReplaced) {
  TempFolder folder;
  const std::string target = (folder.Path() / "Gemeinsam.pdf").string();
  std::string message;
  try {
    AtomicFileSink sink(target);
    sink.Write(std::string_view("mine"));
    std::ofstream(target) << "the other station's";
    sink.Commit();
  } catch (const std::system_error& error) {
    message = error.what();
    EXPECT_EQ(error.code(), std::errc::file_exists);
  }
  EXPECT_NE(message.find("\"" + target + "\" existiert bereits"), std::string::npos) << message;
  EXPECT_EQ(folder.Names(), std::set<std::string>{"Gemeinsam.pdf"});
  std::ifstream kept(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the other station's");
}

// The folder opened is the one written to: one swapped for a link meanwhile is
// not written through, and a link as the folder is refused from the start.
TEST(AtomicFileSink, TheTargetFolderIsNeverALink) {
  TempFolder root;
  fs::create_directory(root.Path() / "Ablage");
  fs::create_directory(root.Path() / "Fremd");
  {
    AtomicFileSink sink((root.Path() / "Ablage" / "Brief.pdf").string());
    sink.Write(std::string_view("%PDF-1.4"));
    fs::rename(root.Path() / "Ablage", root.Path() / "Ablage.alt");
    fs::create_directory_symlink("Fremd", root.Path() / "Ablage");
    sink.Commit();
  }
  EXPECT_TRUE(fs::is_regular_file(root.Path() / "Ablage.alt" / "Brief.pdf"));
  EXPECT_TRUE(fs::is_empty(root.Path() / "Fremd"));

  const std::string throughLink = (root.Path() / "Ablage" / "Zweiter.pdf").string();
  try {
    AtomicFileSink sink(throughLink);
    FAIL() << "written through a link";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find("\"" + throughLink + "\""), std::string::npos) << error.what();
  }
  EXPECT_TRUE(fs::is_empty(root.Path() / "Fremd"));
}

TEST(AtomicFileSink, AnAbandonedSaveLeavesNothing) {
  TempFolder folder;
  {
    AtomicFileSink sink((folder.Path() / "Abbruch.pdf").string());
    sink.Write(std::string_view("partial"));
  }
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace quorvane
