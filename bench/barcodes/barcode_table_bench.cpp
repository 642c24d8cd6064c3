// The reading table: generated pages (symbology x resolution x condition, five
// pages a cell) through our page reader and through zbar, side by side.
// Per cell: pages read completely, pages with a wrong text, milliseconds per page.
// zbar's columns never change with our reader: with QV_TABLE_WITHOUT_ZBAR set
// they are left out, and the run takes a third of the time.
#include <benchmark/benchmark.h>
#include <time.h>
#include <zbar.h>
#include <zint.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "code_test_pages.h"
#include "scan/barcodes/page_code_reader.h"

namespace quorvane {
namespace {

using testing::TPageCondition;
using testing::TTableCell;
using testing::TTablePage;

constexpr int kPagesPerCell = 5;
// The codes lie in the top 100 mm; the rest of an A4 page would only make the
// table slower to draw. A whole page's reading time is bench_barcodes' part.
constexpr double kPageHeightMm = 120;

// Processor time, not wall time: the machine is shared, and a busy neighbour
// would otherwise count against whichever reader it happened to meet.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// zbar as zbarimg runs it: the library's default settings (every symbology it
// enables by default, every line), on the page turned grey.
std::vector<std::string> ReadZbar(const TPageBitmap& page, double& ms) {
  std::vector<std::uint8_t> grey(std::size_t(page.Width()) * std::size_t(page.Height()));
  for (int y = 0; y < page.Height(); ++y) {
    const std::uint8_t* row = page.Row(y);
    std::uint8_t* out = grey.data() + std::size_t(y) * std::size_t(page.Width());
    for (int x = 0; x < page.Width(); ++x) {
      out[x] = page.PixelFormat() == pf1Bit
                   ? ((row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0)
                   : std::uint8_t((row[3 * x + 2] * 299 + row[3 * x + 1] * 587 + row[3 * x] * 114) / 1000);
    }
  }
  const double start = ThreadMs();
  zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
  zbar::zbar_image_t* image = zbar::zbar_image_create();
  zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image, unsigned(page.Width()), unsigned(page.Height()));
  zbar::zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
  zbar::zbar_scan_image(scanner, image);
  std::vector<std::string> texts;
  for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image); s; s = zbar::zbar_symbol_next(s)) {
    texts.emplace_back(zbar::zbar_symbol_get_data(s));
  }
  zbar::zbar_image_destroy(image);
  zbar::zbar_image_scanner_destroy(scanner);
  ms = ThreadMs() - start;
  return texts;
}

struct Score {
  int read = 0;   // pages with every expected text
  int wrong = 0;  // pages with a text that is not on them
  double ms = 0;

  void Add(const std::vector<std::string>& texts, const std::vector<std::string>& expected, double milliseconds,
           const std::string& reader, const std::string& cell) {
    bool all = true;
    for (const std::string& e : expected) all &= std::find(texts.begin(), texts.end(), e) != texts.end();
    read += all;
    bool misread = false;
    for (const std::string& t : texts) {
      if (std::find(expected.begin(), expected.end(), t) != expected.end()) continue;
      misread = true;
      std::cerr << "misread " << reader << " " << cell << ": \"" << t << "\" for \"" << expected.front() << "\"\n";
    }
    wrong += misread;
    ms += milliseconds;
  }
};

std::vector<std::string> ReadOurs(const TPageBitmap& page, double& ms) {
  const double start = ThreadMs();
  const QStringList texts = ReadPageCodes(page.View());
  ms = ThreadMs() - start;
  std::vector<std::string> out;
  for (const QString& t : texts) {
    if (!t.isEmpty()) out.push_back(t.toStdString());
  }
  return out;
}

void BM_ReadingTable(benchmark::State& state, TTableCell cell) {
  Score ours, zbar;
  const std::string name = testing::CellName(cell);
  const bool withZbar = std::getenv("QV_TABLE_WITHOUT_ZBAR") == nullptr;
  for (auto _ : state) {
    for (int i = 0; i < kPagesPerCell; ++i) {
      const TTablePage page = testing::DrawTablePage(cell, i, kPageHeightMm);
      double ms = 0;
      const std::vector<std::string> ourTexts = ReadOurs(page.page, ms);
      ours.Add(ourTexts, page.expected, ms, "ours", name);
      if (!withZbar) continue;
      const std::vector<std::string> zbarTexts = ReadZbar(page.page, ms);
      zbar.Add(zbarTexts, page.expected, ms, "zbar", name);
    }
    state.SetIterationTime(ours.ms / 1000);
  }
  state.counters["ours_read"] = ours.read;
  state.counters["ours_wrong"] = ours.wrong;
  state.counters["ours_ms"] = ours.ms / kPagesPerCell;
  if (!withZbar) return;
  state.counters["zbar_read"] = zbar.read;
  state.counters["zbar_wrong"] = zbar.wrong;
  state.counters["zbar_ms"] = zbar.ms / kPagesPerCell;
  state.counters["behind"] = std::max(0, zbar.read - ours.read);
}

void RegisterTable() {
  for (const int symbology :
       {BARCODE_CODE128, BARCODE_CODE39, BARCODE_C25INTER, BARCODE_EANX, BARCODE_QRCODE, BARCODE_DATAMATRIX}) {
    for (const int dpi : {150, 200, 300}) {
      for (const TPageCondition condition : testing::kAllConditions) {
        const TTableCell cell{symbology, dpi, condition};
        benchmark::RegisterBenchmark(testing::CellName(cell).c_str(), BM_ReadingTable, cell)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

}  // namespace
}  // namespace quorvane

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  quorvane::RegisterTable();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
