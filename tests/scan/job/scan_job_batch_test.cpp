/*
 * Tests batch mode of TScanJob. With batch and barcode scanning both on, a scanned stack is split
 * into one TIFF document per barcode page. Stack gives every sheet its own width and files its
 * code under that width. The fixture's code reader finds codes by width, and TiffPageWidths then
 * shows which sheets ended up in which file. The cases cover splitting, naming, name collisions,
 * blank pages, failure, cancellation and recovery from the job folder.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"
#include "scan_job_fixture.h"

namespace quorvane::job_test {
namespace {

using TAnswer = TRecordingUi::TAnswer;

// A stack whose sheets 64, 72, ... carry the given codes ("" = none).
std::vector<TSheet> Stack(std::map<int, QStringList>& codesByWidth, const std::vector<QString>& codes) {
  std::vector<TSheet> sheets;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Sheet i is 64 + 8·i wide, so the fourth sheet is 88 and the fifth is 96.
    const int width = 64 + 8 * static_cast<int>(i);
    sheets.push_back({width});
    // A sheet without a code gets no map entry, so the reader returns an empty list for it.
    if (!codes[i].isEmpty()) codesByWidth[width] = QStringList{codes[i]};
  }
  return sheets;
}

class BatchTest : public ScanJobTest {
 protected:
  // Batch splitting needs both pfStapel and pfScanBarCode (see BatchNeedsBothSwitches).
  // pfSaveAsTif makes each document a TIFF whose page widths can be read back.
  BatchTest() { SetProfile({{pfStapel, true}, {pfScanBarCode, true}, {pfSaveAsTif, true}}); }
};

TEST_F(BatchTest, SplitsAtBarcodePages) {
  struct Case {
    bool delete1StPage;
    std::vector<QString> codes;
    std::map<QString, std::vector<int>> documents;  // file -> page widths
  };
  // Row one: B1 on width 64 takes 64, 72 and 80, and B2 on 88 takes 88 and 96. Row two deletes
  // each barcode page. Row three: B1's document has only its barcode page, so once that is deleted
  // no B1 file is written.
  const Case cases[] = {
      {false, {"B1", "", "", "B2", ""}, {{"B1.tif", {64, 72, 80}}, {"B2.tif", {88, 96}}}},
      {true, {"B1", "", "", "B2", ""}, {{"B1.tif", {72, 80}}, {"B2.tif", {96}}}},
      {true, {"B1", "B2", ""}, {{"B2.tif", {80}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes.size());
    // The cases share one fixture, so files from the previous case are removed first.
    for (const QString& file : OutputFiles()) QFile::remove(OutputPath(file));
    codesByWidth.clear();
    SetProfile({{pfDelete1StPage, c.delete1StPage}});
    source.sheets = Stack(codesByWidth, c.codes);

    EXPECT_EQ(RunScan(), TJobOutcome::Saved);

    QStringList expectedFiles;
    for (const auto& [file, widths] : c.documents) {
      expectedFiles << file;
      EXPECT_EQ(TiffPageWidths(OutputPath(file)), widths) << file.toStdString();
    }
    EXPECT_EQ(OutputFiles(), expectedFiles);
    EXPECT_EQ(pages.PageCount(), 0);
    EXPECT_EQ(ui.statuses.last(), "Das Dokument wurde gespeichert.");
  }
  // The log file persists across the three cases, so the line from the five-page runs is present.
  EXPECT_TRUE(LogLines().contains("Stapel bearbeiten"));
  EXPECT_TRUE(LogLines().contains("Search Barcodes on 5 Pages"));
}

TEST_F(BatchTest, FirstPageWithoutCodeSavesNothing) {
  source.sheets = Stack(codesByWidth, {"", "B1", ""});
  // A first page without a code has no document to belong to, so the job saves nothing. It reports
  // the page, keeps all three pages and leaves one unsaved job folder.
  EXPECT_EQ(RunScan(), TJobOutcome::SaveFailed);
  const QString text =
      QString::fromUtf8("Bitte \u00fcberpr\u00fcfen Sie den Stapel, auf Seite 1 wurde kein Barcode gefunden !");
  EXPECT_EQ(ui.messages, QStringList{text});
  EXPECT_TRUE(LogLines().contains(text));
  EXPECT_TRUE(OutputFiles().isEmpty());
  EXPECT_EQ(pages.PageCount(), 0);
  // Nothing saved, nothing lost: all three pages wait in the job folder for recovery.
  EXPECT_EQ(ui.keptPages, 3);
  const std::vector<TUnsavedJob> unsaved = FindUnsavedJobs(JobFoldersRoot());
  ASSERT_EQ(unsaved.size(), 1u);
  EXPECT_EQ(unsaved.front().PageCount, 3);
}

TEST_F(BatchTest, KeywordsAndPatternNameTheDocuments) {
  // The keyword list holds LS and RE, one per line. "ls4711" still passes LS, and the counter
  // starts at 1. The written-back profile counter of 3 shows it advanced once per document.
  SetProfile({{pfBARCODEWORDS, "LS\nRE"},
              {pfAutoFileNameVar, QString::fromUtf8("Lieferschein_{barcode}_{Z\u00e4hler}")},
              {pfFileCount, 1}});
  // "xyz" passes no keyword: that page belongs to the document before it.
  source.sheets = Stack(codesByWidth, {"ls4711", "", "xyz", "RE9"});
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  // OutputFiles sorts by name, so RE9's file comes first even though it was saved second.
  EXPECT_EQ(OutputFiles(), (QStringList{"Lieferschein_RE9_002.tif", "Lieferschein_ls4711_001.tif"}));
  EXPECT_EQ(TiffPageWidths(OutputPath("Lieferschein_ls4711_001.tif")), (std::vector<int>{64, 72, 80}));
  EXPECT_EQ(dm.MemDataFileCount.AsInteger(), 3);
}

TEST_F(BatchTest, CodesNeverOverwriteOrEscapeTheFolder) {
  QFile(OutputPath("B1.tif")).open(QIODevice::WriteOnly);  // from an earlier day
  source.sheets = Stack(codesByWidth, {"B1", "", "B1", "../../x"});
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  // An existing B1.tif is left alone, and later B1 documents take _2 and _3. In "../../x", each
  // dot and slash becomes an underscore, so the six characters become six underscores.
  EXPECT_EQ(OutputFiles(), (QStringList{"B1.tif", "B1_2.tif", "B1_3.tif", "______x.tif"}));
  EXPECT_EQ(QFile(OutputPath("B1.tif")).size(), 0);
  EXPECT_EQ(TiffPageWidths(OutputPath("B1_2.tif")), (std::vector<int>{64, 72}));
}

TEST_F(BatchTest, StackWithoutCodesBecomesOneNamedDocument) {
  source.sheets = Stack(codesByWidth, {"", "", ""});
  ui.answers = {TAnswer{true, "x.y", ""}, TAnswer{true, "Gesamt", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  // The dialog first opens with an empty name. After "x.y" is refused with the two-line message,
  // it reopens with "x.y", and "Gesamt" is then accepted.
  EXPECT_EQ(ui.dialogNames, (QStringList{"", "x.y"}));
  EXPECT_EQ(ui.messages, (QStringList{"Im Stapel konnte kein Barcode gefunden werden!",
                                      QString::fromUtf8("Dieser Dateiname ist ung\u00fcltig!\n"
                                                        "Das Zeichen \u201e.\u201c ist nicht erlaubt.")}));
  EXPECT_TRUE(LogLines().contains(QString::fromUtf8("Dieser Dateiname ist ung\u00fcltig! x.y")));
  EXPECT_TRUE(ui.statuses.contains("Speicher Datei: Gesamt.tif"));
  EXPECT_EQ(TiffPageCount(OutputPath("Gesamt.tif")), 3);
}

TEST_F(BatchTest, BatchNeedsBothSwitches) {
  // With barcode scanning off, the codes are ignored and the whole stack becomes the one document
  // named in the dialog.
  SetProfile({{pfScanBarCode, false}});
  source.sheets = Stack(codesByWidth, {"B1", "", "B2"});
  ui.answers = {TAnswer{true, "Alles", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  EXPECT_EQ(TiffPageCount(OutputPath("Alles.tif")), 3);
}

TEST_F(BatchTest, MissingFolderScansNothing) {
  SetProfile({{pfFolder, home.filePath("weg")}});
  source.sheets = Stack(codesByWidth, {"B1"});
  // The missing folder is found before scanning: the source is never asked to acquire, and no page
  // is added.
  EXPECT_EQ(RunScan(), TJobOutcome::NothingToSave);
  // The batch's own text, not the single document's "existiret".
  const QString message =
      QString::fromUtf8("Das Verzeichnis existiert nicht, pr\u00fcfen Sie bitte die Einstellungen!");
  EXPECT_EQ(ui.messages, QStringList{message});
  EXPECT_TRUE(LogLines().contains(message));
  EXPECT_EQ(source.acquisitions, 0);
  EXPECT_EQ(pages.PageCount(), 0);
}

TEST_F(BatchTest, ABlankSeparatorSheetWithACodeStillSplitsTheStack) {
  SetProfile({{pfRemoveBlankPage, true}, {pfRBPToleranz, 5}});
  source.sheets = Stack(codesByWidth, {"B1", "", "B2", "", ""});
  // The blank sheet of width 80 carries B2's code, so it is kept as B2's first page. The blank
  // last sheet of width 96 has no code and is removed.
  source.sheets[2].blank = true;  // the separator: nothing on it but its code
  source.sheets[4].blank = true;  // an empty back side: removed
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  EXPECT_EQ(TiffPageWidths(OutputPath("B1.tif")), (std::vector<int>{64, 72}));
  EXPECT_EQ(TiffPageWidths(OutputPath("B2.tif")), (std::vector<int>{80, 88}));
  EXPECT_TRUE(LogLines().contains("Blank page 3 kept, it carries a barcode"));
}

TEST_F(BatchTest, CodesTooLongOrOnSeveralLinesStillSaveTheirPages) {
  const QString longCode = QString(300, QLatin1Char('L'));
  source.sheets = Stack(codesByWidth, {"Zeile 1\nZeile 2\r\n", "", longCode});
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  // Each line break becomes an underscore: "Zeile 1\nZeile 2\r\n" gives "Zeile 1_Zeile 2__". The
  // 300-character code is cut to 251 characters, which with ".tif" makes 255.
  EXPECT_EQ(TiffPageCount(OutputPath("Zeile 1_Zeile 2__.tif")), 2);
  EXPECT_EQ(TiffPageCount(OutputPath(QString(251, QLatin1Char('L')) + ".tif")), 1);
}

TEST_F(BatchTest, ANameTakenDuringTheSaveGoesToTheNextFreeName) {
  source.sheets = Stack(codesByWidth, {"B1", ""});
  // The file appears between the status that names B1.tif and the write. The job must not replace
  // it, and moves on to B1_2.tif.
  ui.onStatus = [this](const QString& text) {
    if (text == "Speicher Datei: B1.tif") QFile(OutputPath("B1.tif")).open(QIODevice::WriteOnly);
  };
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  EXPECT_EQ(QFileInfo(OutputPath("B1.tif")).size(), 0) << "another program's file was replaced";
  EXPECT_EQ(TiffPageWidths(OutputPath("B1_2.tif")), (std::vector<int>{64, 72}));
}

// The pages of a crashed batch are split as the job would have split them.
TEST_F(BatchTest, RecoveredPagesGoThroughTheProfilesSteps) {
  SetProfile({{pfRemoveBlankPage, true}, {pfRBPToleranz, 5}});
  std::vector<TSheet> sheets = Stack(codesByWidth, {"B1", "", "", "B2", ""});
  sheets[2].blank = true;
  QString folder;
  {
    // A page store written directly and then dropped looks like a job that stopped before saving.
    // Recover reads it back with the current profile.
    TPageStore crashed(JobFoldersRoot(), TJobInfo{1, "Stapel", now, {}});
    for (const TSheet& sheet : sheets) crashed.Add(MakeSheetPage(sheet));
    crashed.Flush();
    folder = crashed.Folder();
  }  // the process "ends" with the folder left behind

  EXPECT_EQ(Recover(std::make_unique<TPageStore>(folder)), TJobOutcome::Saved);
  EXPECT_EQ(TiffPageWidths(OutputPath("B1.tif")), (std::vector<int>{64, 72}));
  // The blank sheet of width 80 has no code and is removed, so B1 holds 64 and 72, and B2 holds 88
  // and 96. The job folder is gone afterwards.
  EXPECT_EQ(TiffPageWidths(OutputPath("B2.tif")), (std::vector<int>{88, 96}));
  EXPECT_TRUE(ui.statuses.contains("1 Leerseite entfernt"));
  EXPECT_TRUE(FindUnsavedJobs(JobFoldersRoot()).empty());
}

TEST_F(BatchTest, BlankPagesThatTookEveryTextPageSaveNothingAndSaySo) {
  // Removing the blank pages and the deleted barcode page leaves no page to save. The job reports
  // this, and keptPages stays 0.
  SetProfile({{pfRemoveBlankPage, true}, {pfRBPToleranz, 5}, {pfDelete1StPage, true}});
  source.sheets = Stack(codesByWidth, {"B1", "", ""});
  source.sheets[1].blank = true;
  source.sheets[2].blank = true;
  EXPECT_EQ(RunScan(), TJobOutcome::NothingToSave);
  EXPECT_TRUE(ui.statuses.contains("2 Leerseiten entfernt"));
  EXPECT_TRUE(LogLines().contains("2 Leerseiten entfernt"));
  EXPECT_FALSE(ui.statuses.contains("Das Dokument wurde gespeichert."));
  EXPECT_TRUE(OutputFiles().isEmpty());
  EXPECT_EQ(ui.keptPages, 0);
}

// The folder goes away between the first and the second document: the first
// is saved and its pages leave the job folder, the second's pages stay there.
TEST_F(BatchTest, APartlyFailedBatchKeepsOnlyThePagesOfUnsavedDocuments) {
  source.sheets = Stack(codesByWidth, {"B1", "", "B2", ""});
  const QString movedAway = home.filePath("weg");
  ui.onStatus = [&](const QString& text) {
    if (text == "Speicher Datei: B2.tif") {
      // Renaming the output folder as B2 starts saving makes B2's write fail after B1 was written.
      // B2's pages, widths 80 and 88, stay in the job folder.
      ASSERT_TRUE(QDir().rename(outputDir.path(), movedAway));
    }
  };
  EXPECT_EQ(RunScan(), TJobOutcome::SaveFailed);
  EXPECT_TRUE(ui.messages.last().startsWith("Das Dokument konnte nicht gespeichert werden: "));
  EXPECT_EQ(TiffPageWidths(movedAway + "/B1.tif"), (std::vector<int>{64, 72}));
  EXPECT_EQ(ui.keptPages, 2);
  const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(JobFoldersRoot());
  ASSERT_EQ(jobs.size(), 1u);
  TPageStore store(jobs[0].Folder);
  ASSERT_EQ(store.Pages().size(), 2u);
  EXPECT_EQ(store.Pages()[0]->Width(), 80);
  EXPECT_EQ(store.Pages()[1]->Width(), 88);
}

// "Abbrechen" during the second document: the first stays saved, no later one
// is written, and only the pages not in a document wait for later.
TEST_F(BatchTest, ACancelledBatchKeepsTheDocumentsWrittenAndThePagesOfTheRest) {
  source.sheets = Stack(codesByWidth, {"B1", "", "B2", "", "", "B3", ""});
  ui.onStatus = [&](const QString& text) {
    // cancelAtPage 1 makes ShowProgress cancel at the first reported page of B2's save. B1's two
    // pages are saved, and B2's three and B3's two, five in all, are kept.
    if (text == "Speicher Datei: B2.tif") ui.cancelAtPage = 1;
  };
  EXPECT_EQ(RunScan(), TJobOutcome::SaveFailed);
  EXPECT_EQ(OutputFiles(), QStringList{"B1.tif"});
  EXPECT_EQ(ui.keptPages, 5);
  const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(JobFoldersRoot());
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].PageCount, 5);
}

}  // namespace
}  // namespace quorvane::job_test
