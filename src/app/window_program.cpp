#include "app/window_program.h"

#include <QApplication>

#include <exception>

#include "app/main_window.h"
#include "app/quit_signals.h"
#include "app/running_window.h"
#include "shell/client_routines.h"
#include "shell/widgets/message_boxes.h"
#include "profiles/data_folder_lock.h"
#include "profiles/profile_file_error.h"
#include "profiles/profile_store.h"
#include "scan/widgets/file_name_dlg.h"

namespace quorvane {
namespace {

void BringToFront(QWidget& window) {
  if (window.isMinimized()) window.showNormal();
  window.raise();
  window.activateWindow();
  // A dialog the window waits for (the file name) belongs in front of it.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
  }
}

// Before anything is written over it, the file that could not be read in full
// is copied aside, and the user is told which file it was and where it is.
QString KeepDamagedProfileFile(TProfileStore& profileStore) {
  const QString file = profileStore.ProfileFileName();
  const int profiles = profileStore.MemData.RecordCount();
  const QString damaged =
      profiles == 0 ? QStringLiteral("Die Profildatei \"%1\" ist beschädigt und nicht lesbar.").arg(file)
                    : QStringLiteral("Die Profildatei \"%1\" ist beschädigt und nur zum Teil lesbar.").arg(file);
  const QString start = profiles == 0 ? QStringLiteral("Quorvane startet ohne Profile.")
                                      : QStringLiteral("Quorvane startet mit den %1 lesbaren Profilen.").arg(profiles);
  try {
    const QString copy = profileStore.CopyDamagedFileAside();
    return QStringLiteral("%1 Eine unveränderte Kopie liegt in \"%2\". %3").arg(damaged, copy, start);
  } catch (const TProfileWriteError& error) {
    return QStringLiteral("%1 Sie konnte nicht beiseitegelegt werden (%2) und wird nicht überschrieben. %3")
        .arg(damaged, QString::fromUtf8(error.what()), start);
  }
}

}  // namespace

int RunWindowProgram() {
  // Before the lock: whoever sees the lock can stop the program cleanly.
  TQuitSignals quitSignals;
  TDataFolderLock lock;
  if (!lock.TryLock(0)) {
    // The user wanted the window: the running one comes to the front.
    if (BringRunningWindowToFront(DataFolder())) return 0;
    ShowMessageBox(nullptr, lock.FailureText());
    return 1;
  }

  TProfileStore profileStore;
  try {
    profileStore.LoadProfiles();
  } catch (const TProfileReadError&) {
    // The program goes on with an empty table; the unreadable file is kept.
  } catch (const std::exception& error) {
    ShowMessageBox(nullptr, QString::fromUtf8(error.what()));
  }
  if (profileStore.KeepsDamagedFile()) ShowMessageBox(nullptr, KeepDamagedProfileFile(profileStore));

  int status = 0;
  {
    TMainWindow mainWindow(profileStore);
    if (mainWindow.Initialize()) {
      TFileNameDlg fileNameDialog(&mainWindow);
      mainWindow.SetFileNameDlg(&fileNameDialog);
      mainWindow.show();
      const TRunningWindowListener listener(DataFolder(), [&mainWindow] { BringToFront(mainWindow); });
      QObject::connect(&quitSignals, &TQuitSignals::QuitRequested, &mainWindow, &TMainWindow::CloseOnRequest);
      QObject::connect(
          qApp, &QGuiApplication::commitDataRequest, &mainWindow, [&mainWindow] { mainWindow.CommitData(); },
          Qt::DirectConnection);
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, &mainWindow, [&mainWindow] {
        if (mainWindow.isVisible()) mainWindow.CloseOnRequest();
      });
      quitSignals.Listen();
      status = QApplication::exec();
      mainWindow.SetFileNameDlg(nullptr);
    } else {
      status = 1;
    }
  }

  try {
    profileStore.SaveProfiles();
  } catch (const std::exception& error) {
    ShowMessageBox(nullptr, QString::fromUtf8(error.what()));
    return 1;
  }
  return status;
}

}  // namespace quorvane
