/*
 * Tests the settings store through WriteStoredSetting and ReadStoredSetting: where the INI file
 * lands, that texts survive a round trip, that absent entries read empty, and that
 * backslash-separated registry-style keys name the same group as slash-separated ones. The store
 * file lies under XDG_CONFIG_HOME, which the shared test environment points at a temporary folder
 * before any test runs.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

#include "shell/settings_store.h"

namespace quorvane {
namespace {

// Every test writes under its own group so that the shared store does not link them.
QString FreshKey() { return QStringLiteral("Test/") + QUuid::createUuid().toString(QUuid::Id128); }

// This is the expected path of the INI file, and it only makes sense while XDG_CONFIG_HOME is set,
// which the first test asserts.
QString StoreFile() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Kestrow/Quorvane.ini"); }

TEST(SettingsStore, LivesInTheConfigFolderOfTheTestEnvironment) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
  WriteStoredSetting(QStringLiteral("Scanner"), QStringLiteral("LastScanner"), QStringLiteral("test:0"));
  // The file is read with its own QSettings, bypassing the store, so the test checks both the
  // file's location and its group/key layout.
  QSettings file(StoreFile(), QSettings::IniFormat);
  EXPECT_EQ(file.value(QStringLiteral("Scanner/LastScanner")).toString(), QStringLiteral("test:0"));
}

TEST(SettingsStore, WrittenTextsReadBackUnchanged) {
  const QString key = FreshKey();
  const QString texts[] = {
      QStringLiteral("pixma:04A91912_123456"),
      QStringLiteral("Größe, mit Komma; und = Zeichen"),
      QStringLiteral("  leading and trailing blanks  "),
      QStringLiteral("two\nlines"),
  };
  for (const QString& text : texts) {
    WriteStoredSetting(key, QStringLiteral("Value"), text);
    EXPECT_EQ(ReadStoredSetting(key, QStringLiteral("Value")), text);
  }
}

TEST(SettingsStore, MissingGroupOrValueReadsEmpty) {
  const QString key = FreshKey();
  EXPECT_EQ(ReadStoredSetting(key, QStringLiteral("LastScanner")), QString());
  WriteStoredSetting(key, QStringLiteral("Other"), QStringLiteral("x"));
  EXPECT_EQ(ReadStoredSetting(key, QStringLiteral("LastScanner")), QString());
}

TEST(SettingsStore, RegistryStyleKeysNameTheSameGroup) {
  const QString group = QUuid::createUuid().toString(QUuid::Id128);
  WriteStoredSetting(QStringLiteral("Software\\Kestrow\\Quorvane\\FormStore\\") + group, QStringLiteral("Left"),
                     QStringLiteral("100"));
  EXPECT_EQ(ReadStoredSetting(QStringLiteral("FormStore/") + group, QStringLiteral("Left")), QStringLiteral("100"));
  // A trailing backslash must also be dropped when the key is mapped to its group.
  EXPECT_EQ(ReadStoredSetting(QStringLiteral("FormStore\\") + group + u'\\', QStringLiteral("Left")),
            QStringLiteral("100"));
}

}  // namespace
}  // namespace quorvane
