// quorvane-cli profiles --export / --import on a temporary data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QTemporaryDir>

#include "cli_process.h"
#include "profiles/profile_file_builder.h"

namespace {

using quorvane::test::FixtureValue;
using quorvane::test::kLayout191;
using quorvane::test::ProfileFileBuilder;
using quorvane::testing::CliResult;
using quorvane::testing::RunCli;

// Each test gets its own temporary data folder; the helpers read and write files in it by name,
// and Run hands it to the tool as home and working folder.
class CliProfileExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }

  CliResult Run(const QStringList& args) { return RunCli(home_.path(), args); }
  QString Path(const QString& name) const { return home_.filePath(name); }
  QByteArray Read(const QString& name) const {
    QFile file(Path(name));
    // A missing or unreadable file reads as empty, so comparing it with the original fails instead
    // of aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    // An ASSERT here returns only from Write; the test goes on and the later comparisons show the
    // failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QJsonArray ExportedProfiles() {
    // With "-" as target the export goes to standard output, which is parsed here.
    const CliResult result = Run({"profiles", "--export", "-"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Output that is not JSON, or lacks "profiles", gives an empty array, so the callers' size
    // checks catch it.
    return QJsonDocument::fromJson(result.out.toUtf8()).object().value("profiles").toArray();
  }

  QTemporaryDir home_;
};

// Every field set, a Windows system colour (flags above the colour), and one
// profile null wherever the file allows it.
QByteArray ProfileFile() {
  // Records list field values in the layout's order and {} leaves a field null; the second record
  // is null everywhere but its number and title, which is why its Folder exports as JSON null.
  return ProfileFileBuilder(kLayout191)
      .AllDescriptors()
      .Record({3,
               std::string("Beleg \x80"),
               0x336699,
               std::string("/srv/scans/Gr\xF6\xDF"
                           "e"),
               std::string("{Z\xE4hler}"),
               2,
               300,
               1,
               0,
               250,
               1,
               0,
               1,
               std::string("\x00\xFFSANE", 6),
               1,
               std::string("RE"),
               0,
               1,
               20,
               std::string("EINS\r\nZWEI"),
               1,
               0,
               41})
      .Record(
          {7, std::string("Rechnung"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
           {}})
      .Record({9,
               std::string("System"),
               static_cast<int>(0x8000000F),
               std::string(""),
               {},
               1,
               200,
               0,
               0,
               300,
               0,
               0,
               0,
               {},
               0,
               std::string(""),
               0,
               0,
               0,
               {},
               0,
               1,
               0})
      .Bytes();
}

TEST_F(CliProfileExchangeTest, ExportThenImportGivesTheSameProfileFileByteForByte) {
  const QByteArray original = ProfileFile();
  Write("Vantel.dat", original);
  // Exported to a file so its bytes can be compared below with the export to standard output.
  ASSERT_EQ(Run({"profiles", "--export", Path("station.json")}).exitCode, 0);
  const QJsonArray profiles = QJsonDocument::fromJson(Read("station.json")).object().value("profiles").toArray();
  ASSERT_EQ(profiles.size(), 3);
  EXPECT_EQ(profiles[0].toObject().value("VantelColor"), QStringLiteral("#996633"));  // 0x00BBGGRR as #rrggbb
  EXPECT_EQ(profiles[0].toObject().value("Folder"), QStringLiteral("/srv/scans/Größe"));
  EXPECT_EQ(profiles[1].toObject().value("Folder"), QJsonValue::Null);
  // A colour with flags above the colour is exported as the plain number, not as #rrggbb.
  EXPECT_EQ(profiles[2].toObject().value("VantelColor"), static_cast<double>(static_cast<int>(0x8000000F)));

  // Another station with other profiles takes the file.
  Write(
      "Vantel.dat",
      ProfileFileBuilder(kLayout191)
          .AllDescriptors()
          .Record(
              {1, std::string("Anders"), {}, {}, {}, 1, 200, 0, 0, 300, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
               5})
          .Bytes());
  // Without --merge the import replaces the station's profiles as a whole, so the file must match
  // the first station's bytes exactly.
  const CliResult imported = Run({"profiles", "--import", Path("station.json")});
  ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
  EXPECT_EQ(Read("Vantel.dat"), original);
  // And says so again the same way.
  EXPECT_EQ(Run({"profiles", "--export", "-"}).out.toUtf8(), Read("station.json"));
}

TEST_F(CliProfileExchangeTest, ScannerOptionsTravelWithTheirProfile) {
  // The input mixes a colour name and upper-case hex, gives Settings as Base64 and leaves
  // AutoRotate and the second profile's ID out.
  Write("in.json", R"({"format": "quorvane-profiles", "version": 1, "profiles": [
      {"ID": 4, "VantelTitel": "Akten", "VantelColor": "teal", "Folder": "/srv/akten",
       "Settings": "AP9TQU5F", "Options": {"Ocr": true, "OcrLanguages": "deu", "Deskew": true, "PdfA": true}},
      {"VantelTitel": "Post", "VantelColor": "#FFA500"}]})");
  const CliResult imported = Run({"profiles", "--import", Path("in.json")});
  ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
  const QJsonArray profiles = ExportedProfiles();
  ASSERT_EQ(profiles.size(), 2);
  const QJsonObject akten = profiles[0].toObject();
  EXPECT_EQ(akten.value("ID"), 4);
  // The name "teal" comes back as lower-case #rrggbb.
  EXPECT_EQ(akten.value("VantelColor"), QStringLiteral("#008080"));
  EXPECT_EQ(akten.value("Settings"), QStringLiteral("AP9TQU5F"));
  // AutoRotate, absent from the input, is exported as false: every option is listed.
  EXPECT_EQ(
      akten.value("Options").toObject(),
      QJsonObject({{"Ocr", true}, {"OcrLanguages", "deu"}, {"AutoRotate", false}, {"Deskew", true}, {"PdfA", true}}));
  const QJsonObject post = profiles[1].toObject();
  EXPECT_EQ(post.value("ID"), 5);  // a profile without a number gets the next free one
  // Upper-case hex in the input is written back in lower case.
  EXPECT_EQ(post.value("VantelColor"), QStringLiteral("#ffa500"));
  EXPECT_EQ(post.value("Options").toObject().value("Ocr"), false);
  // Fields left out start as in a new profile.
  EXPECT_EQ(post.value("DPI"), 200);
  EXPECT_EQ(post.value("Farbe"), 1);
  EXPECT_EQ(post.value("ShowFilename"), true);
  EXPECT_EQ(post.value("FileCount"), 0);
  EXPECT_EQ(post.value("Folder"), QJsonValue::Null);
}

TEST_F(CliProfileExchangeTest, MergeReplacesProfilesOfTheSameTitleAndKeepsTheOthers) {
  Write("Vantel.dat", ProfileFileBuilder(kLayout191)
                          .AllDescriptors()
                          .Record({1,   std::string("Akten"),
                                   {},  std::string("/alt"),
                                   {},  1,
                                   200, 0,
                                   0,   300,
                                   {},  {},
                                   {},  {},
                                   {},  {},
                                   {},  {},
                                   {},  {},
                                   {},  {},
                                   17})
                          .Record({2,   std::string("Lokal"),
                                   {},  std::string("/lokal"),
                                   {},  1,
                                   200, 0,
                                   0,   300,
                                   {},  {},
                                   {},  {},
                                   {},  {},
                                   {},  {},
                                   {},  {},
                                   {},  {},
                                   3})
                          .Bytes());
  // The incoming "Akten" carries ID 2 but is matched by title to the local "Akten" (ID 1);
  // "Zentral" asks for ID 1, which is already taken.
  Write("in.json", R"({"format": "quorvane-profiles", "version": 1, "profiles": [
      {"ID": 2, "VantelTitel": "Akten", "Folder": "/neu", "FileCount": 0},
      {"ID": 1, "VantelTitel": "Zentral", "Folder": "/zentral"}]})");
  const CliResult merged = Run({"profiles", "--import", Path("in.json"), "--merge"});
  ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
  // Akten replaced and Zentral added make 2 taken over; with Lokal kept there are 3 in all.
  EXPECT_TRUE(merged.out.contains("2 Profile übernommen, 3 Profile insgesamt")) << merged.out.toStdString();
  const QJsonArray profiles = ExportedProfiles();
  ASSERT_EQ(profiles.size(), 3);
  // The station's number and counter stay: its tiles and its file names go on.
  EXPECT_EQ(profiles[0].toObject().value("VantelTitel"), QStringLiteral("Akten"));
  // The local number wins over the 2 in the file.
  EXPECT_EQ(profiles[0].toObject().value("ID"), 1);
  EXPECT_EQ(profiles[0].toObject().value("Folder"), QStringLiteral("/neu"));
  // The local counter 17 stays though the file says 0.
  EXPECT_EQ(profiles[0].toObject().value("FileCount"), 17);
  EXPECT_EQ(profiles[1].toObject().value("Folder"), QStringLiteral("/lokal"));
  EXPECT_EQ(profiles[2].toObject().value("VantelTitel"), QStringLiteral("Zentral"));
  // IDs 1 and 2 are taken, so Zentral gets 3.
  EXPECT_EQ(profiles[2].toObject().value("ID"), 3);
}

// Every case pairs a sound first entry with a faulty second one; the whole import must be refused
// and nothing written.
TEST_F(CliProfileExchangeTest, RefusesAFaultyFileAsAWholeNamingEntryAndField) {
  const QByteArray original = ProfileFile();
  struct Case {
    const char* what;
    QByteArray profile;  // the second entry; the first is always sound
    QString expected;
  };
  const Case cases[] = {
      {"wrong type", R"({"VantelTitel": "B", "DPI": "300"})", "Profil 2 („B“): Feld \"DPI\""},
      {"fraction", R"({"VantelTitel": "B", "DPI": 300.5})", "Profil 2 („B“): Feld \"DPI\""},
      {"16-bit overflow", R"({"VantelTitel": "B", "Farbe": 40000})", "Feld \"Farbe\": erwartet eine ganze Zahl"},
      {"switch as number", R"({"VantelTitel": "B", "Duplex": 1})", "Feld \"Duplex\""},
      {"unknown field", R"({"VantelTitel": "B", "Ordner": "/srv"})", "Feld \"Ordner\": unbekanntes Feld"},
      {"field in other case", R"({"VantelTitel": "B", "folder": "/srv"})", "Feld \"folder\": unbekanntes Feld"},
      {"title too long", R"({"VantelTitel": "123456789012345678901234567890123456"})",
       "Feld \"VantelTitel\": länger als 35 Zeichen"},
      {"relative folder", R"({"VantelTitel": "B", "Folder": "scans/neu"})",
       "Feld \"Folder\": „scans/neu“ ist kein absoluter Pfad"},
      {"character outside Windows-1252", R"({"VantelTitel": "B", "TypStr": "Ω"})", "Feld \"TypStr\": Das Zeichen „Ω“"},
      {"colour", R"({"VantelTitel": "B", "VantelColor": "#12345"})", "Feld \"VantelColor\""},
      {"colour name", R"({"VantelTitel": "B", "VantelColor": "hellblau"})", "Feld \"VantelColor\""},
      {"settings not Base64", R"({"VantelTitel": "B", "Settings": "nicht base64!"})",
       "Feld \"Settings\": erwartet Base64"},
      {"unknown option", R"({"VantelTitel": "B", "Options": {"Ocr": true, "Zoom": 2}})",
       "Feld \"Options.Zoom\": unbekanntes Feld"},
      {"languages", R"({"VantelTitel": "B", "Options": {"OcrLanguages": "deu eng"}})", "Feld \"Options.OcrLanguages\""},
      {"same ID twice", R"({"ID": 1, "VantelTitel": "B"})", "Profil 2 („B“): Feld \"ID\""},
      {"ID zero", R"({"ID": 0, "VantelTitel": "B"})", "Feld \"ID\": erwartet eine ganze Zahl von 1"},
      {"entry not an object", R"("B")", "Profil 2: kein Objekt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The profile file is restored before each case so every comparison is against the same
    // original.
    Write("Vantel.dat", original);
    // The first entry's Ocr option would be stored in Quorvane.ini, which the check below relies
    // on to prove nothing was kept.
    Write("in.json", R"({"format": "quorvane-profiles", "version": 1, "profiles": [{"ID": 1, "VantelTitel": "A",
        "Options": {"Ocr": true}}, )" +
                         c.profile + "]}");
    const CliResult result = Run({"profiles", "--import", Path("in.json")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("wird nicht übernommen, die Profile bleiben unverändert"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(c.expected)) << result.err.toStdString();
    EXPECT_EQ(Read("Vantel.dat"), original);
    // Not even the sound first entry's options were stored.
    EXPECT_FALSE(QFile::exists(Path("config/Kestrow/Quorvane.ini")));
  }
  // Faults of the file as a whole, before any entry is looked at.
  const struct {
    const char* what;
    QByteArray file;
    QString expected;
  } files[] = {
      {"not JSON", "{\"format\": ", "kein gültiges JSON"},
      {"other format", R"({"format": "andere", "version": 1, "profiles": []})", "Feld \"format\""},
      {"newer version", R"({"format": "quorvane-profiles", "version": 2, "profiles": []})", "nur Version 1"},
      {"unknown top field", R"({"format": "quorvane-profiles", "version": 1, "profiles": [], "x": 1})",
       "unbekanntes Feld \"x\""},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    // Vantel.dat is not rewritten here; it still holds the original from the loop above.
    Write("in.json", f.file);
    const CliResult result = Run({"profiles", "--import", Path("in.json")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(f.expected)) << result.err.toStdString();
    EXPECT_EQ(Read("Vantel.dat"), original);
  }
}

TEST_F(CliProfileExchangeTest, ImportWaitsForNoWindowAndThenLeavesTheFileToIt) {
  const QByteArray original = ProfileFile();
  Write("Vantel.dat", original);
  Write("in.json", R"({"format": "quorvane-profiles", "version": 1, "profiles": []})");
  // The test holds Vantel.lock as a running window would; tryLock(0) takes it at once or fails.
  QLockFile window(Path("Vantel.lock"));
  ASSERT_TRUE(window.tryLock(0));
  const CliResult result = Run({"profiles", "--import", Path("in.json")});
  // While the lock is held the tool ends with 4 and leaves the profile file as it was.
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(Read("Vantel.dat"), original);
}

TEST_F(CliProfileExchangeTest, TitlesListsOneTitleALineForCompletion) {
  Write("Vantel.dat", ProfileFile());
  const CliResult result = Run({"profiles", "--titles"});
  EXPECT_EQ(result.exitCode, 0);
  // Titles come one per line in record order, each ended by a newline; the Windows-1252 byte 0x80
  // in the first title prints as €.
  EXPECT_EQ(result.out, QStringLiteral("Beleg €\nRechnung\nSystem\n"));
}

}  // namespace
