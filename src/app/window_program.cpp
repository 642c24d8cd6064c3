#include "app/window_program.h"

#include <QApplication>

#include <exception>

#include "app/main_window.h"
#include "app/quit_signals.h"
#include "shell/widgets/message_boxes.h"
#include "profiles/data_folder_lock.h"
#include "profiles/data_module.h"
#include "scan/widgets/file_name_dlg.h"

namespace quorvane {

int RunWindowProgram() {
  // Before the lock: whoever sees the lock can stop the program cleanly.
  TQuitSignals quitSignals;
  TDataFolderLock lock;
  if (!lock.TryLock(0)) {
    ShowMessageBox(nullptr, lock.FailureText());
    return 1;
  }

  TDM DM;
  try {
    DM.DataModuleCreate();
  } catch (const std::exception& error) {
    // The program goes on with an empty table; the unreadable file is kept.
    ShowMessageBox(nullptr, QString::fromUtf8(error.what()));
  }

  int status = 0;
  {
    TMainFm MainFm(DM);
    if (MainFm.FormCreate()) {
      TFileNameDlg FileNameDlg(&MainFm);
      MainFm.SetFileNameDlg(&FileNameDlg);
      MainFm.show();
      QObject::connect(&quitSignals, &TQuitSignals::QuitRequested, &MainFm, &TMainFm::CloseOnRequest);
      QObject::connect(qApp, &QGuiApplication::commitDataRequest, &MainFm, [&MainFm] { MainFm.CommitData(); },
                       Qt::DirectConnection);
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, &MainFm, [&MainFm] {
        if (MainFm.isVisible()) MainFm.CloseOnRequest();
      });
      quitSignals.Listen();
      status = QApplication::exec();
      MainFm.SetFileNameDlg(nullptr);
    } else {
      status = 1;
    }
  }

  try {
    DM.DataModuleDestroy();
  } catch (const std::exception& error) {
    ShowMessageBox(nullptr, QString::fromUtf8(error.what()));
    return 1;
  }
  return status;
}

}  // namespace quorvane
