// A long colour job, first page to saved PDF, with the pages in the job folder
// against the same job with every page in memory: wall time, peak resident
// memory, and disk written per page against the page's raw size. Each variant
// runs in a process of its own so that peak memory is its own.
//
//   bench_job_memory [--pages N] [--dpi D]
//
// The pages are realistic office pages (text lines, a table, a logo on faintly
// noisy paper, as a scanner delivers them), generated as fast as a feeder can go.
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "profiles/profile_store.h"
#include "scan/acquisition/acquisition_source.h"
#include "scan/job/scan_job.h"
#include "scan/page_list.h"
#include "scan/store/page_store.h"

namespace quorvane {
namespace {

// One A4 page drawn once; each sheet is a copy with its number stamped on.
TPageBitmap DrawOfficePage(int dpi) {
  const int width = static_cast<int>(210 / 25.4 * dpi);
  const int height = static_cast<int>(297 / 25.4 * dpi);
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(250, 248, 240));
  QPainter painter(&image);
  const double mm = dpi / 25.4;
  painter.setBrush(QColor(20, 90, 160));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QRectF(20 * mm, 15 * mm, 25 * mm, 25 * mm));  // the logo
  painter.setPen(Qt::black);
  QFont font("DejaVu Sans");
  font.setPixelSize(static_cast<int>(3.5 * mm));
  painter.setFont(font);
  for (int line = 0; line < 40; ++line)
    painter.drawText(QPointF(20 * mm, (60 + line * 5) * mm),
                     QStringLiteral("Position %1: Lieferung von Waren laut Auftrag vom 12.11. \u2013 Betrag %2,00 EUR")
                         .arg(line + 1)
                         .arg(100 + line * 17));
  for (int row = 0; row <= 8; ++row) painter.drawLine(QPointF(20 * mm, (265 + row * 3) * mm), QPointF(190 * mm, (265 + row * 3) * mm));
  painter.end();
  TPageBitmap page(width, height, pf24RGB);
  std::uint32_t state = 2463534242u;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = image.constScanLine(y);
    std::uint8_t* out = page.Row(y);
    for (int x = 0; x < 3 * width; ++x) {
      // Sensor noise of a few levels in every sample, as on any scan.
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const int noise = static_cast<int>(state & 7) - 3;
      out[x] = static_cast<std::uint8_t>(std::clamp(in[x - x % 3 + 2 - x % 3] + noise, 0, 255));
    }
  }
  return page;
}

class TGeneratedFeeder : public TAcquisitionSource {
 public:
  TGeneratedFeeder(int pages, int dpi) : pages_(pages), dpi_(dpi), sheet_(DrawOfficePage(dpi)) {}
  QString Description() const override { return QStringLiteral("generated feeder"); }
  void RefreshCapabilities() override {}
  TPaperState PaperState() override { return {}; }
  void Prepare(const TScanSettings&) override {}
  TAcquireOutcome Acquire(const TPageArrived& pageArrived) override {
    TAcquireOutcome outcome;
    for (int i = 0; i < pages_; ++i) {
      TPage page;
      page.Bitmap = sheet_;
      std::memset(page.Bitmap.Row(50 + i % 100), 0, page.Bitmap.UsedRowBytes());  // the sheet's own mark
      page.Params.DpiX = page.Params.DpiY = dpi_;
      pageArrived(std::move(page));
      ++outcome.PageCount;
    }
    return outcome;
  }

 private:
  int pages_;
  int dpi_;
  TPageBitmap sheet_;
};

class TQuietUi : public TScanJobUi {
 public:
  void ShowStatus(const QString&) override {}
  void ShowMessage(const QString& text) override { QTextStream(stderr) << text << Qt::endl; }
  void ProcessMessages() override {}
  void SetBusyCursor(bool) override {}
  TFileNameAnswer AskFileNameDialog(const QString&, bool) override { return {true, QStringLiteral("Bench"), {}}; }
};

qint64 FolderBytes(const QString& folder) {
  qint64 bytes = 0;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) bytes += file.size();
  return bytes;
}

// One job in this process; prints "seconds peak_mb stored_bytes_per_page".
int RunVariant(bool inMemory, int pages, int dpi) {
  QTemporaryDir home;
  qputenv("QUORVANE_HOME", home.path().toUtf8());
  QDir(home.path()).mkpath("out");
  // A file where the job folders would go: the job keeps its pages in memory.
  if (inMemory) QFile(home.filePath("jobs")).open(QIODevice::WriteOnly);
  TProfileStore dm;
  dm.LoadProfiles();
  dm.MemData.Insert();
  dm.MemDataTitel.SetAsString("Bench");
  dm.MemDataFolder.SetAsString(home.filePath("out"));
  dm.MemDataFarbe.SetAsInteger(2);
  dm.MemDataDPI.SetAsInteger(dpi);
  dm.MemDataRemoveBlankPage.SetAsBoolean(true);
  dm.MemDataRBPToleranz.SetAsInteger(5);
  dm.MemData.Post();

  TGeneratedFeeder feeder(pages, dpi);
  TPageList list;
  TQuietUi ui;
  TScanJob job(dm, list, ui, {}, [&feeder] { return &feeder; });
  qint64 storedBytes = 0;
  QElapsedTimer timer;
  timer.start();
  const TJobOutcome outcome = job.RunScanJob();
  const double seconds = timer.elapsed() / 1000.0;
  if (!inMemory) {
    // The job removed its folder; write the same sheets to a store to weigh them.
    TPageStore store(home.filePath("weigh"), {});
    TGeneratedFeeder sample(4, dpi);
    sample.Acquire([&store](TPage&& page) { store.Add(std::move(page)); });
    store.Flush();
    storedBytes = FolderBytes(store.Folder()) / 4;
    store.RemoveFolder();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%d %.2f %.0f %lld\n", outcome == TJobOutcome::Saved ? 1 : 0, seconds, usage.ru_maxrss / 1024.0,
              static_cast<long long>(storedBytes));
  return outcome == TJobOutcome::Saved ? 0 : 1;
}

struct TResult {
  double seconds = 0;
  double peakMb = 0;
  long long storedBytes = 0;
};

TResult RunChild(const QString& variant, int pages, int dpi) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QGuiApplication::applicationFilePath(),
              {variant, "--pages", QString::number(pages), "--dpi", QString::number(dpi)});
  child.waitForFinished(-1);
  const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
  if (child.exitCode() != 0 || fields.size() != 4) {
    std::fprintf(stderr, "%s failed\n", qPrintable(variant));
    std::exit(1);
  }
  return {fields[1].toDouble(), fields[2].toDouble(), fields[3].trimmed().toLongLong()};
}

}  // namespace
}  // namespace quorvane

int main(int argc, char** argv) {
  using namespace quorvane;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  int pages = 300;
  int dpi = 300;
  QString variant;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == "--pages" && i + 1 < args.size()) pages = args[++i].toInt();
    else if (args[i] == "--dpi" && i + 1 < args.size()) dpi = args[++i].toInt();
    else variant = args[i];
  }
  if (variant == "--store") return RunVariant(false, pages, dpi);
  if (variant == "--in-memory") return RunVariant(true, pages, dpi);

  const TResult stored = RunChild("--store", pages, dpi);
  const TResult memory = RunChild("--in-memory", pages, dpi);
  const double raw = (210 / 25.4 * dpi) * 3 * (297 / 25.4 * dpi);
  std::printf("%d colour A4 pages at %d dpi, first page to saved PDF (blank test on):\n", pages, dpi);
  std::printf("  job folder: %7.1f s, peak %6.0f MB\n", stored.seconds, stored.peakMb);
  std::printf("  in memory:  %7.1f s, peak %6.0f MB\n", memory.seconds, memory.peakMb);
  std::printf("  time ratio (folder / memory): %.2f\n", stored.seconds / memory.seconds);
  std::printf("  disk per page: %.1f MB of %.1f MB raw (%.0f %%)\n", stored.storedBytes / 1e6, raw / 1e6,
              100.0 * static_cast<double>(stored.storedBytes) / raw);
  return 0;
}
