// Pages fed upside down, sideways and leaning, made upright, straight and
// searchable: quorvane-cli save --auto-rotate --deskew --ocr against what users
// pick instead, on the same generated business pages in one run:
//
//   ours      quorvane-cli save --auto-rotate --deskew --ocr deu
//   ocrmypdf  img2pdf, then ocrmypdf --rotate-pages --deskew --jobs 2 -l deu
//   unpaper   deskew only, one page at a time (its residual lean)
//   tesseract --psm 0, orientation only (pages it would turn right)
//
// Judged independently of the code under test: words pdftotext finds (in any
// order; words with a letter or digit, and beside them every drawn token with
// the "·" separators and lone "€" signs), pages upright by comparison with the drawn page, residual lean by
// Leptonica on poppler's rendering.
//
// And the time a scan job adds after the last sheet: N sheets (default 50) fed
// as above from a feeder of P pages per minute (default 30), turned,
// straightened and recognised beside the feeder, from the last sheet to the
// saved document.
//
//   bench_upright [--pages N] [--missed]   (--missed names the words each tool missed; default 6: letters and invoices,
//   black and white and grey, two upside down, two sideways, each leaning about 2°)
//   bench_upright --tail [--pages N] [--ppm P]
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_job.h"
#include "business_pages.h"
#include "fed_sheets.h"
#include "profiles/profile_options.h"
#include "profiles/profile_store.h"
#include "scan/job/profile_job_settings.h"
#include "scan/job/scan_job.h"
#include "scan/pages/page_list.h"

namespace quorvane {
namespace {

constexpr int kDpi = 300;
constexpr int kTurns[] = {2, 0, 1, 0, 3, 2};
constexpr double kLeans[] = {2.0, -2.2, 1.8, -1.9, 2.1, -2.0};

struct TSheet {
  test::TDrawnPage drawn;
  int turns = 0;
  QString file;
};

struct TScore {
  double seconds = 0;
  int words = 0;       // drawn tokens found, separators and signs included
  int searchable = 0;  // of those, words with a letter or digit
  int upright = 0;
  double worstLean = 0;
  double meanLean = 0;
};

QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, args);
  process.waitForFinished(-1);
  if (exitCode) *exitCode = process.exitCode();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
  return QString::fromUtf8(process.readAllStandardOutput());
}

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

bool gShowMissed = false;

// What a user searches a document for: a word with a letter or a digit in
// it; a separator dot or a lone currency sign is none.
bool Searchable(const QString& word) {
  return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

void CountFoundWords(const QStringList& drawn, const QStringList& found, TScore& score) {
  const QStringList missed = test::MissedWords(drawn, found);
  if (gShowMissed && !missed.isEmpty()) std::printf("  missed: %s\n", qPrintable(missed.join(u' ')));
  score.words += static_cast<int>(drawn.size() - missed.size());
  score.searchable += static_cast<int>(std::count_if(drawn.begin(), drawn.end(), Searchable) -
                                       std::count_if(missed.begin(), missed.end(), Searchable));
}

TScore Judge(const QString& pdf, const std::vector<TSheet>& sheets, const QDir& work, const QString& name) {
  TScore score;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const QString page = QString::number(i + 1);
    const QString prefix = work.filePath(name + page);
    RunTool("pdftoppm", {"-r", "150", "-gray", "-f", page, "-l", page, "-singlefile", pdf, prefix});
    const QImage rendered(prefix + ".pgm");
    const QImage drawn = test::ToGreyImage(sheets[i].drawn.Bitmap.View());
    score.upright += test::LooksUpright(rendered, drawn) ? 1 : 0;
    const double lean = std::abs(test::LeptonicaSkew(rendered));
    score.worstLean = std::max(score.worstLean, lean);
    score.meanLean += lean / static_cast<double>(sheets.size());
    const QStringList found = RunTool("pdftotext", {"-enc", "UTF-8", "-f", page, "-l", page, pdf, "-"})
                                  .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    CountFoundWords(test::WordTexts(sheets[i].drawn.Words), found, score);
  }
  return score;
}

struct TDrawnCount {
  int tokens = 0;
  int searchable = 0;
};

void Print(const char* name, const TScore& score, const TDrawnCount& drawnWords, int pages) {
  std::printf("%-10s %8.1f s   words %6.1f %% (%5.1f %% of all tokens)   upright %d/%d   lean mean %.2f° worst %.2f°\n",
              name, score.seconds, 100.0 * score.searchable / drawnWords.searchable,
              100.0 * score.words / drawnWords.tokens, score.upright, pages, score.meanLean, score.worstLean);
}

// A scan job of `count` sheets, each a copy of one of `sheets` as fed, at
// `pagesPerMinute`; the seconds from the last sheet to the saved document.
double JobTail(const std::vector<TSheet>& sheets, int count, int pagesPerMinute, const QDir& work) {
  qputenv("QUORVANE_HOME", work.filePath("home").toUtf8());
  qputenv("XDG_CONFIG_HOME", work.filePath("config").toUtf8());
  std::vector<TPage> fed;
  for (const TSheet& sheet : sheets) {
    TPage page{test::FedSheet(sheet.drawn.Bitmap, sheet.turns, kLeans[fed.size() % 6]), {}};
    page.Params.BitsPerSample = page.Bitmap.PixelFormat() == pf1Bit ? 1 : 8;
    page.Params.DpiX = page.Params.DpiY = kDpi;
    fed.push_back(std::move(page));
  }
  TProfileStore dm;
  dm.MemData.Insert();
  dm.MemDataTitel.SetAsString("Bench");
  dm.MemDataFolder.SetAsString(work.path());
  dm.MemData.Post();
  WriteProfileOptions(dm.MemDataID.AsInteger(), {true, QStringLiteral("deu"), true, true});
  bench::TPacedFeeder feeder(count, pagesPerMinute,
                             [&fed](int i) { return fed[static_cast<std::size_t>(i) % fed.size()]; });
  TPageList list;
  bench::TQuietUi ui(QStringLiteral("tail"));
  TScanJob job(list, ui, {}, [&feeder] { return &feeder; });
  if (job.RunScanJob(ProfileJobSettings(dm)) != TJobOutcome::Saved) std::fprintf(stderr, "the job did not save\n");
  return feeder.LastPage().nsecsElapsed() / 1e9;
}

}  // namespace
}  // namespace quorvane

int main(int argc, char* argv[]) {
  using namespace quorvane;
  // The pages are drawn with Qt's fonts; no screen is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  int pages = 6;
  const QStringList args = QCoreApplication::arguments();
  if (const qsizetype at = args.indexOf("--pages"); at > 0 && at + 1 < args.size()) pages = args[at + 1].toInt();
  gShowMissed = args.contains("--missed");
  const bool tail = args.contains("--tail");
  int pagesPerMinute = 30;
  if (const qsizetype at = args.indexOf("--ppm"); at > 0 && at + 1 < args.size()) pagesPerMinute = args[at + 1].toInt();
  const int tailPages = args.contains("--pages") ? pages : 50;
  if (tail) pages = 6;
  QTemporaryDir dir;
  const QDir work(dir.path());

  std::vector<TSheet> sheets;
  QStringList files;
  TDrawnCount drawnWords;
  for (int i = 0; i < pages; ++i) {
    TSheet sheet;
    const auto kind = i % 2 == 0 ? test::TBusinessPage::Letter : test::TBusinessPage::Invoice;
    const TPagePixelFormat format = (i / 2) % 2 == 0 ? pf1Bit : pf24RGB;
    sheet.drawn = test::DrawBusinessPage(kind, format, i);
    sheet.turns = kTurns[i % 6];
    const TPageBitmap fed = test::FedSheet(sheet.drawn.Bitmap, sheet.turns, kLeans[i % 6]);
    QImage image = test::ToGreyImage(fed.View());
    if (format == pf1Bit) image = image.convertToFormat(QImage::Format_Mono);
    image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
    sheet.file = work.filePath(QStringLiteral("sheet%1.png").arg(i, 3, 10, QLatin1Char('0')));
    image.save(sheet.file);
    files << sheet.file;
    const QStringList words = test::WordTexts(sheet.drawn.Words);
    drawnWords.tokens += static_cast<int>(words.size());
    drawnWords.searchable += static_cast<int>(std::count_if(words.begin(), words.end(), Searchable));
    sheets.push_back(std::move(sheet));
  }
  if (tail) {
    const double seconds = JobTail(sheets, tailPages, pagesPerMinute, work);
    // The document's first six pages are the six sheets as drawn.
    const TScore score = Judge(work.filePath("tail.pdf"), sheets, work, "tail");
    std::printf("%d sheets at %d pages per minute, turned, straightened and recognised beside the feeder:\n", tailPages,
                pagesPerMinute);
    std::printf("  last sheet to saved document: %.2f s (goal < 3 s)\n", seconds);
    Print("  pages 1-6", score, drawnWords, pages);
    return 0;
  }
  std::printf("%d pages, %d drawn words (%d tokens with separators and signs)\n", pages, drawnWords.searchable,
              drawnWords.tokens);

  QElapsedTimer timer;
  timer.start();
  RunTool(QStringLiteral(QUORVANE_CLI), QStringList{"save", "--dpi", "300", "--auto-rotate", "--deskew", "--ocr", "deu",
                                                    "-o", work.filePath("ours.pdf")} +
                                            files);
  const double oursSeconds = Seconds(timer);
  TScore ours = Judge(work.filePath("ours.pdf"), sheets, work, "ours");
  ours.seconds = oursSeconds;

  timer.restart();
  RunTool("img2pdf", QStringList{"-o", work.filePath("in.pdf")} + files);
  RunTool("ocrmypdf", {"--rotate-pages", "--deskew", "--jobs", "2", "-l", "deu", "--quiet", work.filePath("in.pdf"),
                       work.filePath("ocrmypdf.pdf")});
  const double ocrmypdfSeconds = Seconds(timer);
  TScore ocrmypdf = Judge(work.filePath("ocrmypdf.pdf"), sheets, work, "ocrmypdf");
  ocrmypdf.seconds = ocrmypdfSeconds;

  Print("ours", ours, drawnWords, pages);
  Print("ocrmypdf", ocrmypdf, drawnWords, pages);
  std::printf("time ours / ocrmypdf: %.2f (goal <= 0.6)\n", ours.seconds / ocrmypdf.seconds);

  // unpaper straightens only; judged on its own output.
  timer.restart();
  double unpaperWorst = 0;
  double unpaperMean = 0;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const QString in = work.filePath(QStringLiteral("u%1.pgm").arg(i));
    const QString out = work.filePath(QStringLiteral("u%1-out.pgm").arg(i));
    QImage(sheets[i].file).convertToFormat(QImage::Format_Grayscale8).save(in);
    RunTool("unpaper", {"--overwrite", "--no-blackfilter", "--no-noisefilter", "--no-blurfilter", "--no-grayfilter",
                        "--no-mask-scan", "--no-mask-center", "--no-border-align", in, out});
    const double lean = std::abs(test::LeptonicaSkew(QImage(out)));
    unpaperWorst = std::max(unpaperWorst, lean);
    unpaperMean += lean / static_cast<double>(sheets.size());
  }
  std::printf("%-10s %8.1f s   lean mean %.2f° worst %.2f° (deskew only)\n", "unpaper", Seconds(timer), unpaperMean,
              unpaperWorst);

  // tesseract --psm 0 names the turn; right when it undoes the feeder's.
  timer.restart();
  int rightTurns = 0;
  for (const TSheet& sheet : sheets) {
    const QString osd = RunTool("tesseract", {sheet.file, "-", "--psm", "0"});
    const QRegularExpressionMatch rotate = QRegularExpression("Rotate: (\\d+)").match(osd);
    if (rotate.hasMatch() && (rotate.captured(1).toInt() / 90 + sheet.turns) % 4 == 0) ++rightTurns;
  }
  std::printf("%-10s %8.1f s   right turns %d/%d (orientation only)\n", "tesseract", Seconds(timer), rightTurns, pages);
  return 0;
}
