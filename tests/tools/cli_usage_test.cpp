// quorvane-cli's answers to calls that ask for help or go wrong.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "cli_process.h"
#include "profiles/profile_store.h"
#include "shell/program_version.h"

namespace quorvane {
namespace {

using testing::CliResult;

// Each test gets a fresh temporary folder as QUORVANE_HOME, and Run hands that same folder to
// RunCli, so the profiles and jobs the tool sees are only those the test itself writes.
class CliUsageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test before QUORVANE_HOME could be set to the path of a folder that was never
    // made.
    ASSERT_TRUE(home_.isValid());
    qputenv("QUORVANE_HOME", home_.path().toUtf8());
  }

  CliResult Run(const QStringList& args) { return testing::RunCli(home_.path(), args); }

  QString Path(const QString& name) const { return home_.filePath(name); }

  QTemporaryDir home_;
};

// Both spellings must print the help to stdout with nothing on stderr and exit 0; the parts are
// fragments from the profiles, scan and save lines, the folder and test sources, and the
// exit-status table that names 64.
TEST_F(CliUsageTest, HelpExplainsEveryCommandOnStdout) {
  for (const char* help : {"--help", "-h"}) {
    const CliResult result = Run({help});
    EXPECT_EQ(result.exitCode, 0) << help;
    EXPECT_TRUE(result.err.isEmpty()) << help;
    for (const char* part : {"profiles [--json | --titles", "scanners", "scan --profile", "save ", "--overwrite", "folder:ORDNER",
                             "test:0", "Exit-Status", "64"}) {
      EXPECT_TRUE(result.out.contains(QString::fromUtf8(part))) << help << " lacks " << part;
    }
  }
}

// Every subcommand explains itself on stdout and ends with 0; a wrong call of
// any of them is named on stderr the same way and ends with 64.
TEST_F(CliUsageTest, EverySubcommandAnswersHelpAndWrongCallsAlike) {
  // Each of the five subcommands is asked for help in both spellings, then called with an option
  // none of them knows.
  for (const char* command : {"profiles", "scanners", "scan", "save", "recover"}) {
    for (const char* help : {"--help", "-h"}) {
      const CliResult result = Run({command, help});
      EXPECT_EQ(result.exitCode, 0) << command << help << result.err.toStdString();
      EXPECT_TRUE(result.err.isEmpty()) << command;
      // The usage line names the subcommand, so "scan --help" must begin with "Aufruf:
      // quorvane-cli scan".
      EXPECT_TRUE(result.out.startsWith(QStringLiteral("Aufruf: quorvane-cli %1").arg(command)))
          << result.out.toStdString();
      EXPECT_TRUE(result.out.contains("Optionen:")) << command;
    }
    // A wrong call exits 64, names the option first on stderr, then repeats that subcommand's
    // usage there too, and leaves stdout empty.
    const CliResult unknown = Run({command, "--schnell"});
    EXPECT_EQ(unknown.exitCode, 64) << command;
    EXPECT_TRUE(unknown.err.startsWith("quorvane-cli: Unbekannte Option \"--schnell\".")) << unknown.err.toStdString();
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("Aufruf: quorvane-cli %1").arg(command))) << command;
    EXPECT_TRUE(unknown.out.isEmpty()) << command;
  }
  struct Case {
    QStringList args;
    QString named;
  };
  // Each case is a usage error that must exit 64: an option given last with no value, scan without
  // a profile, and an argument that scanners does not take.
  for (const Case& c :
       {Case{{"scan", "--profile"}, "Die Option \"--profile\" braucht einen Wert."},
        Case{{"save", "a.pbm", "-o"}, "Die Option \"-o\" braucht einen Wert."},
        Case{{"recover", "--job"}, "Die Option \"--job\" braucht einen Wert."}, Case{{"scan"}, "Es fehlt das Profil"},
        Case{{"scanners", "test:0"}, "Unerwartetes Argument \"test:0\"."}}) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 64) << c.args.join(' ').toStdString();
    // The message must follow the "quorvane-cli: " prefix directly, not merely appear somewhere in
    // stderr.
    EXPECT_TRUE(result.err.startsWith("quorvane-cli: " + c.named)) << result.err.toStdString();
  }
}

TEST_F(CliUsageTest, VersionIsTheProgramsOwn) {
  const CliResult result = Run({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  // The whole of stdout is compared, so any extra line or a missing newline fails.
  EXPECT_EQ(result.out, QStringLiteral("quorvane-cli %1\n").arg(QString::fromUtf8(kProgramVersion)));
  EXPECT_TRUE(QString::fromUtf8(kProgramTitle).startsWith(QStringLiteral("Quorvane 3.")));
  // mid(9) drops the nine characters of "Quorvane ", so a title "Quorvane 3.2" gives "3.2" and the
  // version must then begin with "3.2.".
  EXPECT_TRUE(QString::fromUtf8(kProgramVersion).startsWith(QString::fromUtf8(kProgramTitle).mid(9) + u'.'));
}

// Text recognition and its many libraries are opened only when a job asks for
// them, so every call starts fast.
TEST_F(CliUsageTest, TheToolStartsWithoutTheRecognitionLibraries) {
  // ldd lists the shared libraries the binary loads at start; tesseract and Leptonica must be
  // absent from that list while Qt Core is present.
  QProcess ldd;
  ldd.start(QStringLiteral("ldd"), {QStringLiteral(QUORVANE_CLI)});
  ASSERT_TRUE(ldd.waitForFinished());
  const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
  EXPECT_TRUE(libraries.contains(QStringLiteral("libQt6Core"))) << libraries.toStdString();
  EXPECT_FALSE(libraries.contains(QStringLiteral("libtesseract"))) << libraries.toStdString();
  EXPECT_FALSE(libraries.contains(QStringLiteral("liblept"))) << libraries.toStdString();
}

TEST_F(CliUsageTest, RecoverSaysWhenThereIsNothingToRecover) {
  // With an empty home folder there are no job folders, so listing them succeeds with exit 0 and a
  // single fixed line.
  const CliResult result = Run({"recover", "--list"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, QStringLiteral("Keine ungespeicherten Seiten.\n"));
}

TEST_F(CliUsageTest, UnknownCommandOrOptionIsNamed) {
  struct Case {
    QStringList args;
    QString named;
  };
  // An unknown command, an unknown top-level option, an unknown option among otherwise valid save
  // arguments, and no arguments at all must each exit 64 and name the culprit; the empty call must
  // mention "Befehl".
  for (const Case& c : {Case{{"scannen"}, "\"scannen\""}, Case{{"--hilfe"}, "\"--hilfe\""},
                        Case{{"save", "--schnell", "-o", "x.pdf", "a.pbm"}, "--schnell"}, Case{{}, "Befehl"}}) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 64) << c.args.join(' ').toStdString();
    EXPECT_TRUE(result.err.contains(c.named)) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
  }
}

TEST_F(CliUsageTest, UnknownProfileTitleListsTheExistingOnes) {
  {
    TProfileStore dm;
    dm.LoadProfiles();
    for (const char* title : {"Post", "Rechnungen"}) {
      dm.MemData.Insert();
      dm.MemDataTitel.SetAsString(QString::fromUtf8(title));
      dm.MemData.Post();
    }
    dm.SaveProfiles();
  }
  const CliResult result = Run({"scan", "--profile", "Nirgends", "--source", "folder:" + Path("leer")});
  // An unknown profile title is a failed job with exit 1, not a usage error with 64, and the
  // existing titles are listed in the order they were added.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.err.contains("\"Nirgends\""));
  EXPECT_TRUE(result.err.contains("Vorhandene Profile: \"Post\", \"Rechnungen\"")) << result.err.toStdString();
}

TEST_F(CliUsageTest, SaveRefusesAnExistingTargetUnlessToldToOverwrite) {
  QFile sheet(Path("sheet.pbm"));
  ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
  // A plain PBM ("P1") of 8 by 2 pixels, enough for save to have one page.
  sheet.write("P1\n8 2\n0 1 0 1 0 1 0 1\n1 0 1 0 1 0 1 0\n");
  sheet.close();
  // The file save would write; "alt" lets the test see whether it was touched.
  QFile existing(Path("Brief.tif"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("alt");
  existing.close();

  // With --tiff the check is on the ".tif" the save would write.
  const CliResult refused = Run({"save", "--tiff", "-o", Path("Brief.pdf"), Path("sheet.pbm")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("existiert bereits")) << refused.err.toStdString();
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), QByteArray("alt"));
  existing.close();

  const CliResult replaced = Run({"save", "--tiff", "--overwrite", "-o", Path("Brief.pdf"), Path("sheet.pbm")});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  // "II*" is the start of a little-endian TIFF header, so the old content was replaced by a real
  // TIFF.
  EXPECT_TRUE(existing.readAll().startsWith("II*"));
}

// A file whose name says another format than it holds is never written; the
// editor's German colour words are understood.
TEST_F(CliUsageTest, SaveRefusesATargetNamedForAnotherFormatAndTakesTheEditorsWords) {
  QFile sheet(Path("sheet.pbm"));
  ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
  sheet.write("P1\n8 2\n0 1 0 1 0 1 0 1\n1 0 1 0 1 0 1 0\n");
  sheet.close();
  struct Case {
    QStringList options;
    QString target;
    int exitCode;
  };
  // A raw save into a .pdf name, and the default PDF save into a .tif name or one with no
  // extension, are refused with 64; "raw.TIFF" shows the extension is matched regardless of case;
  // German and English mode words pass, "sepia" does not.
  for (const Case& c : {Case{{"--raw"}, "raw.pdf", 64}, Case{{}, "brief.tif", 64}, Case{{}, "brief", 64},
                        Case{{"--raw"}, "raw.TIFF", 0}, Case{{"--mode", "Grau"}, "grau.pdf", 0},
                        Case{{"--mode", "gray"}, "gray.pdf", 0}, Case{{"--mode", "color"}, "color.pdf", 0},
                        Case{{"--mode", "Schwarzweiß"}, "sw.pdf", 0}, Case{{"--mode", "sepia"}, "sepia.pdf", 64}}) {
    const CliResult result =
        Run(QStringList{"save"} + c.options + QStringList{"-o", Path(c.target), Path("sheet.pbm")});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.target.toStdString() << result.err.toStdString();
    // The target exists exactly when the call succeeded, so a refused save leaves no file behind.
    EXPECT_EQ(QFileInfo::exists(Path(c.target)), c.exitCode == 0) << c.target.toStdString();
  }
}

}  // namespace
}  // namespace quorvane
