#include "app/window_program.h"

#include <QApplication>

#include <exception>

#include "app/main_window.h"
#include "app/quit_signals.h"
#include "app/running_window.h"
#include "shell/client_routines.h"
#include "shell/widgets/message_boxes.h"
#include "profiles/data_folder_lock.h"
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

}  // namespace

int RunWindowProgram() {
  // Before the lock: whoever sees the lock can stop the program cleanly.
  TQuitSignals quitSignals;
  TDataFolderLock lock;
  if (!lock.TryLock(0)) {
    // The user wanted the window: the running one comes to the front.
    if (BringRunningWindowToFront(GetProgramFolder())) return 0;
    ShowMessageBox(nullptr, lock.FailureText());
    return 1;
  }

  TProfileStore profileStore;
  try {
    profileStore.LoadProfiles();
  } catch (const std::exception& error) {
    // The program goes on with an empty table; the unreadable file is kept.
    ShowMessageBox(nullptr, QString::fromUtf8(error.what()));
  }

  int status = 0;
  {
    TMainWindow mainWindow(profileStore);
    if (mainWindow.Initialize()) {
      TFileNameDlg fileNameDialog(&mainWindow);
      mainWindow.SetFileNameDlg(&fileNameDialog);
      mainWindow.show();
      const TRunningWindowListener listener(GetProgramFolder(), [&mainWindow] { BringToFront(mainWindow); });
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
