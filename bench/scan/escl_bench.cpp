// A network scanner must not be slower through the program than through
// scanimage: pages per second from the eSCL test device (through SANE's airscan
// backend) into the page list, against scanimage --batch writing the same
// feeder stack (A4, 300 dpi) to files. The two take turns within each
// iteration, so that both see the same load on a shared machine; the counters
// give the median of each and their ratio per mode (goal: ratio >= 0.9).
// The device encodes each page once and serves it from memory afterwards, so
// both sides wait for the same network and decoding, not for the device.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_scan.h"
#include "escl_test_device.h"
#include "scan/pages/page_memory.h"

namespace {

using quorvane::testing::TEsclTestDevice;
using TClock = std::chrono::steady_clock;

constexpr int kDpi = 300;
constexpr int kSheets = 12;

struct TMode {
  int Farbe;
  const char* ScanimageMode;  // the device has no line art: scanimage gets grey as we do
};

constexpr TMode kModes[] = {{1, "Gray"}, {3, "Gray"}, {2, "Color"}};

std::string ScanimageCommand(const TMode& mode, const QString& folder) {
  return "scanimage -d '" + TEsclTestDevice::kSaneName.toStdString() + "' --source ADF --mode " + mode.ScanimageMode +
         " --resolution " + std::to_string(kDpi) + " -l 0 -t 0 -x 210 -y 297 --batch='" + folder.toStdString() +
         "/p%d.pnm' 2>/dev/null";
}

double SecondsSince(TClock::time_point start) { return std::chrono::duration<double>(TClock::now() - start).count(); }

// Seconds for the stack into the page list; 0 when it did not arrive whole.
double ProgramRun(const TMode& mode) {
  const TClock::time_point start = TClock::now();
  quorvane::TPageList list;
  const quorvane::TAcquireOutcome outcome =
      quorvane::bench::AcquireIntoPageList(TEsclTestDevice::kSaneName, mode.Farbe, kDpi, list);
  benchmark::DoNotOptimize(list.PageCount());
  return outcome.PageCount == kSheets && !outcome.Interrupted ? SecondsSince(start) : 0;
}

// Seconds for the stack into files; 0 when scanimage did not write it whole.
double ScanimageRun(const TMode& mode) {
  const QTemporaryDir files;
  const TClock::time_point start = TClock::now();
  // scanimage ends a batch on the empty feeder with status 0 or 7, depending on its version.
  const int status = std::system(ScanimageCommand(mode, files.path()).c_str());
  const double seconds = SecondsSince(start);
  const bool whole = QDir(files.path()).entryList(QDir::Files).size() == kSheets;
  return whole && WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 7) ? seconds : 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_ProgramAgainstScanimage(benchmark::State& state) {
  const TMode& mode = kModes[state.range(0)];
  std::vector<double> program;
  std::vector<double> scanimage;
  for (auto _ : state) {
    program.push_back(ProgramRun(mode));
    scanimage.push_back(ScanimageRun(mode));
    if (program.back() == 0 || scanimage.back() == 0) {
      state.SkipWithError(program.back() == 0 ? "the program did not get the stack" : "scanimage did not");
      return;
    }
  }
  const double programRate = kSheets / Median(program);
  const double scanimageRate = kSheets / Median(scanimage);
  state.counters["program_pps"] = programRate;
  state.counters["scanimage_pps"] = scanimageRate;
  state.counters["ratio"] = programRate / scanimageRate;
}

// 0: black and white, 1: grey, 2: colour.
BENCHMARK(BM_ProgramAgainstScanimage)
    ->ArgName("mode")
    ->DenseRange(0, 2)
    ->Iterations(9)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  quorvane::KeepPageMemoryForReuse();  // as the program does at its start
  const TEsclTestDevice device(quorvane::testing::TEsclBehaviour{.Sheets = kSheets});
  if (!device.IsReady()) {
    std::fprintf(stderr, "%s\n", qPrintable(device.Error()));
    return 1;
  }
  // The device's folder alone, for the program and for scanimage.
  setenv("SANE_CONFIG_DIR", device.SaneConfigDir().toLocal8Bit().constData(), 1);
  // Once untimed: the device encodes its pages on the first request of each mode.
  for (const TMode& mode : kModes) ScanimageRun(mode);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
