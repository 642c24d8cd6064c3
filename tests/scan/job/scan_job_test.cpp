/*
 * Drives the scan job end to end through the shared fixture: each test sets profile fields, queues
 * scanner sheets by width, scripts the recording UI's dialog answers and then checks the outcome,
 * the files in the output folder, the messages, statuses and log lines. The job runs through
 * RunScan() or Job().RunScanJob() with settings taken from the profile. The fixture state (ui,
 * source, pages, backup, folders) carries over between runs inside one test. So looping tests
 * reset ui and clear or rename their output before each case. Sheet widths double as page
 * identities, which lets a test see which pages reached a document.
 */
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "scan/store/job_folders.h"
#include "scan_job_fixture.h"
#include "support/file_size_limit.h"

namespace quorvane::job_test {
namespace {

using TAnswer = TRecordingUi::TAnswer;

// The counter starts at 5, is padded to three digits in the proposed name, and moves to 6 once a
// name that used it was saved.
TEST_F(ScanJobTest, PatternNameIsProposedSavedAndCounted) {
  SetProfile(
      {{pfAutoFileNameVar, QString::fromUtf8("Scan_{Datum}_{Z\u00e4hler}")}, {pfFileCount, 5}, {pfSaveAsTif, true}});
  source.sheets = {{64}, {72}};
  // A default answer accepts the proposed name unchanged, so the file name below follows from the
  // pattern alone.
  ui.answers = {TAnswer{}};

  EXPECT_EQ(RunScan(), TJobOutcome::Saved);

  EXPECT_EQ(ui.dialogNames, QStringList{"Scan_2020_03_07_005"});
  EXPECT_EQ(dm.MemDataFileCount.AsInteger(), 6);
  EXPECT_EQ(TiffPageCount(OutputPath("Scan_2020_03_07_005.tif")), 2);
  EXPECT_EQ(ui.statuses.last(), "Das Dokument wurde gespeichert.");
  EXPECT_TRUE(ui.statuses.contains("Page: 2"));
  // After a successful save, nothing is left behind: the page list is empty, the job has stopped,
  // the window was closed once and the job folder is gone.
  EXPECT_EQ(pages.PageCount(), 0);
  EXPECT_FALSE(Job().ScanInProgress());
  EXPECT_EQ(ui.closed, 1);
  EXPECT_TRUE(LogLines().contains("New Scan Job - Rechnungen"));
  EXPECT_TRUE(QDir(home.filePath("jobs")).isEmpty());  // the job folder went with the job
}

TEST_F(ScanJobTest, ProfileValuesReachTheScanner) {
  // The settings bytes include a zero byte, so the array is built with an explicit length of 3;
  // without it the constructor would stop at the zero and the comparison would test an empty
  // array.
  SetProfile(
      {{pfDPI, 300}, {pfFarbe, 3}, {pfInputSize, 1}, {pfDuplex, true}, {pfSettings, QByteArray("\0\x80\xff", 3)}});
  RunScan();
  EXPECT_EQ(source.prepared.DPI, 300);
  EXPECT_EQ(source.prepared.Farbe, 3);
  EXPECT_EQ(source.prepared.InputSize, 1);
  EXPECT_TRUE(source.prepared.Duplex);
  EXPECT_EQ(source.prepared.Settings, QByteArray("\0\x80\xff", 3));
}

// One row per naming case: whether the profile reads a barcode, whether the first (code) page is
// dropped, the pattern, the codes found on the 64-wide first sheet, the name the dialog should
// propose and how many of the three sheets end up saved.
struct BarcodeNamingCase {
  const char* title;
  bool scanBarCode;
  bool delete1StPage;
  const char* pattern;
  QStringList codesOnPage1;
  const char* proposed;
  int savedPages;
};

TEST_F(ScanJobTest, FirstPageBarcodeNamesTheDocument) {
  const BarcodeNamingCase cases[] = {
      {"code is the name", true, false, "Scan_{Datum}", {"INV-17"}, "INV-17", 3},
      {"last code wins", true, false, "", {"A1", "B2"}, "B2", 3},
      {"code page deleted", true, true, "", {"INV-17"}, "INV-17", 2},
      {"no code gives an empty name, page deleted all the same", true, true, "X", {}, "", 2},
      {"pattern variable read without ScanBarCode", false, false, "Lief_{BarCode}", {"4711"}, "Lief_4711", 3},
      {"pattern variable, page deleted", false, true, "Lief_{barcode}", {"4711"}, "Lief_4711", 2},
      {"no variable, no reading", false, true, "Plain", {"4711"}, "Plain", 3},
  };
  // Each case saves under its own name, so earlier cases' files never block later ones.
  for (const BarcodeNamingCase& c : cases) {
    SCOPED_TRACE(c.title);
    SetProfile({{pfScanBarCode, c.scanBarCode},
                {pfDelete1StPage, c.delete1StPage},
                {pfAutoFileNameVar, QString::fromUtf8(c.pattern)},
                {pfSaveAsTif, true}});
    source.sheets = {{64}, {72}, {80}};
    // Codes are keyed by sheet width, so only the first sheet carries a code.
    codesByWidth = {{64, c.codesOnPage1}};
    // A fresh UI per case keeps dialogNames to this case's single dialog.
    ui = TRecordingUi();
    // The pointer difference is the case's index, 0 to 6, giving doc_0 to doc_6.
    ui.answers = {TAnswer{true, QString("doc_%1").arg(&c - cases), ""}};

    EXPECT_EQ(RunScan(), TJobOutcome::Saved);
    EXPECT_EQ(ui.dialogNames, QStringList{QString::fromUtf8(c.proposed)});
    EXPECT_EQ(TiffPageCount(OutputPath(QString("doc_%1.tif").arg(&c - cases))), c.savedPages);
  }
}

TEST_F(ScanJobTest, AReviewThatDeletedEveryPageLeavesNothingToSave) {
  SetProfile({{pfSaveAsTif, true}});
  source.sheets = {{64}, {72}};
  // The review in the dialog deletes both pages; the dialog then closes.
  ui.beforeAnswer = [this] {
    while (pages.PageCount() > 0) pages.DeletePage(0);
  };
  ui.answers = {TAnswer{false, std::nullopt, ""}};
  // With every page deleted during the review, the job reports nothing to save even though the
  // dialog was shown once, and no file is written.
  EXPECT_EQ(RunScan(), TJobOutcome::NothingToSave);
  EXPECT_EQ(ui.statuses.last(), kNoPageLeft);
  EXPECT_EQ(ui.dialogNames.size(), 1);
  EXPECT_TRUE(OutputFiles().isEmpty());
}

// A document the caller named (save -o, recover -o) goes exactly there, dots
// and all, without a dialog; a name taken since is never written over, and
// the pages stay for another try.
TEST_F(ScanJobTest, ADocumentTheCallerNamedIsWrittenThereAndNeverOverAnother) {
  SetProfile({{pfSaveAsTif, true}, {pfAutoFileNameVar, QString::fromUtf8("Akte_{Z\u00e4hler}")}, {pfFileCount, 7}});
  // Settings come from the profile as usual, but a fixed DocumentPath skips the dialog; the ".pdf"
  // ending is replaced by ".tif" for a TIFF profile while the other dots stay.
  TJobSettings settings = ProfileJobSettings(dm);
  settings.DocumentPath = OutputPath("Akte v1.2.pdf");
  source.sheets = {{64}, {72}};
  EXPECT_EQ(Job().RunScanJob(settings), TJobOutcome::Saved);
  EXPECT_TRUE(ui.dialogNames.isEmpty());
  // The pattern uses the counter, yet a caller-given path is not built from it, so the counter
  // does not advance.
  EXPECT_EQ(Job().CounterAdvances(), 0);
  EXPECT_EQ(TiffPageWidths(OutputPath("Akte v1.2.tif")), (std::vector<int>{64, 72}));

  // A second run to the same path must fail rather than replace the first document; its single
  // page is kept for another try.
  source.sheets = {{80}};
  EXPECT_EQ(Job().RunScanJob(settings), TJobOutcome::SaveFailed);
  EXPECT_EQ(TiffPageWidths(OutputPath("Akte v1.2.tif")), (std::vector<int>{64, 72}));
  EXPECT_EQ(ui.keptPages, 1);
  ASSERT_FALSE(ui.messages.isEmpty());
  EXPECT_TRUE(ui.messages.last().startsWith(QStringLiteral("Diese Datei existiert bereits!")))
      << ui.messages.last().toStdString();
  EXPECT_TRUE(ui.dialogNames.isEmpty());
}

TEST_F(ScanJobTest, SavingReportsEachPageAndItsEnd) {
  source.sheets = {{64}, {72}, {80}};
  ui.answers = {TAnswer{true, "Drei", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  // The save reports last; text recognition, where a profile has it on, reports before it.
  const std::vector<std::pair<int, int>> save = {{1, 3}, {2, 3}, {3, 3}, {0, 0}};
  ASSERT_GE(ui.progress.size(), save.size());
  // The last four progress pairs are the save's: page n of 3 for each page, then (0, 0) to end it.
  EXPECT_TRUE(std::equal(save.begin(), save.end(), ui.progress.end() - 4));
}

TEST_F(ScanJobTest, RefusedNamesComeBackWithTheirPrefixes) {
  SetProfile({{pfTypStr, "RE"}, {pfShowPrefix, true}, {pfSaveAsTif, true}});
  source.sheets = {{64}};
  // Both files are created empty to occupy the names; only the TIFF matters for a TIFF profile.
  QFile(OutputPath("RE-4711-Mai.tif")).open(QIODevice::WriteOnly);
  QFile(OutputPath("RE-RE-4711-Mai.pdf")).open(QIODevice::WriteOnly);  // a PDF does not block a TIFF
  // Traced: "a.b" is refused for its dot and comes back as "RE-a.b"; "Mai" with number 4711 gives
  // "RE-4711-Mai", whose TIFF exists, so it comes back again; the third answer keeps that proposed
  // name, and the prefix added once more at save gives "RE-RE-4711-Mai.tif".
  ui.answers = {TAnswer{true, "a.b", ""}, TAnswer{true, "Mai", "4711"}, TAnswer{true, std::nullopt, ""}};

  EXPECT_EQ(RunScan(), TJobOutcome::Saved);

  EXPECT_EQ(ui.dialogNames, (QStringList{"", "RE-a.b", "RE-4711-Mai"}));
  EXPECT_EQ(ui.messages,
            (QStringList{
                QString::fromUtf8("Dieser Dateiname ist ung\u00fcltig!\nDas Zeichen \u201e.\u201c ist nicht erlaubt."),
                "Diese Datei existiert bereits!\n" + OutputPath("RE-4711-Mai.tif")}));
  // The prefix profile makes the first dialog offer the customer number field.
  EXPECT_TRUE(ui.dialogShowedCustomerNumber.front());
  EXPECT_EQ(TiffPageCount(OutputPath("RE-RE-4711-Mai.tif")), 1);
}

TEST_F(ScanJobTest, CancelledDialogDiscardsThePagesOnlyWhenTheUserConfirms) {
  source.sheets = {{64}, {72}};
  // Escape, "Nein" to the question: back in the dialog, whose answer saves.
  ui.answers = {TAnswer{false, "Name", ""}, TAnswer{true, "Name", ""}};
  // The single "false" answers the discard question with no, which returns to the dialog for the
  // second, saving answer.
  ui.yesNoAnswers = {false};
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  EXPECT_EQ(ui.questions, QStringList{QString::fromUtf8("M\u00f6chten Sie alle Bilder wirklich l\u00f6schen?")});
  EXPECT_EQ(ui.dialogNames.size(), 2);
  EXPECT_EQ(OutputFiles(), QStringList{"Name.pdf"});
}

TEST_F(ScanJobTest, CancelledDialogDiscardsThePages) {
  source.sheets = {{64}};
  // No yes/no answer is scripted here; the question is still asked once and the job ends cancelled
  // with the pages gone.
  ui.answers = {TAnswer{false, "Name", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::Cancelled);
  EXPECT_EQ(ui.questions.size(), 1);
  EXPECT_EQ(ui.statuses.last(), "Dokument speichern abgebrochen..");
  EXPECT_TRUE(OutputFiles().isEmpty());
  EXPECT_EQ(pages.PageCount(), 0);
  EXPECT_TRUE(QDir(home.filePath("jobs")).isEmpty());
}

TEST_F(ScanJobTest, MissingFolderEndsTheJobBeforeTheScan) {
  // The output folder named by the profile does not exist, so the job stops before any
  // acquisition.
  SetProfile({{pfFolder, home.filePath("nirgends")}});
  source.sheets = {{64}};
  EXPECT_EQ(RunScan(), TJobOutcome::NothingToSave);
  const QString message =
      QString::fromUtf8("Das Verzeichnis existiret nicht, pr\u00fcfen Sie bitte die Einstellungen!");
  EXPECT_EQ(ui.messages, QStringList{message});
  EXPECT_TRUE(LogLines().contains(message));
  EXPECT_EQ(source.acquisitions, 0);
  EXPECT_TRUE(ui.dialogNames.isEmpty());
  EXPECT_EQ(ui.closed, 1);
}

// Pages held in memory only would be lost with the program: without a job
// folder the scanner is not started, and the user is told which folder failed.
TEST_F(ScanJobTest, AJobFolderThatCannotBeMadeEndsTheJobBeforeTheScan) {
  // A plain file where the job folders' root would be makes creating a job folder beneath it
  // impossible.
  QFile notAFolder(home.filePath("jobs"));
  ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
  source.sheets = {{64}};
  EXPECT_EQ(RunScan(), TJobOutcome::NothingToSave);
  ASSERT_EQ(ui.messages.size(), 1);
  const QString message = ui.messages.front();
  // The job folder's name starts with "job-" under the root; only the fixed start and end of the
  // message are checked because the rest varies per job.
  EXPECT_TRUE(message.startsWith(QString::fromUtf8("Der Ordner \u201e%1/job-").arg(home.filePath("jobs"))));
  EXPECT_TRUE(message.endsWith(QString::fromUtf8(
      "\u201c f\u00fcr die Seiten des Scans kann nicht angelegt werden: ein Teil des Pfads ist kein Ordner.")));
  EXPECT_TRUE(LogLines().contains(message));
  EXPECT_EQ(source.acquisitions, 0);
  EXPECT_TRUE(ui.dialogNames.isEmpty());
  EXPECT_EQ(ui.closed, 1);
}

// The job runs from the profile as it was when it started: a profile edited
// or deleted while the dialog is open changes neither folder, format nor counter.
TEST_F(ScanJobTest, TheProfileAsItWasAtTheStartDecides) {
  SetProfile({{pfAutoFileNameVar, QString::fromUtf8("Akte_{Z\u00e4hler}")}, {pfFileCount, 7}, {pfSaveAsTif, true}});
  source.sheets = {{64}, {72}};
  ui.answers = {TAnswer{}};
  // Changing the folder, format and counter and then deleting the profile during the dialog must
  // not change the folder, format or counter the job uses: the document still lands as a TIFF
  // named with counter 7.
  ui.beforeAnswer = [this] {
    SetProfile({{pfFolder, home.filePath("anderswo")}, {pfSaveAsTif, false}, {pfFileCount, 100}});
    dm.MemData.Delete();
  };
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  EXPECT_EQ(ui.dialogNames, QStringList{"Akte_007"});
  EXPECT_EQ(TiffPageCount(OutputPath("Akte_007.tif")), 2);
}

// Only a name that used the counter moves it on.
TEST_F(ScanJobTest, TheCounterCountsOnlyNamesThatUseIt) {
  // None of these three patterns moves the counter from 5: one has no counter, the others use the
  // ae and capitalised spellings rather than the one the other tests use.
  for (const char* pattern : {"Brief_{Datum}", "{Zaehler}", "{ZÄHLER}"}) {
    SCOPED_TRACE(pattern);
    SetProfile({{pfAutoFileNameVar, QString::fromUtf8(pattern)}, {pfFileCount, 5}});
    source.sheets = {{64}};
    ui.answers = {TAnswer{}};
    EXPECT_EQ(RunScan(), TJobOutcome::Saved);
    EXPECT_EQ(dm.MemDataFileCount.AsInteger(), 5);
  }
}

// A counter at its largest value gives that number again and says so, rather than a negative one.
TEST_F(ScanJobTest, TheCounterStopsAtItsLargestValueAndSaysSo) {
  // The counter is already at the largest 32-bit int; moving it on would overflow, so the job
  // keeps 2147483647 for both the name and the stored count.
  SetProfile(
      {{pfAutoFileNameVar, QString::fromUtf8("S_{Z\u00e4hler}")}, {pfFileCount, 2147483647}, {pfSaveAsTif, true}});
  source.sheets = {{64}};
  ui.answers = {TAnswer{}};
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  EXPECT_EQ(ui.dialogNames, QStringList{"S_2147483647"});
  EXPECT_EQ(TiffPageCount(OutputPath("S_2147483647.tif")), 1);
  EXPECT_EQ(dm.MemDataFileCount.AsInteger(), 2147483647);
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_TRUE(ui.messages.front().contains(QString::fromUtf8("gr\u00f6\u00dften Wert 2147483647")))
      << ui.messages.front().toStdString();
}

TEST_F(ScanJobTest, APatternThatCanNeverNameADocumentIsRefusedBeforeTheScan) {
  // The dots in the fixed part make every expansion an invalid name, so the pattern is refused
  // before the scanner is touched.
  SetProfile({{pfAutoFileNameVar, "Rechnung 12.05.2026 {Datum}"}});
  source.sheets = {{64}};
  EXPECT_EQ(RunScan(), TJobOutcome::NothingToSave);
  EXPECT_EQ(source.acquisitions, 0);
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_TRUE(ui.messages.front().startsWith(
      QString::fromUtf8("Das Namensmuster \"Rechnung 12.05.2026 {Datum}\" ergibt keinen g\u00fcltigen Dateinamen.")))
      << ui.messages.front().toStdString();
}

TEST_F(ScanJobTest, FolderGoneWhileNamingEndsTheJobAfterTheDialog) {
  source.sheets = {{64}};
  ui.answers = {TAnswer{true, "Name", ""}};
  // Removing the output folder while the dialog is open makes the save fail after naming; the page
  // is kept, not written elsewhere.
  ui.beforeAnswer = [this] { ASSERT_TRUE(outputDir.removeRecursively()); };
  EXPECT_EQ(RunScan(), TJobOutcome::SaveFailed);
  EXPECT_EQ(ui.keptPages, 1);
  EXPECT_EQ(
      ui.messages,
      QStringList{QString::fromUtf8("Das Verzeichnis existiret nicht, pr\u00fcfen Sie bitte die Einstellungen!")});
  EXPECT_EQ(pages.PageCount(), 0);
}

TEST_F(ScanJobTest, ScannerProblemsEndTheJobBeforeTheDialog) {
  struct Case {
    const char* title;
    bool emptyFeeder;
    std::optional<TAcquisitionError> failure;
    QString message;
  };
  const Case cases[] = {
      {"empty feeder", true, std::nullopt, "Bitte legen Sie Papier ein."},
      {"no paper at the first sheet", false, TAcquisitionError(TAcquisitionErrorKind::NoPaper, ""),
       "Bitte legen Sie Papier ein."},
      {"device error", false, TAcquisitionError(TAcquisitionErrorKind::DeviceError, "Scanner cover is open"),
       "Scan Fehler: Scanner cover is open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ui = TRecordingUi();
    // Both scanner fields are set on every case, so a failure from one case does not carry over to
    // the next.
    source.emptyFeeder = c.emptyFeeder;
    source.failBeforeFirstPage = c.failure;
    source.sheets = {{64}};
    EXPECT_EQ(RunScan(), TJobOutcome::NothingToSave);
    EXPECT_EQ(ui.messages, QStringList{c.message});
    EXPECT_TRUE(ui.dialogNames.isEmpty());
    EXPECT_TRUE(LogLines().contains(c.message));
    EXPECT_EQ(pages.PageCount(), 0);
    EXPECT_EQ(ui.closed, 1);
  }
}

// A scanner that cannot be opened (busy while a silent page is still held, or
// gone) is named once, in its own words: no "Kein Scanner gefunden" after it.
TEST_F(ScanJobTest, AScannerThatCannotBeOpenedIsNamedOnce) {
  // A source factory that throws stands for a scanner that cannot be opened; its message is shown
  // once with the "Scan Fehler: " prefix and nothing else follows.
  TScanJob job(pages, ui, backup, []() -> TAcquisitionSource* {
    throw TAcquisitionError(TAcquisitionErrorKind::DeviceError,
                            QString::fromUtf8("Der Scanner \u201eNetz\u201c ist belegt."));
  });
  EXPECT_EQ(job.RunScanJob(ProfileJobSettings(dm)), TJobOutcome::NothingToSave);
  EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8("Scan Fehler: Der Scanner \u201eNetz\u201c ist belegt.")});
  EXPECT_TRUE(ui.dialogNames.isEmpty());
  EXPECT_EQ(ui.closed, 1);
}

TEST_F(ScanJobTest, PagesBeforeAJamAreKeptForSaving) {
  SetProfile({{pfSaveAsTif, true}});
  source.sheets = {{64}, {72}, {80}, {88}};
  // The source fails after two sheets, so two pages are saved and the job reports an incomplete
  // save.
  source.failAfterPages = 2;
  ui.answers = {TAnswer{true, "Teil", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::SavedIncomplete);
  EXPECT_EQ(ui.messages, QStringList{"Scan Fehler: Document feeder jammed"});
  EXPECT_EQ(TiffPageCount(OutputPath("Teil.tif")), 2);
  EXPECT_TRUE(Job().AcquisitionInterrupted());
  EXPECT_EQ(Job().ScannedPages(), 2);
}

TEST_F(ScanJobTest, FailedSaveKeepsThePagesAndAsksAgain) {
  SetProfile({{pfSaveAsTif, true}});
  // The size limit applies only while the first dialog is answered and is lifted before the
  // second, so "Voll" fails and "Kurz" succeeds.
  source.sheets = {{8000, false, 0, true}};  // noise: far more than the disk takes while it is full
  ui.answers = {TAnswer{true, "Voll", ""}, TAnswer{true, "Kurz", ""}};
  std::optional<testing::FileSizeLimit> full;
  ui.beforeAnswer = [&] {
    // beforeAnswer runs once per dialog; a size of 1 means the first dialog has just been shown.
    if (ui.dialogNames.size() == 1)
      full.emplace(16 * 1024);
    else
      full.reset();
  };

  EXPECT_EQ(RunScan(), TJobOutcome::Saved);

  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_TRUE(ui.messages[0].startsWith("Das Dokument konnte nicht gespeichert werden: "))
      << ui.messages[0].toStdString();
  EXPECT_TRUE(ui.statuses.contains("Das Dokument wurde nicht gespeichert."));
  EXPECT_EQ(TiffPageCount(OutputPath("Kurz.tif")), 1);
  // The failed attempt under "Voll" leaves no partial file in the output folder.
  EXPECT_EQ(OutputFiles(), QStringList{"Kurz.tif"});  // nothing half-written stays behind
  const QStringList log = LogLines();
  EXPECT_TRUE(
      std::any_of(log.cbegin(), log.cend(), [](const QString& line) { return line.startsWith("Save Error "); }));
}

// A name the check lets through but the target folder's file system does not
// take (too long here; "Frage?" on a Windows share) is a name to ask again
// for, in German, not a failed save.
TEST_F(ScanJobTest, ANameTheTargetFolderRefusesIsAskedForAgain) {
  source.sheets = {{64}};
  // 300 characters plus ".pdf" exceed the 255-byte name limit of common Linux file systems, so the
  // target folder refuses the name while the job's own check accepts it.
  const QString tooLong(300, QLatin1Char('a'));
  ui.answers = {TAnswer{true, tooLong, ""}, TAnswer{true, "Kurz", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_TRUE(
      ui.messages[0].startsWith("Der Zielordner nimmt diesen Dateinamen nicht an:\n" + OutputPath(tooLong + ".pdf")))
      << ui.messages[0].toStdString();
  // A refused name counts as a name to ask for again, not as a failed save, so the failure status
  // never appears.
  EXPECT_FALSE(ui.statuses.contains("Das Dokument wurde nicht gespeichert."));
  EXPECT_EQ(OutputFiles(), QStringList{"Kurz.pdf"});
}

// Another program saves under the name after the job checked it: the job
// asks again rather than replace that file.
TEST_F(ScanJobTest, ANameTakenDuringTheSaveIsAskedForAgain) {
  SetProfile({{pfSaveAsTif, true}});
  source.sheets = {{64}};
  ui.answers = {TAnswer{true, "Brief", ""}, TAnswer{true, "Brief2", ""}};
  // The hook fires on the status announcing the save of Brief.tif, after the name was checked, and
  // writes another file under that name so the job must not replace it.
  ui.onStatus = [this](const QString& text) {
    if (text != "Speicher Datei: Brief.tif") return;
    QFile other(OutputPath("Brief.tif"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not ours");
  };
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  EXPECT_EQ(ui.messages, QStringList{"Diese Datei existiert bereits!\n" + OutputPath("Brief.tif")});
  EXPECT_EQ(ui.dialogNames.size(), 2);
  QFile other(OutputPath("Brief.tif"));
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  // The other program's contents survive untouched.
  EXPECT_EQ(other.readAll(), "not ours");
  EXPECT_EQ(TiffPageCount(OutputPath("Brief2.tif")), 1);
}

// The job folder's disk fills up mid-stack: the user hears of it before the
// dialog, and the folder keeps the pages before the failure, without a gap.
TEST_F(ScanJobTest, AFailingJobFolderIsReportedAndKeepsTheFirstPages) {
  // The third sheet outgrows the 16 KiB limit while being kept in the job folder, so only the
  // first two page files exist when the dialog opens.
  source.sheets = {{64}, {72}, {8000, false, 0, true}, {80}};
  ui.answers = {TAnswer{false, std::nullopt, ""}};
  ui.beforeAnswer = [this] {
    const QDir jobs(home.filePath("jobs"));
    // The job folder's name varies, so the first entry matching "job-*" is taken.
    const QString job = jobs.entryList({"job-*"}, QDir::Dirs).value(0);
    EXPECT_EQ(QDir(jobs.filePath(job)).entryList({"*.qvp"}, QDir::Files).size(), 2);
  };
  {
    testing::FileSizeLimit full(16 * 1024);
    EXPECT_EQ(RunScan(), TJobOutcome::Cancelled);
  }
  const auto reported = std::find_if(ui.statuses.cbegin(), ui.statuses.cend(), [](const QString& status) {
    return status.startsWith(QString::fromUtf8("Die Seiten k\u00f6nnen nicht zwischengespeichert werden: "));
  });
  ASSERT_NE(reported, ui.statuses.cend());
  // The failure to keep pages must be reported before the status that opens the dialog.
  const qsizetype dialog = ui.statuses.indexOf(QString::fromUtf8("Sie k\u00f6nnen das Dokument jetzt speichern!"));
  EXPECT_LT(reported - ui.statuses.cbegin(), dialog);
  EXPECT_TRUE(LogLines().contains(*reported));
}

// The job folder's disk fills up at page 3 of 10: pages 1 and 2 are shown and
// counted, the feeder is stopped, page 3 is named to be scanned again, and
// pages 1 and 2 go into the document or, when it cannot be written either,
// stay in the job folder. What the window shows at the end says both.
TEST_F(ScanJobTest, APageTheJobFolderDoesNotTakeStopsTheScan) {
  struct Case {
    const char* title;
    bool targetFull;
    TJobOutcome outcome;
    int keptPages;
    QString ending;
  };
  const Case cases[] = {
      {"target fine", false, TJobOutcome::SavedIncomplete, 0,
       QString::fromUtf8("Das Dokument wurde gespeichert, enth\u00e4lt aber nicht den ganzen Stapel.")},
      {"target full too", true, TJobOutcome::SaveFailed, 2,
       "Das Dokument wurde nicht gespeichert. 2 Seiten bleiben erhalten."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Both folders are cleared and the output folder recreated so each case starts without files
    // or job folders from the other.
    QDir(home.filePath("jobs")).removeRecursively();
    QDir(outputDir).removeRecursively();
    QDir().mkpath(outputDir.path());
    SetProfile({{pfSaveAsTif, true}});
    // Ten sheets, the third too large; the feeder must stop there, leaving seven sheets never
    // drawn.
    source.sheets = {{64}, {72}, {8000, false, 0, true}, {80}, {88}, {96}, {104}, {112}, {120}, {128}};
    ui = TRecordingUi();
    ui.answers = {TAnswer{true, "Teil", ""}, TAnswer{false, std::nullopt, ""}};
    std::optional<testing::FileSizeLimit> full;
    // The 16 KiB limit lets pages 1 and 2 into the job folder and stops page 3.
    full.emplace(16 * 1024);
    ui.beforeAnswer = [&] {
      // Only when the target should fail too is the limit tightened to 64 bytes, at the dialog,
      // after the first two pages are already kept; the second answer then gives up.
      if (c.targetFull) full.emplace(64);
    };
    EXPECT_EQ(RunScan(), c.outcome);
    full.reset();

    EXPECT_TRUE(source.cancelled);
    EXPECT_EQ(source.delivered, 3) << "no sheet is drawn after the one not kept";
    EXPECT_TRUE(ui.statuses.contains("Page: 2"));
    EXPECT_FALSE(ui.statuses.contains("Page: 3"));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages[0], QString::fromUtf8("Seite 3 wurde nicht gesichert (die Datei w\u00fcrde zu gro\u00df) und "
                                                "muss erneut gescannt werden."));
    EXPECT_TRUE(LogLines().contains(ui.messages[0]));
    // The last status joins the page-3 message and the case's ending with one space.
    EXPECT_EQ(ui.statuses.last(), ui.messages[0] + " " + c.ending);
    EXPECT_EQ(ui.keptPages, c.keptPages);
    if (c.targetFull) {
      EXPECT_TRUE(OutputFiles().isEmpty());
      const std::vector<TUnsavedJob> unsaved = FindUnsavedJobs(JobFoldersRoot());
      ASSERT_EQ(unsaved.size(), 1);
      // With the document unwritten, exactly one unsaved job with the two kept pages waits for
      // recovery.
      EXPECT_EQ(unsaved[0].PageCount, 2);
    } else {
      EXPECT_EQ(TiffPageWidths(OutputPath("Teil.tif")), (std::vector<int>{64, 72}));
      EXPECT_TRUE(QDir(home.filePath("jobs")).isEmpty());
    }
  }
}

TEST_F(ScanJobTest, GivingUpAfterAFailedSaveIsAFailureNotACancel) {
  source.sheets = {{8000, false, 0, true}};
  ui.answers = {TAnswer{true, "Voll", ""}, TAnswer{false, std::nullopt, ""}};
  std::optional<testing::FileSizeLimit> full;
  ui.beforeAnswer = [&] {
    // The limit is set once at the first dialog and stays for the second, so the first save fails
    // and the user then gives up; the limit is only lifted after the run.
    if (!full) full.emplace(16 * 1024);
  };
  EXPECT_EQ(RunScan(), TJobOutcome::SaveFailed);
  full.reset();
  EXPECT_TRUE(ui.questions.isEmpty());  // nothing is discarded, so nothing to ask
  EXPECT_EQ(ui.keptPages, 1);
  EXPECT_TRUE(OutputFiles().isEmpty());
}

// "Abbrechen" during the save: no document, not even a partial one, and every
// page waits in the job folder for the next start.
TEST_F(ScanJobTest, ACancelledSaveWritesNothingAndKeepsEveryPage) {
  for (const bool saveAsTif : {false, true}) {
    SCOPED_TRACE(saveAsTif ? "TIFF" : "PDF");
    SetProfile({{pfSaveAsTif, saveAsTif}});
    source.sheets = {{64}, {72}, {80}, {88}};
    ui = TRecordingUi();
    ui.answers = {TAnswer{true, "Abgebrochen", ""}};
    // With cancelAtPage at 3 the save is stopped partway through the four pages, so neither format
    // may leave a partial document.
    ui.cancelAtPage = 3;
    EXPECT_EQ(RunScan(), TJobOutcome::SaveFailed);
    EXPECT_GE(ui.asides, 1) << "the save did not run aside";
    EXPECT_TRUE(OutputFiles().isEmpty()) << OutputFiles().join(' ').toStdString();
    EXPECT_TRUE(ui.statuses.contains("Das Speichern wurde abgebrochen."));
    EXPECT_TRUE(ui.messages.isEmpty()) << "a cancel is no error to confirm";
    EXPECT_EQ(ui.keptPages, 4);
    const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(JobFoldersRoot());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].PageCount, 4);
    // Removing the kept job folder leaves the next format's run as the only unsaved job.
    TPageStore(jobs[0].Folder).RemoveFolder();
  }
  const QStringList log = LogLines();
  EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(),
                          [](const QString& line) { return line.contains("Save cancelled by the user"); }));
}

TEST_F(ScanJobTest, EveryNameThatFitsTheFileSystemIsSaved) {
  struct Case {
    bool saveAsTif;
    QString name;
  };
  const Case cases[] = {
      {false, QString(251, QLatin1Char('n'))},
      {true, QString(251, QLatin1Char('t'))},
      {false, QString(125, QChar(u'\u00e4')) + "x"},  // 251 bytes in UTF-8
  };
  for (const Case& c : cases) {
    SetProfile({{pfSaveAsTif, c.saveAsTif}});
    source.sheets = {{64}};
    ui = TRecordingUi();
    ui.answers = {TAnswer{true, c.name, ""}};
    EXPECT_EQ(RunScan(), TJobOutcome::Saved) << c.name.size();
    EXPECT_TRUE(QFileInfo::exists(OutputPath(c.name + (c.saveAsTif ? ".tif" : ".pdf")))) << c.name.size();
  }
  // Hidden files are counted too, so any leftover temporary file would raise the count above
  // three.
  EXPECT_EQ(QDir(outputDir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
}

TEST_F(ScanJobTest, BlankPagesAreRemovedBeforeNaming) {
  // Tolerance 5 is 0.5 % of the page: a signature of 0.8 % stays, a speck of 0.3 % goes.
  SetProfile({{pfRemoveBlankPage, true}, {pfRBPToleranz, 5}, {pfSaveAsTif, true}});
  // Sheets flagged blank: 72 and 88 go, 96 with 37 stays, 104 with 15 goes, leaving 64, 80 and 96.
  source.sheets = {{64}, {72, true}, {80}, {88, true}, {96, true, 37}, {104, true, 15}};
  ui.answers = {TAnswer{true, "Ohne", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  EXPECT_EQ(TiffPageWidths(OutputPath("Ohne.tif")), (std::vector<int>{64, 80, 96}));
  EXPECT_TRUE(LogLines().contains("Erkenne Leerseiten..."));
}

TEST_F(ScanJobTest, NoPageLeftWritesNothingAndSaysSo) {
  struct Case {
    const char* title;
    std::vector<TSheet> sheets;
    std::vector<std::pair<TProfileField, QVariant>> profile;
  };
  const Case cases[] = {
      {"the scanner delivered nothing", {}, {{pfScanBarCode, true}, {pfStapel, true}}},
      {"blank removal took every page", {{64, true}, {72, true}}, {{pfRemoveBlankPage, true}, {pfRBPToleranz, 5}}},
      {"the only page was the code page", {{64}}, {{pfScanBarCode, true}, {pfDelete1StPage, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // All four options are first set to false because the cases share the fixture's profile; then
    // each case switches on only its own fields.
    SetProfile({{pfAutoFileNameVar, "Leer"},
                {pfScanBarCode, false},
                {pfStapel, false},
                {pfRemoveBlankPage, false},
                {pfDelete1StPage, false}});
    for (const auto& [field, value] : c.profile) SetProfile({{field, value}});
    source.sheets = c.sheets;
    ui = TRecordingUi();
    EXPECT_EQ(RunScan(), TJobOutcome::NothingToSave);
    EXPECT_TRUE(ui.dialogNames.isEmpty());
    EXPECT_EQ(ui.statuses.last(),
              QString::fromUtf8("Es ist keine Seite \u00fcbrig, es wurde kein Dokument gespeichert."));
    EXPECT_TRUE(LogLines().contains(ui.statuses.last()));
    EXPECT_TRUE(OutputFiles().isEmpty());
    EXPECT_EQ(ui.closed, 1);
  }
}

TEST_F(ScanJobTest, BackupHoldsEveryPageAsScanned) {
  backup.DoBackupAsTif = true;
  // The path ends in a slash here and not in the next test, so both forms are exercised.
  backup.BackupTifPath = home.filePath("backup") + "/";
  QDir(home.path()).mkdir("backup");
  // Blank removal is on, yet the backup below still holds both sheets, blank included.
  SetProfile({{pfRemoveBlankPage, true}, {pfSaveAsTif, true}});
  source.sheets = {{64}, {72, true}};
  ui.answers = {TAnswer{true, "A", ""}, TAnswer{true, "B", ""}};

  RunScan();
  source.sheets = {{64}};
  RunScan();

  const QDir backupDir(home.filePath("backup"));
  // Two runs give two numbered backups; each keeps its .TMP placeholder beside it.
  EXPECT_EQ(backupDir.entryList(QDir::Files, QDir::Name),
            (QStringList{"2020_03_07_QVB1.tif", "2020_03_07_QVB2.tif", "QVB1.TMP", "QVB2.TMP"}));
  EXPECT_EQ(TiffPageCount(backupDir.filePath("2020_03_07_QVB1.tif")), 2);
  EXPECT_TRUE(LogLines().contains("Backup Scan to:" + backupDir.filePath("2020_03_07_QVB1.tif")));
}

TEST_F(ScanJobTest, ABackupNeverReplacesAnOlderOne) {
  backup.DoBackupAsTif = true;
  backup.BackupTifPath = home.filePath("backup");
  QDir backupDir(home.filePath("backup"));
  backupDir.mkpath(".");
  // This morning's copy, its placeholder since deleted by someone tidying up.
  QFile old(backupDir.filePath("2020_03_07_QVB1.tif"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("morning");
  old.close();
  SetProfile({{pfSaveAsTif, true}});
  source.sheets = {{64}};
  ui.answers = {TAnswer{true, "A", ""}};

  EXPECT_EQ(RunScan(), TJobOutcome::Saved);

  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "morning");
  // The earlier TIFF under number 1 blocks that number even without its placeholder, so the new
  // backup takes number 2.
  EXPECT_EQ(TiffPageCount(backupDir.filePath("2020_03_07_QVB2.tif")), 1);
}

TEST_F(ScanJobTest, AFailedBackupIsLoggedAndTheJobGoesOn) {
  backup.DoBackupAsTif = true;
  backup.BackupTifPath = home.filePath("backup");
  QDir backupDir(home.filePath("backup"));
  backupDir.mkpath(".");
  // Creates every placeholder name from QVB1.TMP to QVBFFFF.TMP in upper-case hex, so the backup
  // finds no free temporary name and must fail without stopping the job.
  for (unsigned number = 1; number <= 0xFFFF; ++number) {
    QFile(backupDir.filePath("QVB" + QString::number(number, 16).toUpper() + ".TMP")).open(QIODevice::WriteOnly);
  }
  SetProfile({{pfSaveAsTif, true}});
  source.sheets = {{64}, {72}};
  ui.answers = {TAnswer{true, "Trotzdem", ""}};

  EXPECT_EQ(RunScan(), TJobOutcome::Saved);

  EXPECT_EQ(TiffPageCount(OutputPath("Trotzdem.tif")), 2);
  const QStringList log = LogLines();
  EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [](const QString& line) {
    return line.startsWith("Backup Error ") && line.contains("No free temporary file name");
  })) << log.join('\n').toStdString();
  EXPECT_TRUE(std::any_of(ui.statuses.cbegin(), ui.statuses.cend(), [](const QString& status) {
    return status.startsWith("Die Sicherungskopie wurde nicht geschrieben: ");
  }));
}

TEST_F(ScanJobTest, NoBackupWithoutFolder) {
  // The backup is switched on, but BackupTifPath is left unset.
  backup.DoBackupAsTif = true;
  SetProfile({{pfSaveAsTif, true}});
  source.sheets = {{64}};
  ui.answers = {TAnswer{true, "Ohne", ""}};
  // The backup is skipped; the document is saved all the same.
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  EXPECT_EQ(TiffPageCount(OutputPath("Ohne.tif")), 1);
  const QStringList log = LogLines();
  EXPECT_FALSE(std::any_of(log.cbegin(), log.cend(), [](const QString& line) { return line.startsWith("Backup"); }));
  EXPECT_FALSE(std::any_of(ui.statuses.cbegin(), ui.statuses.cend(),
                           [](const QString& status) { return status.contains("Sicherungskopie"); }));
}

}  // namespace
}  // namespace quorvane::job_test
