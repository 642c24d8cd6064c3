/*
 * Checks ReadProfileOcrOption and WriteProfileOcrOption, which keep a text recognition switch and
 * a language string for each profile ID in an INI settings store under XDG_CONFIG_HOME. The
 * fixture points both the data folder and the configuration folder at a temporary directory, so
 * every test starts with nothing stored. The second test shows that the option lives outside the
 * profile file: saving the profiles after changing it leaves the file's bytes as they were.
 */
#include "profiles/profile_ocr_option.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QDir>
#include <QTemporaryDir>

#include "profile_file_builder.h"
#include "profiles/profile_store.h"

namespace quorvane {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProfileOcrOption : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // Both variables are set before any read or write so that neither the real data folder nor the
    // real settings file is touched.
    qputenv("QUORVANE_HOME", home_.filePath("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
  }
  void TearDown() override {
    qunsetenv("QUORVANE_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }
  QTemporaryDir home_;
};

TEST_F(ProfileOcrOption, IsKeptPerProfileIdInTheSettingsStore) {
  // Without a stored entry the option is off and the languages are "deu+eng".
  EXPECT_FALSE(ReadProfileOcrOption(7).Enabled);
  EXPECT_EQ(ReadProfileOcrOption(7).Languages, QStringLiteral("deu+eng"));

  WriteProfileOcrOption(7, {true, QStringLiteral("deu")});
  // Languages that are only blank read back as the default string.
  WriteProfileOcrOption(8, {false, QStringLiteral(" ")});
  EXPECT_TRUE(ReadProfileOcrOption(7).Enabled);
  EXPECT_EQ(ReadProfileOcrOption(7).Languages, QStringLiteral("deu"));
  EXPECT_FALSE(ReadProfileOcrOption(8).Enabled);
  EXPECT_EQ(ReadProfileOcrOption(8).Languages, QStringLiteral("deu+eng"));

  // Opens the INI file directly to check the key layout: group Profiles/<id>, with the switch
  // stored as "1".
  QSettings store(home_.filePath("config/Kestrow/Quorvane.ini"), QSettings::IniFormat);
  EXPECT_EQ(store.value("Profiles/7/Ocr").toString(), QStringLiteral("1"));
  EXPECT_EQ(store.value("Profiles/7/OcrLanguages").toString(), QStringLiteral("deu"));
}

TEST_F(ProfileOcrOption, LeavesTheProfileFileByteForByteAsItWas) {
  test::ProfileFileBuilder file(test::kLayout191);
  file.AllDescriptors();
  file.Record({4, std::string("Rechnungen"), {}, std::string("/srv/scans"), {}, 1, 300, 0, 0, 250, 1, 0, 0, {}, 0, {},
               0, 0, 0, {}, 0, 1, 17});
  const QByteArray bytes = file.Bytes();
  QDir().mkpath(home_.filePath("home"));
  QFile out(home_.filePath("home/Vantel.dat"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  out.close();

  TProfileStore dm;
  // LoadProfiles makes the file's only profile, ID 4, the current row, so MemDataID gives 4.
  dm.LoadProfiles();
  WriteProfileOcrOption(dm.MemDataID.AsInteger(), {true, QStringLiteral("deu+eng")});
  dm.SaveProfiles();
  // SaveProfiles writes the table again, and the result must equal the file the builder made.
  EXPECT_EQ(ReadAll(home_.filePath("home/Vantel.dat")), bytes);
  EXPECT_TRUE(ReadProfileOcrOption(4).Enabled);
}

}  // namespace
}  // namespace quorvane
