// Lossless JBIG2 against our Group 4 on the same 40 noisy A4 letter pages at
// 300 dpi: bytes and coding time of all pages, and their ratios. Goals: at
// most 0.70x Group 4's bytes and at most 2x its time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "document_pages.h"
#include "writers/codecs/fax_encoder.h"
#include "writers/codecs/jbig2_generic_encoder.h"

namespace quorvane::codecs {
namespace {

// Every per-page counter below divides the sums of all pages by this count.
constexpr int kPages = 40;
// 2480 x 3508 pixels is A4 (210 x 297 mm) at 300 dpi, the resolution the JBIG2 encoder is also
// given.
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// Drawn once, on the first call, with seeds 1000 to 1039: every page differs, yet each round codes
// the same pages.
const std::vector<fixtures::Bilevel>& Pages() {
  static const std::vector<fixtures::Bilevel> pages = [] {
    std::vector<fixtures::Bilevel> drawn;
    for (int i = 0; i < kPages; ++i) drawn.push_back(fixtures::NoisyDocumentPage(kWidth, kHeight, 1000u + i));
    return drawn;
  }();
  return pages;
}

// Keeps only the byte count, so sizes are measured without holding any output.
class CountingDiscard final : public ByteSink {
 public:
  void Write(const std::uint8_t*, std::size_t size) override { bytes += size; }
  using ByteSink::Write;
  std::size_t bytes = 0;
};

// The byte count is read after Finish, so whatever Finish writes is included.
std::size_t CodeGroup4(const fixtures::Bilevel& page) {
  CountingDiscard sink;
  FaxEncoder encoder(sink, page.width, FaxScheme::Group4, FaxWhiteBit::Zero);
  for (int y = 0; y < page.height; ++y) encoder.EncodeRow(page.Row(y));
  encoder.Finish();
  return sink.bytes;
}

// Bytes are known only after Finish hands the coded page to the sink.
std::size_t CodeJbig2(const fixtures::Bilevel& page) {
  CountingDiscard sink;
  Jbig2GenericEncoder encoder(page.width, page.height, 300, 300);
  for (int y = 0; y < page.height; ++y) encoder.EncodeRow(page.Row(y), false);
  encoder.Finish(sink);
  return sink.bytes;
}

struct TRun {
  std::size_t bytes = 0;
  double seconds = 0;
};

// All pages once; the fastest of three rounds.
template <typename Coder>
TRun CodeAll(Coder coder) {
  // A start of 1e9 seconds lets the first round always become the best.
  TRun best{0, 1e9};
  for (int round = 0; round < 3; ++round) {
    TRun run;
    const auto start = std::chrono::steady_clock::now();
    for (const fixtures::Bilevel& page : Pages()) run.bytes += coder(page);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run.seconds < best.seconds) best = run;
  }
  return best;
}

void BM_Jbig2AgainstGroup4(benchmark::State& state) {
  // Draws the pages before the loop, so drawing is counted neither in the benchmark's time nor in
  // Group 4's first round.
  Pages();
  TRun group4, jbig2;
  for (auto _ : state) {
    group4 = CodeAll(CodeGroup4);
    jbig2 = CodeAll(CodeJbig2);
  }
  state.counters["g4_KiB_per_page"] = static_cast<double>(group4.bytes) / 1024 / kPages;
  state.counters["jbig2_KiB_per_page"] = static_cast<double>(jbig2.bytes) / 1024 / kPages;
  // A bytes_ratio at or below 0.70 and a time_ratio at or below 2 meet the goals.
  state.counters["bytes_ratio"] = static_cast<double>(jbig2.bytes) / static_cast<double>(group4.bytes);
  state.counters["g4_ms_per_page"] = group4.seconds * 1000 / kPages;
  state.counters["jbig2_ms_per_page"] = jbig2.seconds * 1000 / kPages;
  state.counters["time_ratio"] = jbig2.seconds / group4.seconds;
}

BENCHMARK(BM_Jbig2AgainstGroup4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane::codecs

// Supplies main, which runs the one registered benchmark.
BENCHMARK_MAIN();
