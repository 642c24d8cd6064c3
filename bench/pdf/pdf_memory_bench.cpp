// Peak memory of a long colour or grey document, PDF beside TIFF: 100, 300
// and 1000 A4 pages at 300 dpi, written the way document saving writes them (JPEG
// quality 80 in PDF, LZW in TIFF). Each document is written by a child
// process of its own, whose peak resident size the kernel reports; every
// page shows the same image, so the pages take the memory of one page and
// the rest is the writer's. Goal: the PDF's peak within 1.2x the TIFF's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture_pages.h"
#include "writers/pdf/pdf_document_writer.h"
#include "writers/tiff/tiff_document.h"

namespace quorvane {
namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// Writes the document in a child; returns its peak resident size in MiB (< 0 on failure).
double PeakMiB(bool pdf, int pageCount, TPagePixelFormat format) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("qv-bench-memory-" + std::to_string(::getpid()) + (pdf ? ".pdf" : ".tif")))
                               .string();
  const pid_t child = ::fork();
  if (child == 0) {
    TPage page{test::DrawLetterPage(kWidth, kHeight, format), {}};
    TIOParams& params = page.Params;
    params.BitsPerSample = 8;
    params.SamplesPerPixel = format == pf8Grey ? 1 : 3;
    params.TIFF_Compression = ioTIFF_LZW;
    params.PDF_Compression = ioPDF_JPEG;
    params.JPEG_OptimalHuffman = true;
    params.PDF_Title = "Benchmark.pdf";
    params.PDF_Creator = "Kestrow's Quorvane 3";
    const std::vector<TPage*> pages(static_cast<std::size_t>(pageCount), &page);
    TMultiPageIO io;
    io.Pages = pages;
    try {
      if (pdf)
        SaveToFilePDF(path, io, false, AtomicFileSink::TExisting::Replaced);
      else
        SaveToFileTIFF(path, io, false, AtomicFileSink::TExisting::Replaced);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  std::remove(path.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void DocumentPeak(benchmark::State& state, TPagePixelFormat format) {
  const int pages = static_cast<int>(state.range(0));
  double pdf = 0, tiff = 0;
  for (auto _ : state) {
    pdf = PeakMiB(true, pages, format);
    tiff = PeakMiB(false, pages, format);
  }
  state.counters["pages"] = pages;
  state.counters["pdf_peak_MiB"] = pdf;
  state.counters["tiff_peak_MiB"] = tiff;
  state.counters["pdf_to_tiff"] = pdf / tiff;
}

void BM_ColourDocumentPeak(benchmark::State& state) { DocumentPeak(state, pf24RGB); }
void BM_GreyDocumentPeak(benchmark::State& state) { DocumentPeak(state, pf8Grey); }

BENCHMARK(BM_ColourDocumentPeak)->Arg(100)->Arg(300)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GreyDocumentPeak)->Arg(100)->Arg(300)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
