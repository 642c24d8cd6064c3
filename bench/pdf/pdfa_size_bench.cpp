// The size of a searchable PDF/A of noisy black-and-white letters at 300 dpi:
// quorvane-cli save --pdfa --ocr deu (lossless JBIG2 with a text layer) against
// what users pick instead, img2pdf and then ocrmypdf --output-type pdfa -l deu,
// on the same pages in one run. Goal: ours at most 0.8x ocrmypdf's bytes.
// Beside the bytes, the drawn words pdftotext finds in each file.
//
//   bench_pdfa_size [--pages N]   (default 6)
#include <QGuiApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "business_pages.h"

namespace quorvane {
namespace {

constexpr int kDpi = 300;

// Dust and toner specks as a scanner's black-and-white mode leaves them.
void Speckle(TPageBitmap& page, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> x(0, page.Width() - 2);
  std::uniform_int_distribution<int> y(0, page.Height() - 2);
  const int specks = page.Width() * page.Height() / 2000;
  for (int i = 0; i < specks; ++i) {
    const int px = x(random);
    const int py = y(random);
    page.SetWhite(px, py, false);
    if (i % 3 == 0) page.SetWhite(px + 1, py, false);
  }
}

QImage ToMonoImage(const TPageBitmap& page) {
  QImage image(page.Width(), page.Height(), QImage::Format_Mono);
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});  // the page's bits: 1 is paper
  for (int y = 0; y < page.Height(); ++y)
    std::memcpy(image.scanLine(y), page.Row(y),
                std::min(static_cast<std::size_t>(image.bytesPerLine()), page.UsedRowBytes()));
  image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
  return image;
}

bool Run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(-1) || process.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    return false;
  }
  return true;
}

int WordsFound(const QString& pdf, const QStringList& drawn) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  text.waitForFinished(-1);
  const QStringList found = QString::fromUtf8(text.readAllStandardOutput())
                                .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  int matched = 0;
  for (const QString& word : drawn) matched += found.contains(word) ? 1 : 0;
  return matched;
}

}  // namespace
}  // namespace quorvane

int main(int argc, char** argv) {
  using namespace quorvane;
  QGuiApplication application(argc, argv);
  int pages = 6;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--pages") == 0) pages = std::atoi(argv[i + 1]);
  QTemporaryDir work;
  // The tool's data folder of its own: its job folder and log stay out of the user's.
  qputenv("QUORVANE_HOME", work.filePath(QStringLiteral("home")).toLocal8Bit());
  QStringList files;
  QStringList drawn;
  for (int i = 0; i < pages; ++i) {
    test::TDrawnPage page = test::DrawBusinessPage(test::TBusinessPage::Letter, pf1Bit, i);
    Speckle(page.Bitmap, 1000u + static_cast<unsigned>(i));
    files << work.filePath(QStringLiteral("letter%1.png").arg(i, 3, 10, QLatin1Char('0')));
    ToMonoImage(page.Bitmap).save(files.back());
    drawn += test::WordTexts(page.Words);
  }
  const QString ours = work.filePath(QStringLiteral("ours.pdf"));
  const QString theirs = work.filePath(QStringLiteral("ocrmypdf.pdf"));
  if (!Run(QStringLiteral(QUORVANE_CLI),
           QStringList{QStringLiteral("save"), QStringLiteral("--pdfa"), QStringLiteral("--ocr"), QStringLiteral("deu"),
                       QStringLiteral("-o"), ours} +
               files))
    return 1;
  if (!Run(QStringLiteral("img2pdf"),
           QStringList{QStringLiteral("-o"), work.filePath(QStringLiteral("in.pdf"))} + files) ||
      !Run(QStringLiteral("ocrmypdf"),
           {QStringLiteral("--output-type"), QStringLiteral("pdfa"), QStringLiteral("-l"), QStringLiteral("deu"),
            QStringLiteral("--quiet"), work.filePath(QStringLiteral("in.pdf")), theirs}))
    return 1;
  const double oursBytes = static_cast<double>(QFileInfo(ours).size());
  const double theirBytes = static_cast<double>(QFileInfo(theirs).size());
  std::printf("%d noisy letter pages, 300 dpi black and white, %lld drawn words\n", pages,
              static_cast<long long>(drawn.size()));
  std::printf("  ours      %9.0f bytes, %d words found\n", oursBytes, WordsFound(ours, drawn));
  std::printf("  ocrmypdf  %9.0f bytes, %d words found\n", theirBytes, WordsFound(theirs, drawn));
  std::printf("bytes ours / ocrmypdf: %.2f (goal <= 0.80)\n", oursBytes / theirBytes);
  return 0;
}
