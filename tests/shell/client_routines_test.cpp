/*
 * Table-driven checks of small shell helpers: file-name validity, dropping a closing separator,
 * swapping an extension, GUID text, the user and host names, and the temporary folder. Each table
 * row pairs an input with the result expected, and a failure prints that input.
 */
#include "shell/client_routines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>

namespace quorvane {
namespace {

struct NameCase {
  const char16_t* name;
  bool valid;
};

// Accepted names include spaces, punctuation, "?" and non-Latin letters. Refused are the empty
// name, any dot, separators, a drive colon, * " < > |, C0 controls, DEL and C1 controls.
TEST(IsValidFileName, AcceptsDocumentNamesAndRefusesSeparatorsAndDots) {
  const NameCase cases[] = {
      {u"", false},
      {u"Rechnung 2024 Nr 17", true},
      {u"Bericht.final", false},
      {u"Was?", true},
      {u"a/b", false},
      {u"a\\b", false},
      {u"C:", false},
      {u"a*", false},
      {u"\"quoted\"", false},
      {u"<tag>", false},
      {u"pipe|", false},
      {u"..", false},
      {u"Größe_€_日本", true},
      {u"-_+#&%$!()[]{}'~", true},
      {u"Zeile 1\nZeile 2", false},
      {u"tab\there", false},
      {u"cr\r", false},
      {u"esc\x1b[31m", false},
      {u"del\x7f", false},
      {u"c1\x85", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidFileName(QString::fromUtf16(c.name)), c.valid) << QString::fromUtf16(c.name).toStdString();
  }
  // The NUL is added with QChar because a char16_t literal would end at it.
  EXPECT_FALSE(IsValidFileName(QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("byte")));
}

struct PathCase {
  const char* input;
  const char* expected;
};

// Only a '/' is removed, and only one: "relative\\" stays as it is, "/" becomes empty and "//"
// keeps one slash.
TEST(StripTrailingBackslash, RemovesExactlyOneClosingSeparator) {
  const PathCase cases[] = {
      {"", ""},
      {"/", ""},
      {"/tmp/scans/", "/tmp/scans"},
      {"/tmp/scans//", "/tmp/scans/"},
      {"/tmp/scans", "/tmp/scans"},
      {"relative\\", "relative\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripTrailingBackslash(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
  }
}

// Only the last component counts: the dot in "archiv.2024" is left alone, a closing dot is
// replaced, and an empty path gives ".tif".
TEST(ReplaceFileExt, SwapsOnlyTheExtensionOfTheLastPathComponent) {
  const PathCase cases[] = {
      {"2020_03_07_abc1A2F.TMP", "2020_03_07_abc1A2F.tif"},
      {"/home/u/archiv.2024/Rechnung", "/home/u/archiv.2024/Rechnung.tif"},
      {"/home/u/Rechnung.pdf", "/home/u/Rechnung.tif"},
      {"Rechnung", "Rechnung.tif"},
      {"a.b.pdf", "a.b.tif"},
      {"Rechnung.", "Rechnung.tif"},
      {"", ".tif"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceFileExt(QString::fromUtf8(c.input), QStringLiteral(".tif")), QString::fromUtf8(c.expected))
        << c.input;
  }
}

TEST(NewGuidString, IsBracedUpperCaseAndNewEveryTime) {
  static const QRegularExpression format(
      QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  QSet<QString> seen;
  for (int i = 0; i < 20; ++i) {
    const QString guid = NewGuidString();
    // 38 characters are 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(format.match(guid).hasMatch()) << guid.toStdString();
    seen.insert(guid);
  }
  // Twenty calls give twenty different strings.
  EXPECT_EQ(seen.size(), 20);
}

TEST(MachineFacts, UserNameIsTheOwnerOfOurFilesAndHostNameIsTheSystems) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("mine")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The owner of a file just created by this process is the current user.
  EXPECT_EQ(GetLocalUserName(), QFileInfo(file.fileName()).owner());
  EXPECT_FALSE(GetComputerNameStr().isEmpty());
  EXPECT_EQ(GetComputerNameStr(), QSysInfo::machineHostName());
}

// The folder must exist as a directory and must not end in '/'.
TEST(GetTempFolder, IsTheSystemTemporaryFolderWithoutClosingSeparator) {
  const QString folder = GetTempFolder();
  EXPECT_FALSE(folder.endsWith(u'/'));
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

}  // namespace
}  // namespace quorvane
