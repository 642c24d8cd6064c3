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

#include <cstdio>
#include <ctime>
#include <iterator>

#include "support/file_size_limit.h"
#include "temp_folder.h"
#include "writers/common/byte_sink.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using testing::TempFolder;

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
    // The temporary name is the host's and the process's, never the document's.
    EXPECT_LE(fs::path(sink.TempPath()).filename().string().size(), 7u + 64u + 1u + 10u + 1u + 12u);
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

// The folder opened at the start is the one written to: one swapped for a
// link meanwhile is not written through.
TEST(AtomicFileSink, TheFolderOpenedAtTheStartIsTheOneWrittenTo) {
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
}

std::string Contents(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// ~/Scans pointing at a mounted share: links to the folder and on its way are
// followed. The document's own name is never followed: a link there is a name
// taken, and replacing it replaces the link, not what it points to.
TEST(AtomicFileSink, LinksToTheFolderAreFollowedButNeverTheDocumentsName) {
  TempFolder root;
  fs::create_directories(root.Path() / "Freigabe" / "Ablage");
  fs::create_directory_symlink("Freigabe/Ablage", root.Path() / "Scans");
  fs::create_directory_symlink("Freigabe", root.Path() / "Netz");
  fs::create_directory_symlink(root.Path() / "Netz", root.Path() / "Netz2");
  for (const fs::path& target : {root.Path() / "Scans" / "Brief.pdf", root.Path() / "Netz2" / "Ablage" / "Akte.pdf"}) {
    AtomicFileSink sink(target.string());
    sink.Write(std::string_view("%PDF-1.4"));
    sink.Commit();
  }
  EXPECT_EQ(Contents(root.Path() / "Freigabe" / "Ablage" / "Brief.pdf"), "%PDF-1.4");
  EXPECT_EQ(Contents(root.Path() / "Freigabe" / "Ablage" / "Akte.pdf"), "%PDF-1.4");

  fs::create_symlink("../Fremd.pdf", root.Path() / "Freigabe" / "Ablage" / "Falle.pdf");
  const std::string trap = (root.Path() / "Scans" / "Falle.pdf").string();
  try {
    AtomicFileSink sink(trap);
    sink.Write(std::string_view("mine"));
    sink.Commit();
    FAIL() << "written through a link";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find("\"" + trap + "\" existiert bereits"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(fs::exists(root.Path() / "Freigabe" / "Fremd.pdf"));
  {
    AtomicFileSink sink(trap, AtomicFileSink::TExisting::Replaced);
    sink.Write(std::string_view("replaced"));
    sink.Commit();
  }
  EXPECT_FALSE(fs::exists(root.Path() / "Freigabe" / "Fremd.pdf"));
  EXPECT_FALSE(fs::is_symlink(trap));
  EXPECT_EQ(Contents(trap), "replaced");
}

mode_t SavedMode(const fs::path& folder, mode_t umask) {
  const mode_t saved = ::umask(umask);
  {
    AtomicFileSink sink((folder / "Rechte.pdf").string(), AtomicFileSink::TExisting::Replaced);
    sink.Commit();
  }
  ::umask(saved);
  struct stat info {};
  ::stat((folder / "Rechte.pdf").c_str(), &info);
  return info.st_mode & 07777;
}

// Documents are made as every other program makes files: mode 0666, and the
// umask and the folder's default ACL decide.
TEST(AtomicFileSink, TheUmaskDecidesADocumentsPermissions) {
  TempFolder folder;
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {002, 0664}, {077, 0600}, {0, 0666}};
  for (const auto& c : cases) EXPECT_EQ(SavedMode(folder.Path(), c.umask), c.mode) << std::oct << c.umask;
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (::pclose(pipe) != 0) return "failed";
  }
  return out;
}

TEST(AtomicFileSink, AFoldersDefaultAclLetsTheGroupWrite) {
  TempFolder folder;
  const std::string quoted = "'" + folder.Path().string() + "'";
  if (CommandOutput("setfacl -d -m g:" + std::to_string(::getgid()) + ":rw " + quoted) == "failed")
    GTEST_SKIP() << "setfacl (Debian package acl) is missing or this file system has no access lists";
  SavedMode(folder.Path(), 022);
  const std::string acl = CommandOutput("getfacl -c '" + (folder.Path() / "Rechte.pdf").string() + "'");
  EXPECT_NE(acl.find("mask::rw-"), std::string::npos) << acl;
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
