// quorvane-cli save of 40 black-and-white A4 pages at 300 dpi, as whole
// processes (start-up counts), against the usual tools on the same pages:
// to TIFF against `tiffcp -c g4` on them as one uncompressed TIFF, to PDF
// against `img2pdf` on them as 1-bit PNG files. The pages are drawn like
// office letters: text lines, a table, a logo. Goals: TIFF at most 0.8× of
// tiffcp's time, PDF at most a third of img2pdf's.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace {

constexpr int kPages = 40;
constexpr int kWidth = 2480;  // A4 at 300 dpi
constexpr int kHeight = 3508;

QImage DrawPage(int number) {
  QImage page(kWidth, kHeight, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  painter.setPen(QPen(Qt::black, 4));
  // The logo: a ring and a bar, with the firm's name.
  painter.setBrush(Qt::black);
  painter.drawEllipse(200, 180, 220, 220);
  painter.setBrush(Qt::white);
  painter.drawEllipse(260, 240, 100, 100);
  painter.setBrush(Qt::black);
  painter.drawRect(460, 260, 700, 60);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(38);
  painter.setFont(font);
  painter.drawText(460, 380, QStringLiteral("Kestrow Beispiel GmbH · Musterweg 12 · 12345 Musterstadt"));
  // Body text.
  font.setPixelSize(42);
  painter.setFont(font);
  for (int line = 0; line < 28; ++line) {
    const QString text = QStringLiteral("Zeile %1 der Seite %2: Sehr geehrte Damen und Herren, anbei die Unterlagen.")
                             .arg(line + 1)
                             .arg(number + 1);
    painter.drawText(200, 600 + 62 * line, text.left(40 + (line * 7 + number) % 30));
  }
  // A table of six columns and twelve rows with numbers.
  const int top = 2450, left = 200, cellWidth = 345, cellHeight = 70;
  painter.setPen(QPen(Qt::black, 3));
  for (int row = 0; row <= 12; ++row) painter.drawLine(left, top + row * cellHeight, left + 6 * cellWidth, top + row * cellHeight);
  for (int col = 0; col <= 6; ++col) painter.drawLine(left + col * cellWidth, top, left + col * cellWidth, top + 12 * cellHeight);
  font.setPixelSize(34);
  painter.setFont(font);
  for (int row = 0; row < 12; ++row)
    for (int col = 0; col < 6; ++col)
      painter.drawText(left + col * cellWidth + 20, top + row * cellHeight + 50,
                       QString::number((row * 131 + col * 17 + number * 7) % 10000, 'f', 0) + ",00");
  painter.end();
  return page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

struct TFixture {
  QTemporaryDir dir;
  QStringList pbm, png;
  QString tiff;  // the same pages as one uncompressed TIFF

  TFixture() {
    for (int i = 0; i < kPages; ++i) {
      const QImage page = DrawPage(i);
      pbm << dir.filePath(QStringLiteral("page%1.pbm").arg(i + 1, 2, 10, QLatin1Char('0')));
      png << dir.filePath(QStringLiteral("page%1.png").arg(i + 1, 2, 10, QLatin1Char('0')));
      page.save(pbm.last(), "PBMRAW");
      page.save(png.last(), "PNG");
    }
    tiff = dir.filePath(QStringLiteral("stack.tif"));
    Run(QStringLiteral(QUORVANE_CLI " save --raw --dpi 300 -o %1 %2").arg(tiff, pbm.join(' ')));
  }

  static bool Run(const QString& command) {
    return std::system((command + QStringLiteral(" >/dev/null 2>&1")).toLocal8Bit().constData()) == 0;
  }
};

TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

void Time(benchmark::State& state, const QString& command) {
  for (auto _ : state) {
    if (!TFixture::Run(command)) {
      state.SkipWithError(qPrintable("failed: " + command));
      return;
    }
  }
  state.counters["pages_per_second"] = benchmark::Counter(double(kPages), benchmark::Counter::kIsIterationInvariantRate);
}

QString Out(const char* name) { return Fixture().dir.filePath(QString::fromLatin1(name)); }

void BM_QuorvaneTiffFromPbm(benchmark::State& state) {
  Time(state, QStringLiteral(QUORVANE_CLI " save --overwrite --tiff --dpi 300 -o %1 %2").arg(Out("q.pdf"), Fixture().pbm.join(' ')));
}
void BM_QuorvaneTiffFromPng(benchmark::State& state) {
  Time(state, QStringLiteral(QUORVANE_CLI " save --overwrite --tiff --dpi 300 -o %1 %2").arg(Out("q.pdf"), Fixture().png.join(' ')));
}
void BM_QuorvaneTiffFromTiff(benchmark::State& state) {
  Time(state, QStringLiteral(QUORVANE_CLI " save --overwrite --tiff --dpi 300 -o %1 %2").arg(Out("q.pdf"), Fixture().tiff));
}
void BM_TiffcpG4(benchmark::State& state) {
  Time(state, QStringLiteral("tiffcp -c g4 %1 %2").arg(Fixture().tiff, Out("t.tif")));
}
void BM_QuorvanePdfFromPng(benchmark::State& state) {
  Time(state, QStringLiteral(QUORVANE_CLI " save --overwrite --dpi 300 -o %1 %2").arg(Out("q.pdf"), Fixture().png.join(' ')));
}
void BM_QuorvanePdfFromPbm(benchmark::State& state) {
  Time(state, QStringLiteral(QUORVANE_CLI " save --overwrite --dpi 300 -o %1 %2").arg(Out("q.pdf"), Fixture().pbm.join(' ')));
}
void BM_Img2pdf(benchmark::State& state) {
  Time(state, QStringLiteral("img2pdf -o %1 %2").arg(Out("i.pdf"), Fixture().png.join(' ')));
}

BENCHMARK(BM_QuorvaneTiffFromPbm)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuorvaneTiffFromPng)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuorvaneTiffFromTiff)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffcpG4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuorvanePdfFromPng)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuorvanePdfFromPbm)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Img2pdf)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the drawn pages
  benchmark::Initialize(&argc, argv);
  Fixture();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
