// Runs the built quorvane-cli on a temporary data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "profiles/profile_file_builder.h"

namespace {

using quorvane::test::FixtureFields;
using quorvane::test::FixtureLayout;
using quorvane::test::FixtureValue;
using quorvane::test::kLayout150;
using quorvane::test::kLayout187;
using quorvane::test::kLayout191;
using quorvane::test::kNoHeader;
using quorvane::test::ProfileFileBuilder;

// Outcome of one tool run. exitCode stays -1 when the process did not exit normally, such as after
// a crash or a kill, so such a run never matches an expected status.
struct CliResult {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Each test gets a fresh temporary folder, passed to the tool as QUORVANE_HOME. Vantel.dat,
// Vantel.lock and Vantel.log are then looked for only there.
class CliProfilesTest : public ::testing::Test {
 protected:
  // Without a valid temporary folder every path below would be wrong, so the test stops here.
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }

  // `shell` runs before the tool in the same process ("$0" is the tool).
  CliResult Run(const QStringList& args, const QString& shell = QString()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVANE_HOME", home_.path());
    process.setProcessEnvironment(env);
    if (shell.isEmpty()) {
      process.start(QUORVANE_CLI, args);
    } else {
      // The tool path fills "$0" and the arguments fill "$@". exec replaces the shell, so limits
      // set by the shell command, such as ulimit, hold for the tool, and the exit status is the
      // tool's own.
      process.start("/bin/sh", QStringList{"-c", shell + "; exec \"$0\" \"$@\"", QUORVANE_CLI} + args);
    }
    // Waits at most 30 seconds. A timeout is recorded as a failure, but whatever output was read
    // is still returned.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
  }

  QString ProfileFile() const { return home_.filePath("Vantel.dat"); }
  QByteArray ReadProfileFile() const {
    QFile file(ProfileFile());
    // A missing or unopenable file reads as an empty array, which never equals a file built by
    // ProfileFileBuilder.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void WriteProfileFile(const QByteArray& bytes) const {
    QFile file(ProfileFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Only regular files, sorted by name, so a test can compare the exact set the tool left behind,
  // for example that no backup or temporary copy stayed.
  QStringList Files() const { return QDir(home_.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir home_;
};

// Two profiles in title order; the second is null wherever a layout allows.
std::vector<FixtureValue> FullProfile() {
  return {3, std::string("Beleg \x80"), 0x336699, std::string("/srv/scans/Gr\xF6\xDF" "e"), std::string("{Z\xE4hler}"),
          2, 300, 1, 0, 250, 1, 0, 1, std::string("\x00\xFFSANE", 6), 1, std::string("RE"), 0, 1, 20,
          std::string("EINS\r\nZWEI"), 1, 0, 41};
}
// With numbersCanBeNull false, each field except ID whose kind is neither 'T' nor 'M' is set to 0.
// Text and memo fields keep their default value either way.
std::vector<FixtureValue> SparseProfile(bool numbersCanBeNull) {
  std::vector<FixtureValue> values(FixtureFields().size());
  values[0] = 7;
  values[1] = std::string("Rechnung");
  if (!numbersCanBeNull) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const char kind = FixtureFields()[i].kind;
      // i != 0 keeps the ID of 7 set above.
      if (kind != 'T' && kind != 'M' && i != 0) values[i] = 0;
    }
  }
  return values;
}

// On an empty folder the tool prints an empty JSON array and writes a 1.91 file that holds only
// the field descriptors.
TEST_F(CliProfilesTest, FirstStartPrintsAnEmptyTableAndWritesTheFile) {
  const CliResult result = Run({"profiles", "--json"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out.trimmed(), "[]");
  EXPECT_EQ(ReadProfileFile(), ProfileFileBuilder(kLayout191).AllDescriptors().Bytes());
}

TEST_F(CliProfilesTest, ShowsProfilesOfEveryLayoutAndWritesThemAs191) {
  // Failures are labelled with the layout version, or 0 for the layout without a header.
  for (const FixtureLayout layout : {kNoHeader, kLayout150, kLayout187, kLayout191}) {
    SCOPED_TRACE(layout.header ? layout.version : 0.0);
    // Only layouts with a header can store null numbers; for the headerless one the sparse profile
    // gets zeros.
    const bool numbersCanBeNull = layout.header;
    WriteProfileFile(ProfileFileBuilder(layout)
                         .AllDescriptors()
                         .Record(FullProfile())
                         .Record(SparseProfile(numbersCanBeNull))
                         .Bytes());
    const CliResult result = Run({"profiles", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();

    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(result.out, &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject full = rows[0].toObject();
    EXPECT_EQ(full.value("ID"), 3);
    // The stored bytes are not UTF-8; the JSON must show them as these characters, here and in
    // Folder and AutoFileNameVar.
    EXPECT_EQ(full.value("VantelTitel"), QStringLiteral("Beleg €"));
    EXPECT_EQ(full.value("VantelColor"), 0x336699);
    EXPECT_EQ(full.value("Folder"), QStringLiteral("/srv/scans/Größe"));
    EXPECT_EQ(full.value("AutoFileNameVar"), QStringLiteral("{Zähler}"));
    EXPECT_EQ(full.value("Farbe"), 2);
    // Stored 1 and 0 come back as JSON true and false.
    EXPECT_EQ(full.value("Duplex"), true);
    EXPECT_EQ(full.value("ScanBarCode"), false);
    // The six binary memo bytes, a zero byte among them, must come out as exactly this text.
    EXPECT_EQ(full.value("Settings"), QStringLiteral("AP9TQU5F"));
    EXPECT_EQ(full.value("BARCODEWORDS"), QStringLiteral("EINS\r\nZWEI"));
    EXPECT_EQ(full.value("FileCount"), 41);
    const QJsonObject sparse = rows[1].toObject();
    EXPECT_EQ(sparse.value("VantelTitel"), QStringLiteral("Rechnung"));
    EXPECT_EQ(sparse.value("Folder"), QJsonValue::Null);
    EXPECT_EQ(sparse.value("Settings"), QJsonValue::Null);  // an empty memo is none
    // The headerless layout stored 0, so 0 comes back instead of null.
    EXPECT_EQ(sparse.value("VantelColor"), numbersCanBeNull ? QJsonValue(QJsonValue::Null) : QJsonValue(0));

    // Keys in field order, as the file has them.
    QStringList keys;
    const QString firstRow = QString::fromUtf8(result.out).section('\n', 1, 1);
    for (const QRegularExpressionMatch& match : QRegularExpression(R"re("(\w+)": )re").globalMatch(firstRow)) keys << match.captured(1);
    QStringList fieldNames;
    for (const auto& field : FixtureFields()) fieldNames << field.name;
    EXPECT_EQ(keys, fieldNames);

    // Whatever layout was read, the tool rewrites the file as 1.91 with the same two records, byte
    // for byte.
    EXPECT_EQ(ReadProfileFile(), ProfileFileBuilder(kLayout191)
                                     .AllDescriptors()
                                     .Record(FullProfile())
                                     .Record(SparseProfile(numbersCanBeNull))
                                     .Bytes());
  }
}

TEST_F(CliProfilesTest, WhileAnotherProgramHoldsTheFolderOnlyReads) {
  const QByteArray old = ProfileFileBuilder(kLayout150).AllDescriptors().Record(SparseProfile(true)).Bytes();
  WriteProfileFile(old);
  // Holding Vantel.lock stands for a running window. tryLock(0) gives up at once instead of
  // waiting.
  QLockFile window(home_.filePath("Vantel.lock"));
  ASSERT_TRUE(window.tryLock(0));
  const CliResult result = Run({"profiles", "--json"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_TRUE(result.out.contains("\"Rechnung\""));
  EXPECT_EQ(ReadProfileFile(), old);  // not rewritten as 1.91
}

TEST_F(CliProfilesTest, UnreadableFileIsReportedAndLeftAlone) {
  // A valid 1.91 start followed by raw little-endian numbers in place of descriptors. The reader
  // must reject it with exit 2, print nothing on stdout and pass on the stream error text.
  const QByteArray broken = ProfileFileBuilder(kLayout191).Le<qint32>(1).Le<qint32>(4).Le<quint16>(3).Le<quint16>(300).Bytes();
  WriteProfileFile(broken);
  const CliResult result = Run({"profiles", "--json"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_TRUE(result.out.isEmpty());
  EXPECT_TRUE(result.err.contains("nicht lesbar")) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("Invalid stream format")) << result.err.toStdString();
  EXPECT_EQ(ReadProfileFile(), broken);
  // The log is the only new file: nothing is renamed, copied or left half-written.
  EXPECT_EQ(Files(), QStringList({"Vantel.dat", "Vantel.log"}));
}

TEST_F(CliProfilesTest, FileCutInsideAProfileIsShownAndKeptAside) {
  // chopped(3) drops the last three bytes, so the second record is incomplete. The first record is
  // still listed, and the exact bytes are kept aside under a name that stderr states.
  const QByteArray cut =
      ProfileFileBuilder(kLayout191).AllDescriptors().Record(FullProfile()).Record(SparseProfile(true)).Bytes().chopped(3);
  WriteProfileFile(cut);
  const CliResult result = Run({"profiles", "--json"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(QJsonDocument::fromJson(result.out).array().size(), 1);
  EXPECT_TRUE(result.err.contains(home_.filePath("Vantel.dat.defekt").toUtf8())) << result.err.toStdString();
  EXPECT_EQ(Files(), QStringList({"Vantel.dat", "Vantel.dat.defekt", "Vantel.log"}));
  QFile kept(home_.filePath("Vantel.dat.defekt"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), cut);
}

TEST_F(CliProfilesTest, FailedSaveAtTheEndIsReportedAndKeepsTheFile) {
  ProfileFileBuilder file(kLayout191);
  file.AllDescriptors();
  // Eight full records push the file past 1024 bytes, as ASSERT_GT checks, so rewriting it must
  // cross the one-block limit.
  for (int i = 0; i < 8; ++i) file.Record(FullProfile());
  const QByteArray old = file.Bytes();
  ASSERT_GT(old.size(), 1024);
  WriteProfileFile(old);
  // Files over one 1024-byte block cannot grow, as on a full disk.
  const CliResult result = Run({"profiles", "--json"}, "trap '' XFSZ; ulimit -f 1");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.err.contains("nicht gespeichert")) << result.err.toStdString();
  // The failed save must leave the old bytes in place and no temporary file beside them.
  EXPECT_EQ(ReadProfileFile(), old);
  EXPECT_EQ(Files(), QStringList({"Vantel.dat", "Vantel.log"}));
}

TEST_F(CliProfilesTest, WithoutJsonPrintsAReadableTable) {
  WriteProfileFile(
      ProfileFileBuilder(kLayout191).AllDescriptors().Record(FullProfile()).Record(SparseProfile(true)).Bytes());
  const CliResult result = Run({"profiles"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  // SkipEmptyParts drops the trailing empty line, leaving the heading line plus one line per
  // profile.
  const QStringList lines = QString::fromUtf8(result.out).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << result.out.toStdString();
  // Cells are split on runs of two or more spaces, so single spaces inside values such as "Beleg
  // €" stay in one cell.
  const QRegularExpression gap("\\s{2,}");
  EXPECT_EQ(lines[0].split(gap), QStringList({"Titel", "Ordner", "Muster", "Farbmodus", "Barcodes"}));
  // Farbe 2 is shown as "Farbe" and ScanBarCode 0 as "nein".
  EXPECT_EQ(lines[1].split(gap), QStringList({"Beleg €", "/srv/scans/Größe", "{Zähler}", "Farbe", "nein"}));
  // Columns line up under their headings.
  EXPECT_EQ(lines[1].indexOf("/srv"), lines[0].indexOf("Ordner"));
  EXPECT_EQ(lines[1].indexOf("Farbe"), lines[0].indexOf("Farbmodus"));
  // The title of the sparse row is followed by padding even though its other cells are null.
  EXPECT_TRUE(lines[2].startsWith("Rechnung ")) << lines[2].toStdString();
}

TEST_F(CliProfilesTest, UnknownOptionIsNamedWithTheUsage) {
  const CliResult result = Run({"profiles", "--xml"});
  // An unknown option gives exit 64, a quoted name of the option and the usage line.
  EXPECT_EQ(result.exitCode, 64);
  EXPECT_TRUE(result.err.contains("\"--xml\""));
  EXPECT_TRUE(result.err.contains("profiles [--json | --titles | --export DATEI | --import DATEI [--merge]]"));
}

}  // namespace
