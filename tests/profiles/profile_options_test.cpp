#include "profiles/profile_options.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QDir>
#include <QTemporaryDir>

#include "profile_file_builder.h"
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
  QTemporaryDir home_;
};

TEST_F(ProfileOptions, IsKeptPerProfileIdInTheSettingsStore) {
  EXPECT_FALSE(ReadProfileOptions(7).Ocr);
  EXPECT_EQ(ReadProfileOptions(7).OcrLanguages, QStringLiteral("deu+eng"));

  WriteProfileOptions(7, {true, QStringLiteral("deu")});
  WriteProfileOptions(8, {false, QStringLiteral(" ")});
  EXPECT_TRUE(ReadProfileOptions(7).Ocr);
  EXPECT_EQ(ReadProfileOptions(7).OcrLanguages, QStringLiteral("deu"));
  EXPECT_FALSE(ReadProfileOptions(8).Ocr);
  EXPECT_EQ(ReadProfileOptions(8).OcrLanguages, QStringLiteral("deu+eng"));

  QSettings store(home_.filePath("config/Kestrow/Quorvane.ini"), QSettings::IniFormat);
  EXPECT_EQ(store.value("Profiles/7/Ocr").toString(), QStringLiteral("1"));
  EXPECT_EQ(store.value("Profiles/7/OcrLanguages").toString(), QStringLiteral("deu"));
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
    dm.MemData.Delete();
    dm.SaveProfiles();
  }
  TProfileStore dm;
  dm.LoadProfiles();
  InsertNewProfile(dm.MemData);
  ASSERT_EQ(dm.MemDataID.AsInteger(), id) << "the table should give the freed ID again";
  EXPECT_FALSE(ReadProfileOptions(id).Ocr);
  EXPECT_EQ(ReadProfileOptions(id).OcrLanguages, kDefaultOcrLanguages);
}

}  // namespace
}  // namespace quorvane
