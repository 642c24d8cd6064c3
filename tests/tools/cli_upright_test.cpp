// quorvane-cli save --auto-rotate --deskew: sheets fed upside down, sideways and
// leaning come out upright and straight, and their words are found. Judged on
// the PDF as poppler renders it, with Leptonica measuring what lean is left.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "business_pages.h"
#include "cli_process.h"
#include "fed_sheets.h"
#include "profiles/profile_options.h"
#include "profiles/profile_store.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"

namespace quorvane {
namespace {

using testing::CliResult;

struct TFedCase {
  test::TBusinessPage kind;
  TPagePixelFormat format;
  int quarterTurns;
  double degrees;
};

QString RunTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(CliUpright, SheetsFedTurnedAndLeaningComeOutUprightStraightAndRead) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const std::vector<TFedCase> cases = {
      {test::TBusinessPage::Letter, pf1Bit, 0, 0.5}, {test::TBusinessPage::Invoice, pf24RGB, 2, -2},
      {test::TBusinessPage::Letter, pf24RGB, 1, 4},  {test::TBusinessPage::Invoice, pf1Bit, 3, -0.5},
      {test::TBusinessPage::Letter, pf1Bit, 2, -4},  {test::TBusinessPage::Letter, pf24RGB, 0, 2},
  };
  std::vector<test::TDrawnPage> drawn;
  QStringList files;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TFedCase& c = cases[i];
    drawn.push_back(test::DrawBusinessPage(c.kind, c.format, static_cast<int>(i)));
    const TPageBitmap fed = test::FedSheet(drawn.back().Bitmap, c.quarterTurns, c.degrees);
    QImage image = test::ToGreyImage(fed.View());
    if (c.format == pf1Bit) image = image.convertToFormat(QImage::Format_Mono);
    files << home.filePath(QStringLiteral("sheet%1.png").arg(i));
    ASSERT_TRUE(image.save(files.back()));
  }

  const CliResult result = testing::RunCli(home.path(), QStringList{"save", "--dpi", "300", "--auto-rotate", "--deskew",
                                                                    "--ocr", "deu", "-o", home.filePath("Stapel.pdf")} +
                                                            files);
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains(QString::fromUtf8("Seite 2 um 180° gedreht"))) << result.err.toStdString();

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int page = static_cast<int>(i) + 1;
    const QString prefix = home.filePath(QStringLiteral("page%1").arg(page));
    RunTool("pdftoppm", {"-r", "150", "-gray", "-f", QString::number(page), "-l", QString::number(page), "-singlefile",
                         home.filePath("Stapel.pdf"), prefix});
    const QImage rendered(prefix + ".pgm");
    ASSERT_FALSE(rendered.isNull()) << page;
    const QImage upright = test::ToGreyImage(drawn[i].Bitmap.View());
    EXPECT_TRUE(test::LooksUpright(rendered, upright)) << "page " << page;
    EXPECT_LE(std::abs(test::LeptonicaSkew(rendered)), 0.1) << "page " << page;

    const QStringList found = RunTool("pdftotext", {"-enc", "UTF-8", "-f", QString::number(page), "-l",
                                                    QString::number(page), home.filePath("Stapel.pdf"), "-"})
                                  .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    const QStringList words = test::WordTexts(drawn[i].Words);
    EXPECT_LE(test::MissedWords(words, found).size(), words.size() * 5 / 100) << "page " << page;
  }
}

// A profile "Post" that scans a folder of sheets into home/out, turning and
// straightening them; `setup` sets the rest. Returns the profile's ID.
int MakeUprightProfile(const QTemporaryDir& home, const std::function<void(TProfileStore&)>& setup) {
  EXPECT_TRUE(QDir(home.path()).mkpath("stack"));
  EXPECT_TRUE(QDir(home.path()).mkpath("out"));
  TProfileStore dm;
  dm.LoadProfiles();
  dm.MemData.Insert();
  dm.MemDataTitel.SetAsString(QStringLiteral("Post"));
  dm.MemDataFileName.SetAsString(QStringLiteral("Stapel"));
  dm.MemDataFolder.SetAsString(home.filePath("out"));
  dm.MemDataFarbe.SetAsInteger(1);
  setup(dm);
  dm.MemData.Post();
  dm.SaveProfiles();
  TProfileOptions options;
  options.AutoRotate = true;
  options.Deskew = true;
  WriteProfileOptions(dm.MemDataID.AsInteger(), options);
  return dm.MemDataID.AsInteger();
}

// Sheets fed as the cases say, as black-and-white files in home/stack; a
// sheet with a code has it printed by zint in its top right corner.
std::vector<test::TDrawnPage> FeedStack(const QTemporaryDir& home, const std::vector<TFedCase>& cases,
                                        const QStringList& codes = {}) {
  std::vector<test::TDrawnPage> drawn;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TFedCase& c = cases[i];
    drawn.push_back(test::DrawBusinessPage(c.kind, c.format, static_cast<int>(i)));
    const QString code = i < static_cast<std::size_t>(codes.size()) ? codes[static_cast<qsizetype>(i)] : QString();
    if (!code.isEmpty()) {
      const QString png = home.filePath(QStringLiteral("code%1.png").arg(i));
      RunTool("zint", {"-b", "20", "--scale", "2", "-d", code, "-o", png});
      QImage page = test::ToGreyImage(drawn.back().Bitmap.View());
      QPainter painter(&page);
      painter.drawImage(QPoint(page.width() - 1000, 120), QImage(png).convertToFormat(QImage::Format_Grayscale8));
      painter.end();
      drawn.back().Bitmap = test::FromGreyImage(page, c.format);
    }
    const QImage image = test::ToGreyImage(test::FedSheet(drawn.back().Bitmap, c.quarterTurns, c.degrees).View());
    EXPECT_TRUE(image.convertToFormat(QImage::Format_Mono).save(home.filePath(QStringLiteral("stack/%1.png").arg(i))));
  }
  return drawn;
}

// Each page of the PDF, as poppler renders it, is the drawn page upright with no lean left.
void ExpectUprightPages(const QTemporaryDir& home, const QString& pdf,
                        const std::vector<const test::TDrawnPage*>& drawn) {
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const QString page = QString::number(i + 1);
    const QString prefix = home.filePath(QFileInfo(pdf).baseName() + page);
    RunTool("pdftoppm", {"-r", "150", "-gray", "-f", page, "-l", page, "-singlefile", pdf, prefix});
    const QImage rendered(prefix + ".pgm");
    ASSERT_FALSE(rendered.isNull()) << pdf.toStdString() << " page " << page.toStdString();
    EXPECT_TRUE(test::LooksUpright(rendered, test::ToGreyImage(drawn[i]->Bitmap.View())))
        << pdf.toStdString() << " page " << page.toStdString();
    EXPECT_LE(std::abs(test::LeptonicaSkew(rendered)), 0.1) << pdf.toStdString() << " page " << page.toStdString();
  }
}

// A data folder and settings store of the test's own, which the command line's jobs use.
class CliUprightJob : public ::testing::Test {
 protected:
  CliUprightJob() {
    qputenv("QUORVANE_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
  }
  ~CliUprightJob() override {
    qunsetenv("QUORVANE_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }
  QTemporaryDir home;
};

// A scan whose profile asks for upright and straight pages gets them as the
// sheets arrive: the saved document, the log and the statuses say so.
TEST_F(CliUprightJob, AScanTurnsAndStraightensAsItsProfileAsks) {
  MakeUprightProfile(home, [](TProfileStore&) {});
  const std::vector<test::TDrawnPage> drawn = FeedStack(home, {{test::TBusinessPage::Letter, pf1Bit, 2, 2},
                                                               {test::TBusinessPage::Invoice, pf1Bit, 1, -1.5},
                                                               {test::TBusinessPage::Letter, pf1Bit, 0, 0}});

  const CliResult result = testing::RunCli(
      home.path(), {"scan", "--profile", "Post", "--source", "folder:" + home.filePath("stack"), "--name", "Stapel"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains(QString::fromUtf8("quorvane-cli: Seite 1 um 180° gedreht")))
      << result.err.toStdString();
  ExpectUprightPages(home, home.filePath("out/Stapel.pdf"), {&drawn[0], &drawn[1], &drawn[2]});
}

// Codes on sheets fed upside down and sideways still split the stack and
// name its documents, and every page of them is upright.
TEST_F(CliUprightJob, CodesOnTurnedSheetsStillSplitAndNameTheStack) {
  MakeUprightProfile(home, [](TProfileStore& dm) {
    dm.MemDataStapel.SetAsBoolean(true);
    dm.MemDataScanBarCode.SetAsBoolean(true);
  });
  const std::vector<test::TDrawnPage> drawn = FeedStack(home,
                                                        {{test::TBusinessPage::Letter, pf1Bit, 2, 1.5},
                                                         {test::TBusinessPage::Invoice, pf1Bit, 1, -1},
                                                         {test::TBusinessPage::Letter, pf1Bit, 3, -2},
                                                         {test::TBusinessPage::Invoice, pf1Bit, 0, 1}},
                                                        {"AKTE-4711", "", "AKTE-4712", ""});

  const CliResult result =
      testing::RunCli(home.path(), {"scan", "--profile", "Post", "--source", "folder:" + home.filePath("stack")});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString() << result.out.toStdString();
  EXPECT_EQ(QDir(home.filePath("out")).entryList(QDir::Files), (QStringList{"AKTE-4711.pdf", "AKTE-4712.pdf"}));
  ExpectUprightPages(home, home.filePath("out/AKTE-4711.pdf"), {&drawn[0], &drawn[1]});
  ExpectUprightPages(home, home.filePath("out/AKTE-4712.pdf"), {&drawn[2], &drawn[3]});
}

// A job killed before its sheets were made upright: recover turns and
// straightens them as the profile asks, and the document's pages are upright.
TEST_F(CliUprightJob, AKilledJobsPagesAreRecoveredUpright) {
  const int profileId = MakeUprightProfile(home, [](TProfileStore&) {});
  const std::vector<TFedCase> cases = {{test::TBusinessPage::Letter, pf1Bit, 2, -1.5},
                                       {test::TBusinessPage::Invoice, pf24RGB, 3, 2}};
  std::vector<test::TDrawnPage> drawn;
  {
    TPageStore store(JobFoldersRoot(), {profileId, QStringLiteral("Post"), QDateTime::currentDateTime(), {}});
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const TFedCase& c = cases[i];
      drawn.push_back(test::DrawBusinessPage(c.kind, c.format, static_cast<int>(i)));
      TPage page{test::FedSheet(drawn.back().Bitmap, c.quarterTurns, c.degrees), {}};
      page.Params.DpiX = page.Params.DpiY = 300;
      store.Add(std::move(page));
    }
    store.Flush();
    // The process dies here: the store goes without removing its folder.
  }

  const CliResult result = testing::RunCli(home.path(), {"recover", "-o", home.filePath("out/Gerettet.pdf")});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  ExpectUprightPages(home, home.filePath("out/Gerettet.pdf"), {&drawn[0], &drawn[1]});
}

}  // namespace
}  // namespace quorvane
