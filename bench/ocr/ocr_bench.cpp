// Searchable PDFs, measured on German business pages drawn at 300 dpi
// (letters and invoices, black and white and grey, with known words):
//
// 1. Accuracy: the share of the drawn words that pdftotext finds, in order,
//    in our PDF and in the PDF of `tesseract IMAGE out pdf` on the same page;
//    and the share of our words whose pdftotext -bbox centre lies in the box
//    the word was drawn in.
// 2. Size: what the text layer adds to a black-and-white document.
// 3. Time: a job of N pages from a feeder of P pages per minute, from the last
//    page scanned to the document saved, with recognition and without, against
//    the sum of per-page `tesseract` runs on the same pages.
//
//   bench_ocr [--pages N] [--ppm P] [--only accuracy|size|time]
//   (defaults: 20 pages, 20 pages per minute, every part)
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <cstdio>
#include <map>

#include "business_pages.h"
#include "bench_job.h"
#include "profiles/profile_store.h"
#include "profiles/profile_options.h"
#include "scan/acquisition/acquisition_source.h"
#include "scan/document_saver.h"
#include "scan/job/profile_job_settings.h"
#include "scan/job/scan_job.h"
#include "scan/ocr/tesseract_recogniser.h"
#include "scan/pages/page_list.h"

namespace quorvane {
namespace {

using test::TBusinessPage;
using test::TDrawnPage;

constexpr int kDpi = 300;

struct TSample {
  const char* name;
  TDrawnPage page;
};

TPage ScannedPage(const TDrawnPage& drawn) {
  TPage page;
  page.Bitmap = drawn.Bitmap;
  page.Params.BitsPerSample = drawn.Bitmap.PixelFormat() == pf1Bit ? 1 : 8;
  page.Params.DpiX = page.Params.DpiY = kDpi;
  return page;
}

QString Run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  process.waitForFinished(-1);
  if (process.exitCode() != 0) std::fprintf(stderr, "%s failed\n", qPrintable(program));
  return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList PdfWords(const QString& pdf) {
  return Run("pdftotext", {"-enc", "UTF-8", pdf, "-"}).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// The page as a PNG that records its resolution, for the tesseract command.
QString WritePng(const TPageBitmap& page, const QString& path) {
  QImage image(page.Width(), page.Height(), QImage::Format_Grayscale8);
  for (int y = 0; y < page.Height(); ++y) {
    uchar* out = image.scanLine(y);
    for (int x = 0; x < page.Width(); ++x)
      out[x] = page.PixelFormat() == pf1Bit ? (page.IsWhite(x, y) ? 255 : 0) : page.Row(y)[3 * x];
  }
  image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
  image.save(path);
  return path;
}

// Our document of the pages; with `text` the words recognised here.
QString SaveOurPdf(const std::vector<const TDrawnPage*>& pages, const QString& path, bool text) {
  TPageList list;
  for (const TDrawnPage* page : pages) list.AddPage(ScannedPage(*page));
  std::map<const TStoredPage*, TPageText> words;
  TSaveOptions options;
  options.ReplaceExisting = true;  // each run rewrites its own document
  if (text) {
    TTesseractRecogniser recogniser;
    for (int i = 0; i < list.PageCount(); ++i) {
      const auto stored = list.StoredPage(i);
      words[stored.get()] = recogniser.Recognise(stored->Pixels()->View(), kDpi, {}).Words;
    }
    options.PageText = [&words](const std::shared_ptr<TStoredPage>& page) { return words[page.get()]; };
  }
  SaveAllPages(list, path, options);
  return path;
}

// Share of our words whose -bbox centre lies in the box of the same drawn word.
double PlacedShare(const QString& pdf, const TDrawnPage& page) {
  const QString html = Run("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, "-"});
  static const QRegularExpression word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  int found = 0, placed = 0;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    const QString text = QString(m.captured(5)).replace("&amp;", "&");
    const double scale = kDpi / 72.0;  // points to pixels: the page has the image's size
    const QPointF centre((m.captured(1).toDouble() + m.captured(3).toDouble()) / 2 * scale,
                         (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2 * scale);
    bool drawn = false, inside = false;
    for (const test::TDrawnWord& w : page.Words) {
      if (w.Text != text) continue;
      drawn = true;
      inside |= QRectF(w.Box).contains(centre);
    }
    if (!drawn) continue;
    ++found;
    placed += inside ? 1 : 0;
  }
  return found == 0 ? 0 : 100.0 * placed / found;
}

int FoundWords(const QStringList& drawn, const QStringList& found) {
  return static_cast<int>(drawn.size() - test::MissedWords(drawn, found).size());
}

void Accuracy(const std::vector<TSample>& samples, const QTemporaryDir& dir) {
  std::printf("Accuracy: drawn words that pdftotext finds in the PDF (%%; in drawn order in brackets)\n");
  std::printf("  %-16s %6s %18s %18s %13s\n", "page", "words", "Quorvane", "tesseract pdf", "on their box");
  int words = 0, ours = 0, theirs = 0, oursInOrder = 0, theirsInOrder = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const TSample& sample = samples[i];
    const QStringList drawn = test::WordTexts(sample.page.Words);
    const QString base = dir.filePath(QStringLiteral("page-%1").arg(i));
    const QString pdf = SaveOurPdf({&sample.page}, base + ".pdf", true);
    Run("tesseract", {WritePng(sample.page.Bitmap, base + ".png"), base + "-tess", "-l", "deu+eng", "pdf"});
    const QStringList our = PdfWords(pdf);
    const QStringList their = PdfWords(base + "-tess.pdf");
    const double n = static_cast<double>(drawn.size());
    std::printf("  %-16s %6lld %8.1f%% (%5.1f%%) %8.1f%% (%5.1f%%) %12.1f%%\n", sample.name,
                static_cast<long long>(drawn.size()), 100 * FoundWords(drawn, our) / n,
                100 * test::MatchedWords(drawn, our) / n, 100 * FoundWords(drawn, their) / n,
                100 * test::MatchedWords(drawn, their) / n, PlacedShare(pdf, sample.page));
    if (const QStringList missed = test::MissedWords(drawn, our); !missed.isEmpty())
      std::printf("    not found in ours: %s\n", qPrintable(missed.join(u' ')));
    words += static_cast<int>(drawn.size());
    ours += FoundWords(drawn, our);
    theirs += FoundWords(drawn, their);
    oursInOrder += test::MatchedWords(drawn, our);
    theirsInOrder += test::MatchedWords(drawn, their);
  }
  std::printf("  %-16s %6d %8.1f%% (%5.1f%%) %8.1f%% (%5.1f%%)\n\n", "all", words, 100.0 * ours / words,
              100.0 * oursInOrder / words, 100.0 * theirs / words, 100.0 * theirsInOrder / words);
}

void Size(const std::vector<TSample>& samples, const QTemporaryDir& dir) {
  std::vector<const TDrawnPage*> pages;
  for (const TSample& sample : samples)
    if (sample.page.Bitmap.PixelFormat() == pf1Bit) pages.push_back(&sample.page);
  const qint64 without = QFileInfo(SaveOurPdf(pages, dir.filePath("size-without.pdf"), false)).size();
  const qint64 with = QFileInfo(SaveOurPdf(pages, dir.filePath("size-with.pdf"), true)).size();
  std::printf("Size: %zu black-and-white pages, %lld bytes without text, %lld with: the text layer adds %.1f %%\n\n",
              pages.size(), static_cast<long long>(without), static_cast<long long>(with),
              100.0 * static_cast<double>(with - without) / static_cast<double>(without));
}

struct TTail {
  double seconds = 0;
  qsizetype words = 0;  // what pdftotext finds in the saved document
};

// From the last page scanned to the document saved.
TTail JobTail(const std::vector<TDrawnPage>& pages, int pagesPerMinute, bool ocr, const QTemporaryDir& dir) {
  TProfileStore dm;
  dm.MemData.Insert();
  dm.MemDataTitel.SetAsString("Bench");
  dm.MemDataFolder.SetAsString(dir.path());
  dm.MemData.Post();
  WriteProfileOptions(dm.MemDataID.AsInteger(), {ocr, kDefaultOcrLanguages});
  bench::TPacedFeeder feeder(static_cast<int>(pages.size()), pagesPerMinute,
                             [&pages](int i) { return ScannedPage(pages[static_cast<std::size_t>(i)]); });
  TPageList list;
  const QString name = ocr ? QStringLiteral("job-ocr") : QStringLiteral("job-plain");
  bench::TQuietUi ui(name);
  TScanJob job(list, ui, {}, [&feeder] { return &feeder; });
  if (job.RunScanJob(ProfileJobSettings(dm)) != TJobOutcome::Saved) std::fprintf(stderr, "the job did not save\n");
  const double seconds = feeder.LastPage().elapsed() / 1000.0;
  return {seconds, PdfWords(dir.filePath(name + ".pdf")).size()};
}

void Time(const std::vector<TDrawnPage>& pages, int pagesPerMinute, const QTemporaryDir& dir) {
  const TTail plain = JobTail(pages, pagesPerMinute, false, dir);
  const TTail ocr = JobTail(pages, pagesPerMinute, true, dir);
  // The command as installed (OpenMP teams) and limited to one thread, as we run it.
  double tesseract[2] = {0, 0};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const QString png = WritePng(pages[i].Bitmap, dir.filePath(QStringLiteral("job-%1.png").arg(i)));
    for (const int oneThread : {0, 1}) {
      if (oneThread) qputenv("OMP_THREAD_LIMIT", "1");
      QElapsedTimer timer;
      timer.start();
      Run("tesseract", {png, dir.filePath(QStringLiteral("job-%1").arg(i)), "-l", "deu+eng", "pdf"});
      tesseract[oneThread] += timer.elapsed() / 1000.0;
      qunsetenv("OMP_THREAD_LIMIT");
    }
  }
  std::printf("Time: %zu black-and-white pages from a feeder at %d pages per minute, last page to saved PDF\n",
              pages.size(), pagesPerMinute);
  std::printf("  without recognition:                   %6.1f s (%lld words in the PDF)\n", plain.seconds,
              static_cast<long long>(plain.words));
  std::printf("  with recognition beside the scan:      %6.1f s (%lld words in the PDF)\n", ocr.seconds,
              static_cast<long long>(ocr.words));
  std::printf("  tesseract page by page after the scan: %6.1f s (sum of %zu runs; %.1f s with OMP_THREAD_LIMIT=1)\n",
              tesseract[0], pages.size(), tesseract[1]);
}

}  // namespace
}  // namespace quorvane

int main(int argc, char** argv) {
  using namespace quorvane;
  int pages = 20;
  int pagesPerMinute = 20;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--pages") pages = std::atoi(argv[i + 1]);
    if (option == "--ppm") pagesPerMinute = std::atoi(argv[i + 1]);
    if (option == "--only") only = argv[i + 1];
  }
  if (pages < 1 || pagesPerMinute < 1) {
    std::fprintf(stderr, "usage: bench_ocr [--pages N] [--ppm P] [--only accuracy|size|time]\n");
    return 64;
  }
  const auto runs = [&only](const char* part) { return only.empty() || only == part; };
  QTemporaryDir dir;
  qputenv("QUORVANE_HOME", dir.filePath("home").toUtf8());
  qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());

  std::vector<TSample> samples;
  for (const int variant : {0, 1}) {
    samples.push_back(
        {variant ? "letter 2, b/w" : "letter 1, b/w", test::DrawBusinessPage(TBusinessPage::Letter, pf1Bit, variant)});
    samples.push_back({variant ? "letter 2, grey" : "letter 1, grey",
                       test::DrawBusinessPage(TBusinessPage::Letter, pf24RGB, variant)});
    samples.push_back({variant ? "invoice 2, b/w" : "invoice 1, b/w",
                       test::DrawBusinessPage(TBusinessPage::Invoice, pf1Bit, variant)});
    samples.push_back({variant ? "invoice 2, grey" : "invoice 1, grey",
                       test::DrawBusinessPage(TBusinessPage::Invoice, pf24RGB, variant)});
  }
  if (runs("accuracy")) Accuracy(samples, dir);
  if (runs("size")) Size(samples, dir);
  if (!runs("time")) return 0;

  std::vector<TDrawnPage> stack;
  for (int i = 0; i < pages; ++i)
    stack.push_back(test::DrawBusinessPage(i % 2 ? TBusinessPage::Invoice : TBusinessPage::Letter, pf1Bit, i));
  Time(stack, pagesPerMinute, dir);
  return 0;
}
