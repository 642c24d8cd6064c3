// Searchable PDFs from a scan job: the profile's option, pages recognised as
// they arrive (blank ones skipped), the save carrying the words, failures
// saved without text, TIFF untouched, nothing left running.
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include "profiles/profile_options.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"
#include "scan_job_fixture.h"

namespace quorvane::job_test {
namespace {

using namespace std::chrono_literals;
using TAnswer = TRecordingUi::TAnswer;

// What the stand-in saw, shared with the worker's thread.
struct TRecognitionLog {
  std::mutex mutex;
  QStringList languages;  // one entry per recogniser made
  std::vector<int> widths;
  bool holdPages = false;  // keep each page until cancelled
  bool sawCancel = false;
};

// Finds one word "Blatt<width>" over the whole page; a sheet 72 wide fails.
class TStandIn : public TTextRecogniser {
 public:
  explicit TStandIn(TRecognitionLog& log) : log_(log) {}
  TRecognition Recognise(const TPageView& page, int, const TRecognitionCancelled& cancelled) override {
    {
      std::lock_guard lock(log_.mutex);
      log_.widths.push_back(page.width);
    }
    for (;;) {
      std::lock_guard lock(log_.mutex);
      if (!log_.holdPages) break;
      if (cancelled()) {
        log_.sawCancel = true;
        return {};
      }
      std::this_thread::sleep_for(1ms);
    }
    if (page.width == 72) return {{}, QStringLiteral("Bild zu unruhig")};
    return {{{"Blatt" + std::to_string(page.width), 0, 0, page.width, page.height}}, {}};
  }

 private:
  TRecognitionLog& log_;
};

class ScanJobOcrTest : public ScanJobTest {
 protected:
  ScanJobOcrTest() {
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    Job().SetRecogniserMaker([this](const QString& languages) {
      std::lock_guard lock(log_.mutex);
      log_.languages << languages;
      return std::make_unique<TStandIn>(log_);
    });
  }
  ~ScanJobOcrTest() override { qunsetenv("XDG_CONFIG_HOME"); }

  void SetOcr(bool enabled, const QString& languages = QStringLiteral("deu")) {
    WriteProfileOptions(dm.MemDataID.AsInteger(), {enabled, languages});
  }
  // The text poppler finds on each page of a PDF.
  static QStringList PageTexts(const QString& path) {
    QProcess info;
    info.start("pdfinfo", {path});
    info.waitForFinished();
    const int pages =
        QString::fromUtf8(info.readAllStandardOutput()).section("Pages:", 1).section('\n', 0, 0).trimmed().toInt();
    QStringList texts;
    for (int page = 1; page <= pages; ++page) {
      QProcess text;
      text.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
      text.waitForFinished();
      texts << QString::fromUtf8(text.readAllStandardOutput()).simplified();
    }
    return texts;
  }
  static long Threads() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
  }

  TRecognitionLog log_;
};

// A batch cut at its code sheets writes one PDF per code, searchable when the
// profile asks for it: each document has exactly its own pages and words.
TEST_F(ScanJobOcrTest, ABatchWritesOnePdfPerCodeWithItsOwnWords) {
  SetProfile({{pfStapel, true}, {pfScanBarCode, true}, {pfDelete1StPage, true}});
  const struct {
    bool ocr;
    QStringList b1;
    QStringList b2;
  } cases[] = {
      {false, {"", ""}, {""}},
      {true, {"Blatt80", "Blatt88"}, {"Blatt104"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ocr);
    for (const QString& file : OutputFiles()) QFile::remove(OutputPath(file));
    SetOcr(c.ocr);
    codesByWidth = {{64, {"B1"}}, {96, {"B2"}}};
    source.sheets = {{64}, {80}, {88}, {96}, {104}};
    EXPECT_EQ(RunScan(), TJobOutcome::Saved);
    EXPECT_EQ(OutputFiles(), (QStringList{"B1.pdf", "B2.pdf"}));
    EXPECT_EQ(PageTexts(OutputPath("B1.pdf")), c.b1);
    EXPECT_EQ(PageTexts(OutputPath("B2.pdf")), c.b2);
  }
}

TEST_F(ScanJobOcrTest, PagesThatSurviveTheBlankTestCarryTheirWordsInThePdf) {
  SetOcr(true);
  SetProfile({{pfRemoveBlankPage, true}, {pfRBPToleranz, 5}});
  source.sheets = {{64}, {70, true}, {80}, {88}};
  ui.answers = {TAnswer{true, "Akte", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  EXPECT_EQ(PageTexts(OutputPath("Akte.pdf")), (QStringList{"Blatt64", "Blatt80", "Blatt88"}));
  EXPECT_EQ(log_.languages, QStringList{"deu"});
  EXPECT_EQ(log_.widths, (std::vector<int>{64, 80, 88}));  // the blank sheet was never recognised
}

TEST_F(ScanJobOcrTest, APageTurnedInTheReviewIsRecognisedTurned) {
  SetOcr(true);
  source.sheets = {{64}, {80}};
  // The review turns the first sheet (64 x 48) on its side.
  ui.beforeAnswer = [this] { pages.TurnPage(0, true); };
  ui.answers = {TAnswer{true, "Gedreht", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  // Recognised again on its side, now 48 wide.
  EXPECT_NE(std::find(log_.widths.begin(), log_.widths.end(), 48), log_.widths.end());
  const QStringList texts = PageTexts(OutputPath("Gedreht.pdf"));
  ASSERT_EQ(texts.size(), 2);
  // On a page this narrow poppler reads the word back only roughly.
  EXPECT_TRUE(texts[0].contains("48")) << texts[0].toStdString();
  EXPECT_EQ(texts[1], "Blatt80");
}

TEST_F(ScanJobOcrTest, WaitingForRecognitionReportsItsProgressBeforeTheSave) {
  SetOcr(true);
  source.sheets = {{64}, {80}};
  ui.answers = {TAnswer{true, "Fortschritt", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  // Recognition counts up to both pages and ends, then the save goes page by page.
  const std::vector<std::pair<int, int>> save = {{1, 2}, {2, 2}, {0, 0}};
  ASSERT_GE(ui.progress.size(), 5u);
  EXPECT_TRUE(std::equal(save.begin(), save.end(), ui.progress.end() - 3));
  const std::vector<std::pair<int, int>> recognition(ui.progress.begin(), ui.progress.end() - 3);
  EXPECT_EQ(recognition.back(), std::make_pair(0, 0));
  EXPECT_EQ(recognition[recognition.size() - 2], std::make_pair(2, 2));
}

// Pages a crash left behind get the words the job would have given them.
TEST_F(ScanJobOcrTest, RecoveredPagesAreRecognisedToo) {
  SetOcr(true);
  QString folder;
  {
    TPageStore crashed(JobFoldersRoot(), TJobInfo{1, "Akte", now, {}});
    for (const int width : {64, 80}) crashed.Add(MakeSheetPage({width}));
    crashed.Flush();
    folder = crashed.Folder();
  }
  ui.answers = {TAnswer{true, "Gerettet", ""}};
  EXPECT_EQ(Recover(std::make_unique<TPageStore>(folder)), TJobOutcome::Saved);
  EXPECT_EQ(PageTexts(OutputPath("Gerettet.pdf")), (QStringList{"Blatt64", "Blatt80"}));
}

TEST_F(ScanJobOcrTest, WithoutTheOptionOrForTiffNothingIsRecognised) {
  for (const bool tiff : {false, true}) {
    SCOPED_TRACE(tiff);
    SetOcr(tiff);  // on for TIFF output, where it does not apply
    SetProfile({{pfSaveAsTif, tiff}});
    source.sheets = {{64}, {80}};
    ui.answers = {TAnswer{true, tiff ? "Bild" : "Ohne", ""}};
    EXPECT_EQ(RunScan(), TJobOutcome::Saved);
  }
  EXPECT_TRUE(log_.languages.isEmpty());
  EXPECT_EQ(PageTexts(OutputPath("Ohne.pdf")), (QStringList{"", ""}));
  EXPECT_EQ(TiffPageWidths(OutputPath("Bild.tif")), (std::vector<int>{64, 80}));
}

TEST_F(ScanJobOcrTest, APageThatFailsIsSavedWithoutTextAndSaysSo) {
  SetOcr(true);
  source.sheets = {{64}, {72}, {80}};
  ui.answers = {TAnswer{true, "Teil", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::SavedWithoutText);
  EXPECT_EQ(PageTexts(OutputPath("Teil.pdf")), (QStringList{"Blatt64", "", "Blatt80"}));
  const QString text = QStringLiteral("Seite 2 wird ohne Text gespeichert: Bild zu unruhig");
  EXPECT_TRUE(ui.statuses.contains(text)) << ui.statuses.join('\n').toStdString();
  EXPECT_TRUE(LogLines().contains(text));
}

TEST_F(ScanJobOcrTest, MissingLanguageDataIsReportedAndTheDocumentSavedWithoutText) {
  SetOcr(true, QStringLiteral("deu+xyz"));
  source.sheets = {{64}};
  ui.answers = {TAnswer{true, "Sprache", ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::SavedWithoutText);
  EXPECT_EQ(PageTexts(OutputPath("Sprache.pdf")), QStringList{""});
  const QStringList reports = ui.statuses.filter("nicht installiert");
  ASSERT_EQ(reports.size(), 1) << ui.statuses.join('\n').toStdString();
  EXPECT_TRUE(reports[0].contains("\"xyz\""));
  EXPECT_TRUE(LogLines().contains(reports[0]));
  EXPECT_TRUE(log_.languages.isEmpty());
}

TEST_F(ScanJobOcrTest, ACancelledJobStopsRecognitionAndLeavesNoThread) {
  SetOcr(true);
  log_.holdPages = true;
  source.sheets = {{64}, {80}};
  const long before = Threads();
  long during = 0;
  ui.beforeAnswer = [&] {
    during = Threads();
    // The user cancels while the first page is being recognised.
    for (int i = 0; i < 10000; ++i) {
      std::lock_guard lock(log_.mutex);
      if (!log_.widths.empty()) break;
      std::this_thread::sleep_for(1ms);
    }
  };
  ui.answers = {TAnswer{false, std::nullopt, ""}};
  EXPECT_EQ(RunScan(), TJobOutcome::Cancelled);
  EXPECT_GT(during, before);
  EXPECT_EQ(Threads(), before);
  EXPECT_TRUE(log_.sawCancel);
  EXPECT_EQ(log_.widths, std::vector<int>{64});
}

}  // namespace
}  // namespace quorvane::job_test
