/*
 * Checks the order in which DataFolder picks its folder. QUORVANE_HOME wins when set and
 * non-empty, with a relative value made absolute and a closing separator dropped. Next comes an
 * absolute XDG_DATA_HOME with "Quorvane" below it, and last HOME/.local/share/Quorvane. The folder
 * chosen is created. Each test sets variables through ScopedEnv, which holds for its scope, below
 * the fixture's temporary root.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "shell/client_routines.h"
#include "test_environment.h"

namespace quorvane {
namespace {

using testing::ScopedEnv;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(root_.isValid()); }
  QString Under(const char* relative) const { return root_.filePath(QString::fromUtf8(relative)); }

 private:
  QTemporaryDir root_;
};

TEST_F(DataFolderTest, QuorvaneHomeWinsAndIsCreated) {
  const ScopedEnv home("QUORVANE_HOME", Under("custom/place"));
  const ScopedEnv data("XDG_DATA_HOME", Under("xdg"));
  EXPECT_EQ(DataFolder(), Under("custom/place"));
  EXPECT_TRUE(QFileInfo(Under("custom/place")).isDir());
  // When QUORVANE_HOME wins, the XDG folder is not created.
  EXPECT_FALSE(QFileInfo::exists(Under("xdg")));
}

TEST_F(DataFolderTest, ClosingSeparatorOfQuorvaneHomeIsDropped) {
  const ScopedEnv home("QUORVANE_HOME", Under("slash") + u'/');
  EXPECT_EQ(DataFolder(), Under("slash"));
}

TEST_F(DataFolderTest, RelativeQuorvaneHomeBecomesAbsolute) {
  const QString before = QDir::currentPath();
  // Under("") is the root itself. The old current folder is restored before the check, so a
  // failure does not change it for the tests that follow.
  ASSERT_TRUE(QDir::setCurrent(Under("")));
  const ScopedEnv home("QUORVANE_HOME", QStringLiteral("rel"));
  const QString folder = DataFolder();
  QDir::setCurrent(before);
  EXPECT_EQ(folder, QFileInfo(Under("rel")).absoluteFilePath());
}

TEST_F(DataFolderTest, WithoutQuorvaneHomeTheXdgDataFolderIsUsed) {
  // A null QString and an empty string both count as no QUORVANE_HOME.
  for (const QString& unsetOrEmpty : {QString(), QStringLiteral("")}) {
    const ScopedEnv home("QUORVANE_HOME", unsetOrEmpty);
    const ScopedEnv data("XDG_DATA_HOME", Under("xdg"));
    EXPECT_EQ(DataFolder(), Under("xdg/Quorvane"));
    EXPECT_TRUE(QFileInfo(Under("xdg/Quorvane")).isDir());
  }
}

TEST_F(DataFolderTest, WithoutEitherTheDefaultBelowHomeIsUsed) {
  const ScopedEnv home("QUORVANE_HOME", QString());
  const ScopedEnv userHome("HOME", Under("user"));
  // A relative XDG_DATA_HOME is ignored, just as an unset one is.
  for (const QString& unsetOrRelative : {QString(), QStringLiteral("relative/data")}) {
    const ScopedEnv data("XDG_DATA_HOME", unsetOrRelative);
    EXPECT_EQ(DataFolder(), Under("user/.local/share/Quorvane"));
  }
  EXPECT_TRUE(QFileInfo(Under("user/.local/share/Quorvane")).isDir());
}

}  // namespace
}  // namespace quorvane
