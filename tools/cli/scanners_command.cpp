// quorvane-cli scanners: the scanners SANE offers, one per line, each with
// the name "scan --source" takes first.
#include <QTextStream>

#include "commands.h"
#include "scan/acquisition/scanner_sources.h"

namespace quorvane::cli {

int RunScannersCommand(const QStringList& args) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (!args.isEmpty()) {
    err << "quorvane-cli: unbekannte Option \"" << args.front() << "\"\nAufruf: quorvane-cli scanners\n";
    return 64;
  }
  try {
    // The device name, a tab, then vendor and model.
    for (const QString& description : ListScannerDescriptions())
      out << DeviceNameOf(description) << '\t' << DisplayNameOf(description) << '\n';
  } catch (const TAcquisitionError& error) {
    err << error.Message() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace quorvane::cli
