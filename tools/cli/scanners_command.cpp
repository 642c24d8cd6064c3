// quorvane-cli scanners: the scanners SANE offers, one per line, each with
// the name "scan --source" takes first.
#include <QTextStream>

#include "command_line.h"
#include "commands.h"
#include "scan/acquisition/scanner_sources.h"

namespace quorvane::cli {

int RunScannersCommand(const QStringList& args) {
  TCommandLine commandLine(QStringLiteral("scanners"), {},
                           QStringLiteral("Zeigt je Scanner zuerst den Namen für --source, dann "
                                          "Hersteller und Modell."));
  if (const std::optional<int> ended = commandLine.Parse(args)) return *ended;
  if (!commandLine.Positional().isEmpty())
    return commandLine.UsageError(
        QStringLiteral("Unerwartetes Argument \"%1\".").arg(commandLine.Positional().front()));
  QTextStream out(stdout);
  try {
    for (const QString& description : ListScannerDescriptions()) out << ScannerLine(description) << '\n';
  } catch (const TAcquisitionError& error) {
    PrintError(error.Message());
    return 1;
  }
  return 0;
}

}  // namespace quorvane::cli
