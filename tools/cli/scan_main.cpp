// quorvane-cli-scan: the scanning commands of quorvane-cli, which hands them
// over with its own arguments ("quorvane-cli scan ...").
#include <QCoreApplication>
#include <QStringList>

#include "cli_application.h"
#include "command_line.h"
#include "commands.h"
#include "scan/acquisition/sane/sane_config.h"
#include "scan/pages/page_memory.h"
#include "shell/qt_translations.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const QStringList& args);
};

constexpr Command kCommands[] = {
    {"save", quorvane::cli::RunSaveCommand},
    {"scan", quorvane::cli::RunScanCommand},
    {"scanners", quorvane::cli::RunScannersCommand},
    {"recover", quorvane::cli::RunRecoverCommand},
};

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  quorvane::cli::NameApplication();
  // Qt's own texts (image readers, files) in the user's language, as in the window.
  quorvane::InstallQtTranslations(app);
  quorvane::UseProjectSaneConfig();
  quorvane::KeepPageMemoryForReuse();
  QStringList args = QCoreApplication::arguments();
  const QString name = args.value(1);
  args.remove(0, qMin<qsizetype>(2, args.size()));
  for (const Command& command : kCommands) {
    if (name == QLatin1String(command.name)) return command.run(args);
  }
  quorvane::cli::PrintError(QStringLiteral("Unbekannter Befehl \"%1\"; \"quorvane-cli --help\" zeigt alle.").arg(name));
  return quorvane::cli::kExitUsage;
}
