// A network scanner that falls silent in the middle of sheet three (the eSCL
// test device, through SANE's airscan backend, which lets a cancelled read go
// only about ten seconds later) must end the stack when the silence limit
// passes: seconds from the last page that arrived to the end of the
// acquisition, the worst of the runs, beside the limit (goal: at most the
// limit and a fraction of a second).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "escl_test_device.h"
#include "scan/acquisition/scanner_sources.h"

namespace {

using quorvane::testing::TEsclTestDevice;
using TClock = std::chrono::steady_clock;

constexpr int kLimitSeconds = 2;

// The handle of the run before is closed only once the driver lets it go.
std::unique_ptr<quorvane::TDeviceSource> OpenWhenFree() {
  for (int tries = 0; tries < 150; ++tries) {
    try {
      return quorvane::OpenScanner(TEsclTestDevice::kSaneName);
    } catch (const quorvane::TAcquisitionError&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  return nullptr;
}

void BM_SilentInSheetThree(benchmark::State& state) {
  std::vector<double> afterLastPage;
  for (auto _ : state) {
    state.PauseTiming();
    const std::unique_ptr<quorvane::TDeviceSource> source = OpenWhenFree();
    if (!source) {
      state.SkipWithError("the scanner could not be opened again");
      return;
    }
    quorvane::TScanSettings settings;
    settings.Farbe = 3;
    settings.DPI = 100;
    settings.InputSize = 1;
    source->Prepare(settings);
    state.ResumeTiming();
    int pages = 0;
    TClock::time_point last = TClock::now();
    const quorvane::TAcquireOutcome outcome = source->Acquire([&](quorvane::TPage&&) {
      ++pages;
      last = TClock::now();
    });
    afterLastPage.push_back(std::chrono::duration<double>(TClock::now() - last).count());
    if (pages != 2 || !outcome.Interrupted) {
      state.SkipWithError("the stack did not end in sheet three");
      return;
    }
  }
  const double worst = *std::max_element(afterLastPage.begin(), afterLastPage.end());
  state.counters["limit_s"] = kLimitSeconds;
  state.counters["after_last_page_s"] = worst;
  state.counters["beyond_limit_s"] = worst - kLimitSeconds;
}

BENCHMARK(BM_SilentInSheetThree)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const QTemporaryDir home;
  QFile ini(home.filePath("Vantel.ini"));
  if (!home.isValid() || !ini.open(QIODevice::WriteOnly)) return 1;
  ini.write(QByteArray("[SCANNER]\nSilenceSeconds=") + QByteArray::number(kLimitSeconds) + '\n');
  ini.close();
  setenv("QUORVANE_HOME", home.path().toLocal8Bit().constData(), 1);
  const TEsclTestDevice device(quorvane::testing::TEsclBehaviour{.StallAt = 3});
  if (!device.IsReady()) {
    std::fprintf(stderr, "%s\n", qPrintable(device.Error()));
    return 1;
  }
  setenv("SANE_CONFIG_DIR", device.SaneConfigDir().toLocal8Bit().constData(), 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
