// Writes ten-page A4 documents at 300 dpi (2480 x 3508) to a file, the way
// document saving codes them: black and white in Group 4, grey and colour
// in JPEG quality 80 with optimised Huffman tables. Every page of a document
// shows the same image, so the page images themselves take the memory of one
// page; writer_peak_MiB is how far the resident size rises above that while
// documents are written. writer_adds_percent compares each document with the
// bare coders on the same pages (our Group 4 coder; libjpeg-turbo with the
// same settings): what building and writing the PDF costs on top.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixture_pages.h"
#include "writers/codecs/fax_encoder.h"
#include "writers/pdf/jpeg_coder.h"
#include "writers/pdf/pdf_document_writer.h"

namespace quorvane {
namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr int kPagesPerDocument = 10;

enum Mode { kBlackAndWhite, kGrey, kColour };

TPageBitmap FixturePage(Mode mode) {
  return test::DrawLetterPage(kWidth, kHeight, mode == kBlackAndWhite ? pf1Bit : mode == kGrey ? pf8Grey : pf24RGB);
}

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
  }
  return 0;
}

// Lets the peak resident size start again from the current one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class DiscardingSink final : public ByteSink {
 public:
  void Write(const std::uint8_t*, std::size_t size) override { bytes_ += size; }
  using ByteSink::Write;

 private:
  std::size_t bytes_ = 0;
};

// Seconds the bare coders take for one document's pages; the best of three.
double BareCoderSeconds(const TPage& page) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kPagesPerDocument; ++k) {
      DiscardingSink sink;
      if (page.Params.PDF_Compression == ioPDF_G4FAX) {
        codecs::FaxEncoder encoder(sink, page.Bitmap.Width(), codecs::FaxScheme::Group4, codecs::FaxWhiteBit::One);
        for (int y = 0; y < page.Bitmap.Height(); ++y) encoder.EncodeRow(page.Bitmap.Row(y));
        encoder.Finish();
      } else {
        EncodeJPEG(page.Bitmap, page.Params, sink, TProgressRecord{});
      }
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void BM_WriteA4Document(benchmark::State& state) {
  const auto mode = static_cast<Mode>(state.range(0));
  TPage page{FixturePage(mode), {}};
  page.Params.BitsPerSample = mode == kBlackAndWhite ? 1 : 8;
  page.Params.PDF_Compression = mode == kBlackAndWhite ? ioPDF_G4FAX : ioPDF_JPEG;
  page.Params.JPEG_Quality = 80;
  page.Params.JPEG_OptimalHuffman = true;
  page.Params.PDF_Title = "Benchmark.pdf";
  page.Params.PDF_Creator = "Kestrow's Quorvane 3";
  const std::vector<TPage*> pages(kPagesPerDocument, &page);
  TMultiPageIO io;
  io.Pages = pages;

  const std::string path =
      (std::filesystem::temp_directory_path() / ("qv-bench-" + std::to_string(::getpid()) + ".pdf")).string();
  ResetPeak();
  const double residentBefore = StatusMiB("VmRSS");
  const double bare = BareCoderSeconds(page);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) SaveToFilePDF(path, io, false, AtomicFileSink::TExisting::Replaced);
  const double perDocument = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                             static_cast<double>(state.iterations());
  state.counters["bare_coders_ms"] = bare * 1000;
  state.counters["writer_adds_percent"] = (perDocument / bare - 1) * 100;
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kPagesPerDocument), benchmark::Counter::kIsRate);
  state.counters["KiB_per_page"] = static_cast<double>(std::filesystem::file_size(path)) / 1024 / kPagesPerDocument;
  state.counters["peak_MiB"] = StatusMiB("VmHWM");
  state.counters["writer_peak_MiB"] = StatusMiB("VmHWM") - residentBefore;
  std::remove(path.c_str());
}

BENCHMARK(BM_WriteA4Document)
    ->ArgName("mode")  // 0 black and white G4, 1 grey JPEG, 2 colour JPEG
    ->Arg(kBlackAndWhite)
    ->Arg(kGrey)
    ->Arg(kColour)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
