/*
 * Checks ReadProfileOptions and WriteProfileOptions, which keep per-profile options in the data
 * folder named by QUORVANE_HOME, in Vantel.opt beside the profile file. Options set on one ID in
 * one data folder are not seen from another folder. Older entries under Profiles in the settings
 * store are moved once into the first data folder that reads options and are then removed from the
 * store, while the store's other groups are left alone. Two tests tie the options to
 * TProfileStore: saving leaves the profile file unchanged, and a new profile on a freed ID starts
 * with the defaults.
 */
#include "profiles/profile_options.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include "profile_file_builder.h"
#include "shell/settings_store.h"
#include "profiles/new_profile.h"
#include "profiles/profile_store.h"

namespace quorvane {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProfileOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("QUORVANE_HOME", home_.filePath("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
  }
  void TearDown() override {
    qunsetenv("QUORVANE_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }
  // Switching QUORVANE_HOME between calls makes the next read and write use another data folder
  // within the same test.
  void UseDataFolder(const char* name) { qputenv("QUORVANE_HOME", home_.filePath(name).toUtf8()); }
  QTemporaryDir home_;
};

TEST_F(ProfileOptions, IsKeptPerProfileIdInTheDataFolder) {
  EXPECT_FALSE(ReadProfileOptions(7).Ocr);
  EXPECT_EQ(ReadProfileOptions(7).OcrLanguages, QStringLiteral("deu+eng"));

  WriteProfileOptions(7, {true, QStringLiteral("deu")});
  WriteProfileOptions(8, {false, QStringLiteral(" ")});
  EXPECT_TRUE(ReadProfileOptions(7).Ocr);
  EXPECT_EQ(ReadProfileOptions(7).OcrLanguages, QStringLiteral("deu"));
  EXPECT_FALSE(ReadProfileOptions(8).Ocr);
  EXPECT_EQ(ReadProfileOptions(8).OcrLanguages, QStringLiteral("deu+eng"));

  EXPECT_TRUE(QFile::exists(home_.filePath("home/Vantel.opt")));
  // Writing goes only to Vantel.opt; the settings store gets no Profiles group.
  EXPECT_TRUE(StoredSettingGroups("Profiles").isEmpty()) << "nothing in the user's settings";
}

// Each data folder has its own profile 1.
TEST_F(ProfileOptions, TwoDataFoldersKeepTheirOwnOptionsForTheSameId) {
  UseDataFolder("erste");
  // The first four values are Ocr, OcrLanguages, AutoRotate and Deskew; a fifth value is also set.
  WriteProfileOptions(1, {true, QStringLiteral("deu"), true, false, true});
  UseDataFolder("zweite");
  // Profile 1 of the second folder reads as all defaults, although the first folder has options
  // for ID 1.
  EXPECT_EQ(ReadProfileOptions(1), TProfileOptions{});
  WriteProfileOptions(1, {false, QStringLiteral("eng"), false, true});
  UseDataFolder("erste");
  EXPECT_EQ(ReadProfileOptions(1), (TProfileOptions{true, QStringLiteral("deu"), true, false, true}));
}

// Options that an older version kept in the settings store go to the first
// data folder that reads options, and only to that one.
TEST_F(ProfileOptions, OptionsInTheSettingsStoreMoveOnceToTheDataFolder) {
  // As an older version left them, beside another value of the store.
  WriteStoredSetting("Profiles/1", "Ocr", "1");
  WriteStoredSetting("Profiles/1", "OcrLanguages", "deu");
  WriteStoredSetting("Profiles/1", "AutoRotate", "1");
  WriteStoredSetting("Profiles/1", "Deskew", "0");
  WriteStoredSetting("Profiles/3", "Deskew", "1");
  WriteStoredSetting("Scanner", "LastScanner", "test:0");
  UseDataFolder("erste");
  // The moved AutoRotate=1 and Deskew=0 fill the third and fourth values.
  EXPECT_EQ(ReadProfileOptions(1), (TProfileOptions{true, QStringLiteral("deu"), true, false}));
  // A profile with only Deskew in the store gets defaults for the others, including
  // kDefaultOcrLanguages.
  EXPECT_EQ(ReadProfileOptions(3), (TProfileOptions{false, kDefaultOcrLanguages, false, true}));
  EXPECT_TRUE(QFile::exists(home_.filePath("erste/Vantel.opt")));
  EXPECT_TRUE(StoredSettingGroups("Profiles").isEmpty()) << "the options left the store";
  EXPECT_EQ(ReadStoredSetting("Scanner", "LastScanner"), "test:0") << "the rest stayed";

  UseDataFolder("zweite");
  // The move happened once into "erste", so the second folder neither sees the options nor gets a
  // file.
  EXPECT_EQ(ReadProfileOptions(1), TProfileOptions{});
  EXPECT_FALSE(QFile::exists(home_.filePath("zweite/Vantel.opt")));
  // Removes the store group this test wrote besides the moved options.
  DeleteStoredSettingGroup("Scanner");
}

TEST_F(ProfileOptions, LeavesTheProfileFileByteForByteAsItWas) {
  test::ProfileFileBuilder file(test::kLayout191);
  file.AllDescriptors();
  file.Record({4,   std::string("Rechnungen"),
               {},  std::string("/srv/scans"),
               {},  1,
               300, 0,
               0,   250,
               1,   0,
               0,   {},
               0,   {},
               0,   0,
               0,   {},
               0,   1,
               17});
  const QByteArray bytes = file.Bytes();
  QDir().mkpath(home_.filePath("home"));
  QFile out(home_.filePath("home/Vantel.dat"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  out.close();

  TProfileStore dm;
  dm.LoadProfiles();
  // The options file is written while the profile store is loaded, and the save that follows must
  // still leave Vantel.dat unchanged.
  WriteProfileOptions(dm.MemDataID.AsInteger(), {true, QStringLiteral("deu+eng")});
  dm.SaveProfiles();
  EXPECT_EQ(ReadAll(home_.filePath("home/Vantel.dat")), bytes);
  EXPECT_TRUE(ReadProfileOptions(4).Ocr);
}

// A profile made anew on the ID of a deleted one (the next start counts IDs
// from the file again) does not inherit its options.
TEST_F(ProfileOptions, ANewProfileOnAReusedIdStartsWithEveryOptionOff) {
  int id = 0;
  {
    TProfileStore dm;
    dm.LoadProfiles();
    InsertNewProfile(dm.MemData);
    id = dm.MemDataID.AsInteger();
    WriteProfileOptions(id, {true, QStringLiteral("deu")});
    // The only profile is deleted after its options were written, and the table is saved without
    // it.
    dm.MemData.Delete();
    dm.SaveProfiles();
  }
  TProfileStore dm;
  dm.LoadProfiles();
  InsertNewProfile(dm.MemData);
  // After a restart the new profile takes the freed ID again, so defaults are expected only if the
  // old options went with the deleted profile.
  ASSERT_EQ(dm.MemDataID.AsInteger(), id) << "the table should give the freed ID again";
  EXPECT_FALSE(ReadProfileOptions(id).Ocr);
  EXPECT_EQ(ReadProfileOptions(id).OcrLanguages, kDefaultOcrLanguages);
}

}  // namespace
}  // namespace quorvane
