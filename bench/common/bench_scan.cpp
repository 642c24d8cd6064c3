/*
 * Opens the scanner by name, sets colour mode, resolution and input size 1, prepares it, then
 * appends each acquired page to the list.
 */
#include "bench_scan.h"

#include "scan/acquisition/scanner_sources.h"

namespace quorvane::bench {

TAcquireOutcome AcquireIntoPageList(const QString& device, int farbe, int dpi, TPageList& list) {
  auto source = OpenScanner(device);
  TScanSettings settings;
  settings.Farbe = farbe;
  settings.DPI = dpi;
  settings.InputSize = 1;
  source->Prepare(settings);
  return source->Acquire([&](TPage&& page) { list.AddPage(std::move(page)); });
}

}  // namespace quorvane::bench
