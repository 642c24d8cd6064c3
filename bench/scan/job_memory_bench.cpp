// A long colour job, first page to saved PDF, with the pages in the job folder
// against the same job with every page in memory: wall time, peak resident
// memory during the job (the process with its drawn sheet, from the job's
// start), and disk written per page against the page's raw size. Each variant
// runs in a process of its own so that peak memory is its own.
//
//   bench_job_memory [--pages N] [--dpi D] [--ppm P] [--grey]
//
// With --grey the pages are a grey scan, and the job held with one sample per
// pixel runs beside the same job with every grey page held as 24 bits of
// equal samples, as grey scans once were.
//
// The pages are realistic office pages (text lines, a table, a logo on faintly
// noisy paper, as a scanner delivers them), generated as fast as the machine
// can (the worst case for the job folder: nothing to hide its work behind), or
// at P pages per minute like a real feeder.
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "bench_job.h"
#include "profiles/profile_store.h"
#include "scan/job/profile_job_settings.h"
#include "scan/job/scan_job.h"
#include "scan/pages/page_list.h"
#include "scan/pages/page_memory.h"
#include "scan/store/page_store.h"
#include "writers/common/luminance.h"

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
  for (int row = 0; row <= 8; ++row)
    painter.drawLine(QPointF(20 * mm, (265 + row * 3) * mm), QPointF(190 * mm, (265 + row * 3) * mm));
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

enum class TSheetForm { Colour, Grey, GreyAs24Bit };

// The drawn page as a grey scanner delivers it: the luminance, one sample a pixel.
TPageBitmap GreyPage(const TPageBitmap& colour) {
  TPageBitmap grey(colour.Width(), colour.Height(), pf8Grey);
  for (int y = 0; y < colour.Height(); ++y) {
    const std::uint8_t* in = colour.Row(y);
    std::uint8_t* out = grey.Row(y);
    for (int x = 0; x < colour.Width(); ++x, in += 3)
      out[x] = static_cast<std::uint8_t>(Luminance(in[2], in[1], in[0]));
  }
  return grey;
}

// Copies of one drawn sheet, each with a mark of its own.
std::function<TPage(int)> SheetCopies(int dpi, TSheetForm form) {
  TPageBitmap drawn = DrawOfficePage(dpi);
  if (form != TSheetForm::Colour) drawn = GreyPage(drawn);
  if (form == TSheetForm::GreyAs24Bit) drawn = drawn.ToRGB24();
  auto sheet = std::make_shared<const TPageBitmap>(std::move(drawn));
  return [sheet, dpi, form](int i) {
    TPage page;
    page.Bitmap = *sheet;
    std::memset(page.Bitmap.Row(50 + i % 100), 0, page.Bitmap.UsedRowBytes());
    page.Params.DpiX = page.Params.DpiY = dpi;
    page.Params.BitsPerSample = 8;
    page.Params.SamplesPerPixel = form == TSheetForm::Colour ? 3 : 1;
    return page;
  };
}

// The drawing of the sheet is the bench's own work: its memory goes back and
// the peak is counted from here (the kernel's high-water mark, reset).
void StartCountingPeakMemory() {
  GivePageMemoryBack();
  QFile clearRefs("/proc/self/clear_refs");
  if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}

double PeakMegabytes() {
  QFile status("/proc/self/status");
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

qint64 FolderBytes(const QString& folder) {
  qint64 bytes = 0;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) bytes += file.size();
  return bytes;
}

// One job in this process; prints "seconds peak_mb stored_bytes_per_page".
int RunVariant(bool inMemory, TSheetForm form, int pages, int dpi, int ppm) {
  QTemporaryDir home;
  qputenv("QUORVANE_HOME", home.path().toUtf8());
  // A settings store of its own: options the user set for profiles elsewhere stay out.
  qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
  QDir(home.path()).mkpath("out");
  // A file where the job folders would go: the job keeps its pages in memory.
  if (inMemory) QFile(home.filePath("jobs")).open(QIODevice::WriteOnly);
  TProfileStore dm;
  dm.LoadProfiles();
  dm.MemData.Insert();
  dm.MemDataTitel.SetAsString("Bench");
  dm.MemDataFolder.SetAsString(home.filePath("out"));
  dm.MemDataFarbe.SetAsInteger(form == TSheetForm::Colour ? 2 : 3);
  dm.MemDataDPI.SetAsInteger(dpi);
  dm.MemDataRemoveBlankPage.SetAsBoolean(true);
  dm.MemDataRBPToleranz.SetAsInteger(5);
  dm.MemData.Post();

  KeepPageMemoryForReuse();  // as the program does at its start
  bench::TPacedFeeder feeder(pages, ppm, SheetCopies(dpi, form));
  TPageList list;
  bench::TQuietUi ui(QStringLiteral("Bench"));
  TScanJob job(list, ui, {}, [&feeder] { return &feeder; });
  qint64 storedBytes = 0;
  StartCountingPeakMemory();
  QElapsedTimer timer;
  timer.start();
  const TJobOutcome outcome = job.RunScanJob(ProfileJobSettings(dm));
  const double seconds = timer.elapsed() / 1000.0;
  const double peakMb = PeakMegabytes();
  if (!inMemory) {
    // The job removed its folder; write the same sheets to a store to weigh them.
    TPageStore store(home.filePath("weigh"), {});
    bench::TPacedFeeder sample(4, 0, SheetCopies(dpi, form));
    sample.Acquire([&store](TPage&& page) { store.Add(std::move(page)); });
    store.Flush();
    storedBytes = FolderBytes(store.Folder()) / 4;
    store.RemoveFolder();
  }
  std::printf("%d %.2f %.0f %lld\n", outcome == TJobOutcome::Saved ? 1 : 0, seconds, peakMb,
              static_cast<long long>(storedBytes));
  return outcome == TJobOutcome::Saved ? 0 : 1;
}

struct TResult {
  double seconds = 0;
  double peakMb = 0;
  long long storedBytes = 0;
};

TResult RunChild(const QString& variant, const QString& form, int pages, int dpi, int ppm) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QGuiApplication::applicationFilePath(), {variant, form, "--pages", QString::number(pages), "--dpi",
                                                       QString::number(dpi), "--ppm", QString::number(ppm)});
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
  int ppm = 0;
  QString variant;
  QString form = "--colour";
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == "--pages" && i + 1 < args.size())
      pages = args[++i].toInt();
    else if (args[i] == "--dpi" && i + 1 < args.size())
      dpi = args[++i].toInt();
    else if (args[i] == "--ppm" && i + 1 < args.size())
      ppm = args[++i].toInt();
    else if (args[i] == "--grey" || args[i] == "--grey-as-24-bit" || args[i] == "--colour")
      form = args[i];
    else
      variant = args[i];
  }
  const TSheetForm sheetForm = form == "--grey"             ? TSheetForm::Grey
                               : form == "--grey-as-24-bit" ? TSheetForm::GreyAs24Bit
                                                            : TSheetForm::Colour;
  if (variant == "--store") return RunVariant(false, sheetForm, pages, dpi, ppm);
  if (variant == "--in-memory") return RunVariant(true, sheetForm, pages, dpi, ppm);

  const QByteArray paceText = ppm > 0 ? QStringLiteral("feeder at %1 pages per minute").arg(ppm).toUtf8()
                                      : QByteArray("feeder as fast as can be");
  const char* pace = paceText.constData();
  if (sheetForm != TSheetForm::Colour) {
    const TResult grey = RunChild("--store", "--grey", pages, dpi, ppm);
    const TResult wide = RunChild("--store", "--grey-as-24-bit", pages, dpi, ppm);
    std::printf("%d grey A4 pages at %d dpi, %s, first page to saved PDF (blank test on), job folder:\n", pages, dpi,
                pace);
    std::printf("  one sample a pixel:     %7.1f s, peak %6.0f MB\n", grey.seconds, grey.peakMb);
    std::printf("  held as 24-bit pages:   %7.1f s, peak %6.0f MB\n", wide.seconds, wide.peakMb);
    std::printf("  peak ratio (one sample / 24-bit): %.2f, time ratio %.2f\n", grey.peakMb / wide.peakMb,
                grey.seconds / wide.seconds);
    return 0;
  }
  const TResult stored = RunChild("--store", form, pages, dpi, ppm);
  const TResult memory = RunChild("--in-memory", form, pages, dpi, ppm);
  const double raw = (210 / 25.4 * dpi) * 3 * (297 / 25.4 * dpi);
  std::printf("%d colour A4 pages at %d dpi, %s, first page to saved PDF (blank test on):\n", pages, dpi, pace);
  std::printf("  job folder: %7.1f s, peak %6.0f MB\n", stored.seconds, stored.peakMb);
  std::printf("  in memory:  %7.1f s, peak %6.0f MB\n", memory.seconds, memory.peakMb);
  std::printf("  time ratio (folder / memory): %.2f\n", stored.seconds / memory.seconds);
  std::printf("  disk per page: %.1f MB of %.1f MB raw (%.0f %%)\n", stored.storedBytes / 1e6, raw / 1e6,
              100.0 * static_cast<double>(stored.storedBytes) / raw);
  return 0;
}
