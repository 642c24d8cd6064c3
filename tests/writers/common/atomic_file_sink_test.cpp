// Documents reach their name only when complete, whatever the name's length,
// and a failure says which document it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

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
    EXPECT_LE(fs::path(sink.TempPath()).filename().string().size(), 10u);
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
  Touch(folder.Path() / ".qv-a1B2c3", old);        // ours, left by a killed save
  Touch(folder.Path() / ".qv-d4E5f6", std::chrono::hours(1));  // ours, maybe still being written
  Touch(folder.Path() / ".qv-a1B2c3.pdf", old);    // not our pattern
  Touch(folder.Path() / ".qv-a1B2", old);
  Touch(folder.Path() / "Brief.pdf.part-abcdef", old);
  Touch(folder.Path() / "Brief.pdf", old);
  fs::create_directory(folder.Path() / ".qv-g7H8i9");
  fs::last_write_time(folder.Path() / ".qv-g7H8i9", fs::file_time_type::clock::now() - old);
  {
    AtomicFileSink sink((folder.Path() / "Neu.pdf").string());
    sink.Commit();
  }
  EXPECT_EQ(folder.Names(), (std::set<std::string>{".qv-d4E5f6", ".qv-a1B2c3.pdf", ".qv-a1B2", "Brief.pdf.part-abcdef",
                                                   "Brief.pdf", ".qv-g7H8i9", "Neu.pdf"}));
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
