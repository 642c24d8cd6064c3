// Program entry: the application object, then the window program.
#include <QApplication>
#include <QIcon>

#include "app/quit_signals.h"
#include "shell/qt_translations.h"
#include "app/window_options.h"
#include "app/window_program.h"
#include "profiles/widgets/gear_picture.h"
#include "scan/acquisition/sane/sane_config.h"
#include "scan/pages/page_memory.h"

int main(int argc, char* argv[]) {
  using namespace quorvane;
  if (const std::optional<int> answered = AnswerWindowOptions(argc, argv)) return *answered;
  // Before Qt and SANE start threads of their own.
  BlockQuitSignals();
  UseProjectSaneConfig();
  KeepPageMemoryForReuse();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvane"));
  QApplication::setDesktopFileName(QStringLiteral("quorvane"));
  InstallQtTranslations(application);
  // The installed icon; run from the build tree, the settings tile's gear.
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("quorvane"), QIcon(GearPicture(64, QColor(0x2d, 0x7d, 0x9a)))));

  return RunWindowProgram();
}
