/*
 * Tests GetUniqueTempFileName, which builds a name from up to three prefix characters, an
 * upper-case hex number and .TMP in a given folder. With number 0 it searches for a free number
 * and reserves it by creating an empty file. With a nonzero number it only formats the name. Each
 * test gets a fresh QTemporaryDir from the fixture, so files left by one test never affect
 * another.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "shell/client_routines.h"

namespace quorvane {
namespace {

class GetUniqueTempFileNameTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  QString Folder() const { return folder_.path(); }
  bool Exists(const QString& name) const { return QFile::exists(folder_.filePath(name)); }

 private:
  QTemporaryDir folder_;
};

TEST_F(GetUniqueTempFileNameTest, NameIsThreePrefixCharactersUpperHexAndTmp) {
  // Only three characters of the prefix survive, and the hex part has one to four digits.
  static const QRegularExpression format(QStringLiteral("^Bac[0-9A-F]{1,4}\\.TMP$"));
  const QString name = GetUniqueTempFileName(QStringLiteral("Backup"), 0, Folder(), false);
  EXPECT_TRUE(format.match(name).hasMatch()) << name.toStdString();
  EXPECT_TRUE(Exists(name)) << "the name is reserved by an empty file";
  EXPECT_EQ(QFile(QDir(Folder()).filePath(name)).size(), 0);
}

TEST_F(GetUniqueTempFileNameTest, ShortPrefixIsKeptWhole) {
  const QString name = GetUniqueTempFileName(QStringLiteral("q"), 0, Folder(), false);
  EXPECT_TRUE(name.startsWith(u'q'));
  // A one-character prefix is neither padded nor repeated, so the second character must not be the
  // prefix again.
  EXPECT_FALSE(name.at(1) == u'q');
}

TEST_F(GetUniqueTempFileNameTest, FullPathSwitchGivesFolderAndName) {
  const QString path = GetUniqueTempFileName(QStringLiteral("abc"), 0, Folder(), true);
  EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(Folder()).absoluteFilePath());
  EXPECT_TRUE(QFile::exists(path));
  const QString withSlash = GetUniqueTempFileName(QStringLiteral("abc"), 0, Folder() + u'/', true);
  // A folder given with a trailing slash must not produce a doubled separator.
  EXPECT_FALSE(withSlash.contains(QStringLiteral("//")));
}

TEST_F(GetUniqueTempFileNameTest, ExistingNamesAreSkipped) {
  for (const char* taken : {"abc1.TMP", "abc2.TMP", "abc4.TMP"}) {
    QFile file(QDir(Folder()).filePath(QString::fromUtf8(taken)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
  }
  // Names 1, 2 and 4 are taken. The first call gets 3 and creates abc3.TMP, and the second call
  // then finds 1 to 4 taken and gets 5. This shows that the search runs upward and that each
  // reservation counts for the next call.
  EXPECT_EQ(GetUniqueTempFileName(QStringLiteral("abc"), 0, Folder(), false), QStringLiteral("abc3.TMP"));
  EXPECT_EQ(GetUniqueTempFileName(QStringLiteral("abc"), 0, Folder(), false), QStringLiteral("abc5.TMP"));
  QFile kept(QDir(Folder()).filePath(QStringLiteral("abc1.TMP")));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "keep") << "an existing file is never overwritten";
}

TEST_F(GetUniqueTempFileNameTest, ConcurrentCallersNeverShareAName) {
  constexpr int kPerThread = 150;
  std::vector<QString> first, second;
  const auto take = [this](std::vector<QString>& out) {
    for (int i = 0; i < kPerThread; ++i) {
      out.push_back(GetUniqueTempFileName(QStringLiteral("abc"), 0, Folder(), false));
    }
  };
  std::thread a(take, std::ref(first));
  std::thread b(take, std::ref(second));
  a.join();
  b.join();
  QSet<QString> all(first.begin(), first.end());
  all.unite(QSet<QString>(second.begin(), second.end()));
  // 300 distinct names and 300 files show that two threads racing on the same prefix each reserved
  // a name of their own rather than only computing one.
  EXPECT_EQ(all.size(), 2 * kPerThread);
  EXPECT_EQ(QDir(Folder()).entryList(QDir::Files).size(), 2 * kPerThread);
}

TEST_F(GetUniqueTempFileNameTest, GivenNumberIsOnlyFormatted) {
  // With a nonzero number the prefix is still cut to three characters, the number is printed as
  // upper-case hex, and no file is created.
  EXPECT_EQ(GetUniqueTempFileName(QStringLiteral("abcdef"), 0x1A2F, Folder(), false), QStringLiteral("abc1A2F.TMP"));
  EXPECT_FALSE(Exists(QStringLiteral("abc1A2F.TMP")));
  // 0xFFFF gives the widest hex part, four digits.
  EXPECT_EQ(GetUniqueTempFileName(QStringLiteral("x"), 0xFFFF, Folder(), false), QStringLiteral("xFFFF.TMP"));
}

TEST_F(GetUniqueTempFileNameTest, MissingFolderIsAnErrorNamingTheFolder) {
  const QString missing = Folder() + QStringLiteral("/not-there");
  try {
    GetUniqueTempFileName(QStringLiteral("abc"), 0, missing, false);
    FAIL() << "expected an error";
  } catch (const std::system_error& error) {
    // The error carries the missing-file code and names the folder in its message.
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    EXPECT_NE(std::string(error.what()).find("not-there"), std::string::npos) << error.what();
  }
}

TEST_F(GetUniqueTempFileNameTest, PrefixThatWouldLeaveTheFolderIsRefused) {
  EXPECT_THROW(GetUniqueTempFileName(QStringLiteral("../x"), 0, Folder(), false), std::invalid_argument);
  EXPECT_THROW(GetUniqueTempFileName(QStringLiteral("a/"), 0, Folder(), false), std::invalid_argument);
  // Both refusals happen before anything is written in the folder.
  EXPECT_TRUE(QDir(Folder()).isEmpty());
}

}  // namespace
}  // namespace quorvane
