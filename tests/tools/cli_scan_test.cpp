// quorvane-cli scan on a temporary data folder, with an image folder as scanner.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "claiming_tiff.h"
#include "cli_process.h"
#include "profiles/profile_options.h"
#include "profiles/profile_store.h"

namespace quorvane {
namespace {

using testing::CliResult;

// Each test runs the command-line program against its own temporary data folder. A stack folder of
// sheet images stands in for the scanner and an out folder is the target. Profiles are written
// through TProfileStore before a scan and read back after it to check what the scan saved.
class CliScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // Set before any profile is written, so the profiles written and read back here and the scans
    // started by RunCli use this one folder.
    qputenv("QUORVANE_HOME", home_.path().toUtf8());
    QDir(home_.path()).mkpath("stack");
    QDir(home_.path()).mkpath("out");
    // Three sheets with a line each. The expectations of three pages, or three kept pages, in the
    // tests below rest on exactly these files.
    for (const char* name : {"page1.pbm", "page2.pbm", "page10.pbm"}) WriteSheet(name);
  }

  // Writes the profile file the way the program does at exit.
  int WriteProfile(const QString& title, const QString& pattern, bool showPrefix, const QString& folder,
                   bool removeBlankPages = false, bool saveAsTif = true) {
    // Loads the profiles already on disk first, so a second call adds a record beside the earlier
    // ones rather than replacing the file.
    TProfileStore dm;
    dm.LoadProfiles();
    dm.MemData.Insert();
    dm.MemDataTitel.SetAsString(title);
    dm.MemDataFileName.SetAsString(pattern);
    dm.MemDataFolder.SetAsString(folder);
    dm.MemDataShowPrefix.SetAsBoolean(showPrefix);
    dm.MemDataFarbe.SetAsInteger(1);
    dm.MemDataSaveAsTif.SetAsBoolean(saveAsTif);
    dm.MemDataRemoveBlankPage.SetAsBoolean(removeBlankPages);
    // The tolerance only matters when removeBlankPages is set.
    dm.MemDataRBPToleranz.SetAsInteger(5);
    dm.MemData.Post();
    dm.SaveProfiles();
    // Read after Post, once the record is stored. The returned ID is what WriteProfileOptions
    // needs to attach options to this profile.
    return dm.MemDataID.AsInteger();
  }

  // A sheet with one black line, or an empty one.
  void WriteSheet(const char* name, bool blank = false) {
    QFile file(home_.filePath(QString("stack/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain PBM of 16 by 4 pixels. Row 2 is all black unless blank is set, so a blank sheet has no
    // set pixel at all.
    file.write("P1\n16 4\n");
    for (int y = 0; y < 4; ++y)
      file.write(y == 2 && !blank ? "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n" : "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
  }

  CliResult Scan(const QStringList& args, rlim_t fileSizeLimit = RLIM_INFINITY) {
    // Every scan reads the stack folder. The caller's arguments follow the source, so each test
    // chooses the profile, name and cancel flags.
    const QStringList scan = QStringList{"scan", "--source", "folder:" + home_.filePath("stack")} + args;
    // Without a limit the program runs unrestricted. Otherwise RunCli is given a lambda that sets
    // the limit.
    if (fileSizeLimit == RLIM_INFINITY) return testing::RunCli(home_.path(), scan);
    // As on a full disk: files cannot grow past the limit.
    return testing::RunCli(home_.path(), scan, [fileSizeLimit] {
      // A write past RLIMIT_FSIZE raises SIGXFSZ, which kills the process by default. Ignored, the
      // write fails with an error instead, so the program can report the failed save.
      std::signal(SIGXFSZ, SIG_IGN);
      // Soft and hard limit are set alike, so the limit cannot be raised again.
      rlimit limit{fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
  }
  int FileCount() {
    // A fresh store loaded from disk, so the counter is the value the scan saved, not one held in
    // this process.
    TProfileStore dm;
    dm.LoadProfiles();
    return dm.MemDataFileCount.AsInteger();
  }

  QString Out(const QString& name) const { return home_.filePath("out/" + name); }

  // A noisy sheet whose Group 4 coding is far larger than its page file.
  void WriteNoisySheet(const char* name) {
    QFile big(home_.filePath(QString("stack/") + name));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Binary PBM of 2400 by 2400 pixels, which is 300 bytes a row. The bytes come from a fixed
    // formula, so every run writes the same sheet.
    big.write("P4\n2400 2400\n");
    QByteArray noise(2400 / 8 * 2400, '\0');
    for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    big.write(noise);
  }

  int OfferedPages() { return testing::OfferedPages(home_.path()); }

  // Removed with its contents when the fixture ends, so no profile, lock or job folder carries
  // over into the next test.
  QTemporaryDir home_;
};

TEST_F(CliScanTest, SavesTheStackUnderTheProposedName) {
  // The counter starts at 0 and is written with three digits, so the first document is
  // Post_000.tif. The saved counter afterwards is 1.
  WriteProfile("Post", QString::fromUtf8("Post_{Z\u00e4hler}"), false, home_.filePath("out"));
  const CliResult result = Scan({"--profile", "Post"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_TRUE(QFile::exists(Out("Post_000.tif")));
  EXPECT_TRUE(result.out.contains("Page: 3"));
  EXPECT_EQ(FileCount(), 1);  // the advanced counter was saved at the end
}

// The profile's PDF/A switch, or --pdfa for one scan, gives a document the
// archive rule check accepts; a TIFF profile has no PDF/A to give.
TEST_F(CliScanTest, PdfAFromTheProfileOrTheCallPassesTheArchiveRules) {
  // Both PDF profiles pass saveAsTif as false. Only Archiv gets PdfA, attached through the ID
  // WriteProfile returned, so Post reaches PDF/A only through --pdfa.
  const int archive = WriteProfile("Archiv", "Archiv", false, home_.filePath("out"), false, false);
  TProfileOptions options;
  options.PdfA = true;
  WriteProfileOptions(archive, options);
  WriteProfile("Post", "Post", false, home_.filePath("out"), false, false);
  WriteProfile("Tiff", "Tiff", false, home_.filePath("out"));
  struct Case {
    QStringList args;
    const char* document;
  };
  for (const Case& c :
       {Case{{"--profile", "Archiv"}, "Archiv.pdf"}, Case{{"--profile", "Post", "--pdfa"}, "Post.pdf"}}) {
    SCOPED_TRACE(c.document);
    const CliResult result = Scan(c.args);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QProcess rules;
    // The rule check is a Python script whose path comes from the QV_PDFA_RULES macro. Exit status
    // 0 means the document passed.
    rules.start("/usr/bin/python3", {QStringLiteral(QV_PDFA_RULES), Out(c.document)});
    // Waits up to 60 seconds, so a check that hangs fails the test instead of stalling it.
    ASSERT_TRUE(rules.waitForFinished(60000));
    EXPECT_EQ(rules.exitCode(), 0) << rules.readAll().toStdString();
  }
  // A TIFF profile with --pdfa is refused with exit 1, and no document is written.
  const CliResult tiff = Scan({"--profile", "Tiff", "--pdfa"});
  EXPECT_EQ(tiff.exitCode, 1);
  EXPECT_TRUE(tiff.err.contains(QString::fromUtf8("--pdfa gilt nur f\u00fcr PDF-Dokumente"))) << tiff.err.toStdString();
  EXPECT_FALSE(QFile::exists(Out("Tiff.tif")));
}

TEST_F(CliScanTest, AnswersTheDialogFromTheArguments) {
  // An empty pattern with showPrefix set. The expected file name 4711-Mai.tif is built from --knr,
  // a dash and --name.
  WriteProfile("Kunden", "", true, home_.filePath("out"));
  const CliResult result = Scan({"--profile", "Kunden", "--name", "Mai", "--knr", "4711"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_TRUE(QFile::exists(Out("4711-Mai.tif")));
}

TEST_F(CliScanTest, ExitStatusTellsHowTheJobEnded) {
  WriteProfile("Post", "Brief", false, home_.filePath("out"));
  // An empty Brief.tif, so the name the profile proposes is already taken.
  QFile(Out("Brief.tif")).open(QIODevice::WriteOnly);

  CliResult refused = Scan({"--profile", "Post"});  // exists: nobody to ask for another name
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("quorvane-cli: Diese Datei existiert bereits!")) << refused.err.toStdString();

  // --cancel answers the dialog with cancel, which ends with 3. An unknown profile ends with 1.
  EXPECT_EQ(Scan({"--profile", "Post", "--cancel"}).exitCode, 3);
  EXPECT_EQ(Scan({"--profile", "Nirgends"}).exitCode, 1);

  // The folder fehlt is never created. --name is given so the failure comes from the missing
  // folder, not from the name.
  WriteProfile("Weg", "Brief", false, home_.filePath("fehlt"));
  const CliResult missing = Scan({"--profile", "Weg", "--name", "Neu"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains(QString::fromUtf8("quorvane-cli: Das Verzeichnis existiret nicht")));
}

// A name the window would ask again for has nobody to ask here: the job
// fails, says why with the name, and keeps every page for a recovery under
// another name. The profile file keeps its bytes, but for a counter that was
// used: the next scan proposes the next number.
TEST_F(CliScanTest, ANameNobodyCanConfirmKeepsThePages) {
  struct Ending {
    const char* title;
    QString pattern;
    std::function<void()> prepare;
    QStringList args;
    QString message;
    int keptPages;
    // Set for the pattern with a counter. There the profile file differs only by the advanced
    // counter, so it is checked by value instead of byte for byte.
    bool counterUsed = false;
  };
  // Builds a prepare step that creates an empty file of the given name in out, so that name is
  // taken before the scan starts.
  const auto take = [this](const char* name) { return [this, name] { QFile(Out(name)).open(QIODevice::WriteOnly); }; };
  const QString counted = QString::fromUtf8("Post_{Z\u00e4hler}");
  // The message must be followed directly by the prefixed line that names the taken file.
  const QString kTaken = "Diese Datei existiert bereits!\nquorvane-cli: ";
  const Ending endings[] = {
      {"--name taken", "Brief", take("Mai.tif"), {"--name", "Mai"}, kTaken + Out("Mai.tif"), 3},
      {"counter name taken", counted, take("Post_000.tif"), {}, kTaken + Out("Post_000.tif"), 3, true},
      {"refused --name",
       "Brief",
       [] {},
       {"--name", "RE:4711"},
       QString::fromUtf8("Das Zeichen \u201e:\u201c ist nicht erlaubt."),
       3},
      {"name too long for the file system",
       "Brief",
       [] {},
       {"--name", QString(300, 'a')},
       "Der Zielordner nimmt diesen Dateinamen nicht an",
       3},
      {"pattern never valid: refused before scanning",
       "Rechnung 12.05.2026 {Monat}",
       [] {},
       {},
       QString::fromUtf8("Das Namensmuster \"Rechnung 12.05.2026 {Monat}\" ergibt keinen g\u00fcltigen Dateinamen."),
       0},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.title);
    // Each ending starts with an empty out folder, no job folder and no profile file. Pages kept
    // by an earlier ending are then not counted again, and the profile file holds a single record.
    QDir(home_.filePath("out")).removeRecursively();
    QDir(home_.filePath("jobs")).removeRecursively();
    QDir(home_.path()).mkpath("out");
    QFile::remove(home_.filePath("Vantel.dat"));
    WriteProfile("Post", ending.pattern, false, home_.filePath("out"));
    ending.prepare();
    // Taken after prepare: the scan must add no file to out.
    const QStringList before = QDir(home_.filePath("out")).entryList(QDir::Files);
    QFile profiles(home_.filePath("Vantel.dat"));
    ASSERT_TRUE(profiles.open(QIODevice::ReadOnly));
    // The exact bytes of the profile file, compared after every ending that used no counter.
    const QByteArray profileBytes = profiles.readAll();
    profiles.close();

    const CliResult result = Scan(QStringList{"--profile", "Post"} + ending.args);
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(ending.message)) << result.err.toStdString();
    EXPECT_EQ(OfferedPages(), ending.keptPages);
    // The recover hint appears exactly when pages were kept, and it names their count. The
    // never-valid pattern is refused before scanning, so it keeps 0 pages and prints no hint.
    EXPECT_EQ(
        result.err.contains(QString("Die %1 Seiten bleiben erhalten: quorvane-cli recover").arg(ending.keptPages)),
        ending.keptPages > 0)
        << result.err.toStdString();
    EXPECT_EQ(QDir(home_.filePath("out")).entryList(QDir::Files), before);
    if (ending.counterUsed) {
      // The counter started at 0. One number was used, so it is 1 even though nothing was saved.
      EXPECT_EQ(FileCount(), 1);
    } else {
      ASSERT_TRUE(profiles.open(QIODevice::ReadOnly));
      EXPECT_EQ(profiles.readAll(), profileBytes);
      profiles.close();
    }
  }
}

TEST_F(CliScanTest, AStackThatBreaksOffSavesItsPagesButDoesNotPassForComplete) {
  WriteProfile("Post", "Teil", false, home_.filePath("out"));
  QFile broken(home_.filePath("stack/zz.pbm"));  // last in any order
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The header promises 64 pixel values but only two follow, so reading fails after the three
  // whole sheets.
  broken.write("P1\n16 4\n0 1");  // cut off
  broken.close();
  const CliResult result = Scan({"--profile", "Post"});
  // Status 5: a document was saved, but the stack was not complete.
  EXPECT_EQ(result.exitCode, 5) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("Der Stapel ist nicht vollst\u00e4ndig: 3 Seiten gelesen."))
      << result.err.toStdString();
  EXPECT_TRUE(QFile::exists(Out("Teil.tif")));
}

// Each way a scan can end: its exit status, and whether its pages are in a
// document, deliberately gone, or still offered by recover.
TEST_F(CliScanTest, EveryEndingSaysWhatBecameOfThePages) {
  struct Ending {
    const char* title;
    std::function<void()> prepare;
    QStringList args;
    rlim_t fileSizeLimit;
    int exitCode;
    int keptPages;  // offered by recover afterwards
    const char* document;
  };
  // The same truncated file as in the test above, rebuilt for each ending that needs it.
  const auto breakOff = [this] {
    QFile broken(home_.filePath("stack/zz.pbm"));  // last in any order
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("P1\n16 4\n0 1");  // cut off
  };
  const auto blankStack = [this] {
    for (const char* name : {"page1.pbm", "page2.pbm", "page10.pbm"}) WriteSheet(name, true);
  };
  // For target disk full, the noisy first sheet codes to more than the 1 MiB file size limit, so
  // the save fails and all three pages stay for recover. For every page blank, blank removal
  // leaves nothing to save: exit 1 and no pages kept.
  const Ending endings[] = {
      {"saved", [] {}, {}, RLIM_INFINITY, 0, 0, "Brief.tif"},
      {"dialog cancelled: the pages go, as asked", [] {}, {"--cancel"}, RLIM_INFINITY, 3, 0, nullptr},
      {"a name no file system takes", [] {}, {"--name", QString(300, 'a')}, RLIM_INFINITY, 1, 3, nullptr},
      {"target disk full", [this] { WriteNoisySheet("page1.pbm"); }, {}, 1024 * 1024, 1, 3, nullptr},
      {"stack broke off, saved", breakOff, {}, RLIM_INFINITY, 5, 0, "Brief.tif"},
      {"stack broke off, dialog cancelled", breakOff, {"--cancel"}, RLIM_INFINITY, 3, 0, nullptr},
      {"every page blank", blankStack, {}, RLIM_INFINITY, 1, 0, nullptr},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.title);
    // The stack is rebuilt as well, since breakOff, blankStack and the noisy sheet change it.
    QDir(home_.filePath("out")).removeRecursively();
    QDir(home_.filePath("stack")).removeRecursively();
    QDir(home_.filePath("jobs")).removeRecursively();
    QDir(home_.path()).mkpath("out");
    QDir(home_.path()).mkpath("stack");
    for (const char* name : {"page1.pbm", "page2.pbm", "page10.pbm"}) WriteSheet(name);
    QFile::remove(home_.filePath("Vantel.dat"));
    WriteProfile("Post", "Brief", false, home_.filePath("out"), true);  // blank removal: a sheet with a line stays
    ending.prepare();

    // The recover count is checked together with the hint, so a job left on disk without the
    // message, or the reverse, fails.
    const CliResult result = Scan(QStringList{"--profile", "Post"} + ending.args, ending.fileSizeLimit);
    EXPECT_EQ(result.exitCode, ending.exitCode) << result.err.toStdString();
    EXPECT_EQ(OfferedPages(), ending.keptPages);
    const QString kept = QString("Die %1 Seiten bleiben erhalten: quorvane-cli recover").arg(ending.keptPages);
    EXPECT_EQ(result.err.contains(kept), ending.keptPages > 0) << result.err.toStdString();
    EXPECT_EQ(QDir(home_.filePath("out")).entryList(QDir::Files),
              ending.document ? QStringList{ending.document} : QStringList{});
    // No ending claims a document it did not write.
    EXPECT_EQ(result.out.contains("Das Dokument wurde gespeichert."), ending.document != nullptr)
        << result.out.toStdString();
  }
}

TEST_F(CliScanTest, NoPageLeftAfterBlankPagesSaysHowManyWentAndClaimsNoSave) {
  // Blank removal is on and all three sheets are blank.
  WriteProfile("Post", "Brief", false, home_.filePath("out"), true);
  for (const char* name : {"page1.pbm", "page2.pbm", "page10.pbm"}) WriteSheet(name, true);
  const CliResult result = Scan({"--profile", "Post"});
  EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
  // The count of removed pages appears on stdout and in the log. Exit 1 tells the caller that no
  // document exists.
  EXPECT_TRUE(result.out.contains("3 Leerseiten entfernt")) << result.out.toStdString() << result.err.toStdString();
  EXPECT_TRUE(
      result.out.contains(QString::fromUtf8("Es ist keine Seite \u00fcbrig, es wurde kein Dokument gespeichert.")));
  QFile log(home_.filePath("Vantel.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("3 Leerseiten entfernt"));
}

TEST_F(CliScanTest, AFailedSaveIsAFailureNotACancel) {
  WriteProfile("Post", "Voll", false, home_.filePath("out"));
  // A noisy sheet codes to far more than the limit allows.
  QFile big(home_.filePath("stack/page1.pbm"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write("P4\n2400 2400\n");
  // The raw sheet alone is 2400 / 8 * 2400 = 720000 bytes, close to three times the 262144-byte
  // limit used below.
  QByteArray noise(2400 / 8 * 2400, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  big.write(noise);
  big.close();
  const CliResult result = Scan({"--profile", "Post"}, 256 * 1024);
  EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("quorvane-cli: Das Dokument konnte nicht gespeichert werden: "))
      << result.err.toStdString();
  // The document that could not be saved is not left behind as a partial file.
  EXPECT_FALSE(QFile::exists(Out("Voll.tif")));
}

TEST_F(CliScanTest, WaitsBrieflyForAnotherProgramThenGivesUpWithoutWriting) {
  WriteProfile("Post", QString::fromUtf8("Post_{Z\u00e4hler}"), false, home_.filePath("out"));
  QLockFile window(home_.filePath("Vantel.lock"));
  // Holds the data folder's lock as another running program would. tryLock(0) takes it without
  // waiting.
  ASSERT_TRUE(window.tryLock(0));
  const CliResult result = Scan({"--profile", "Post"});
  // Status 4 after the wait. The counter stays 0 because nothing was saved.
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_TRUE(result.err.contains(QString::fromUtf8("Quorvane wird bereits mit dem Datenordner")))
      << result.err.toStdString();
  EXPECT_FALSE(QFile::exists(Out("Post_000.tif")));
  window.unlock();
  EXPECT_EQ(FileCount(), 0);
}

// On a data folder shared between workstations the lock of another one is not
// taken over, but the message says whose it is and which file it is.
TEST_F(CliScanTest, LockOfAnotherWorkstationNamesItsHolderAndFile) {
  WriteProfile("Post", QString::fromUtf8("Post_{Z\u00e4hler}"), false, home_.filePath("out"));
  QFile lock(home_.filePath("Vantel.lock"));
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  // A lock file in the form the message expects to read it: process ID, program name and host, one
  // per line.
  lock.write("4711\nquorvane\nplatz-7\n");
  lock.close();
  const CliResult result = Scan({"--profile", "Post"});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_TRUE(result.err.contains(home_.filePath("Vantel.lock") + ", Prozess 4711 (quorvane) auf Rechner platz-7"))
      << result.err.toStdString();
  EXPECT_EQ(FileCount(), 0);
}

TEST_F(CliScanTest, LockOfAProcessThatDiedDoesNotBlock) {
  WriteProfile("Post", QString::fromUtf8("Post_{Z\u00e4hler}"), false, home_.filePath("out"));
  // The child takes the lock and leaves through _exit, which skips the QLockFile destructor. The
  // lock file therefore stays behind, naming a process that no longer exists.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Takes the lock and dies holding it.
    QLockFile lock(home_.filePath("Vantel.lock"));
    _exit(lock.tryLock(0) ? 0 : 1);
  }
  int status = 0;
  // Reaped before the scan, so the process named in the lock is gone. The file must still exist,
  // or the test would prove nothing.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(QFile::exists(home_.filePath("Vantel.lock")));
  const CliResult result = Scan({"--profile", "Post"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  // The scan went ahead despite the lock file, saved its document and advanced the counter.
  EXPECT_EQ(FileCount(), 1);
}

// Every file of the folder is read or named: a damaged file, one we may not
// read, a pipe and a tiny file that claims gigabytes are reported, the files
// around them still arrive.
TEST_F(CliScanTest, UnreadableFilesAreNamedAndTheOthersScanned) {
  WriteProfile("Post", "Brief", false, home_.filePath("out"));
  QFile broken(home_.filePath("stack/page3.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not an image");
  broken.close();
  WriteSheet("page4.pbm");
  // With no permissions, only a reader that ignores them, such as root, can open the file. The
  // expectations below follow whether the open actually failed.
  ASSERT_TRUE(QFile::setPermissions(home_.filePath("stack/page4.pbm"), QFileDevice::Permissions()));
  const bool lockedOut = !QFile(home_.filePath("stack/page4.pbm")).open(QIODevice::ReadOnly);  // not so for root
  // A named pipe with an image name. With no writer, it is expected to be reported like the other
  // unreadable files.
  ASSERT_EQ(mkfifo(QFile::encodeName(home_.filePath("stack/page5.pbm")).constData(), 0600), 0);
  QFile huge(home_.filePath("stack/page6.tif"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  huge.write(testing::ClaimingTiff(200000000, 3, true));
  huge.close();

  const CliResult result = Scan({"--profile", "Post"});
  const auto named = [&](const char* name) {
    return result.err.contains("Die Bilddatei \"" + home_.filePath(QString("stack/") + name) +
                               "\" kann nicht gelesen werden");
  };
  EXPECT_TRUE(named("page3.png")) << result.err.toStdString();
  EXPECT_EQ(named("page4.pbm"), lockedOut) << result.err.toStdString();
  EXPECT_TRUE(named("page5.pbm")) << result.err.toStdString();
  EXPECT_TRUE(named("page6.tif")) << result.err.toStdString();
  // Seven files: page1, page2, page10, page3.png, page4, the pipe and page6. Three of them fail,
  // or four when page4 cannot be opened.
  EXPECT_TRUE(result.err.contains(
      QString("quorvane-cli: Scan Fehler: %1 von 7 Bilddateien nicht gelesen").arg(lockedOut ? 4 : 3)))
      << result.err.toStdString();
  // The pages read are the seven files minus the failures: 3 when page4 is locked out, 4
  // otherwise.
  EXPECT_TRUE(result.out.contains(QString("Page: %1").arg(lockedOut ? 3 : 4))) << result.out.toStdString();
  EXPECT_TRUE(QFile::exists(Out("Brief.tif")));
  EXPECT_EQ(result.exitCode, 5) << "saved, but not the whole stack";
}

}  // namespace
}  // namespace quorvane
