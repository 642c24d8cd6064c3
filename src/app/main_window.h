#pragma once

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

#include "scan/acquisition/dialog/widget_scanner_ui.h"
#include "scan/acquisition/scanner_list.h"
#include "scan/job/backup_settings.h"
#include "scan/job/scan_job.h"
#include "scan/job/scan_job_ui.h"
#include "scan/pages/page_list.h"

class QAction;

namespace quorvane {

class TProfileStore;
class TFileNameDlg;
class TMemDataModel;
class TProfileEditor;
class TPageStore;
class TScanJob;
class TScanView;
class TTileBoard;
class TTileItem;
class TUpdateCheck;

// The main window: a full-window tile board whose profile tiles open the scan
// view and start a scan job, and whose settings tile opens the profile editor.
// It is the job's user interface: status line, message boxes and the
// file-name dialog.
class TMainWindow : public QMainWindow, public TScanJobUi {
  Q_OBJECT

 public:
  explicit TMainWindow(TProfileStore& dm, QWidget* parent = nullptr);
  ~TMainWindow() override;

  // Reads the backup settings and checks the barcode reader; false when the
  // program cannot work and has to end (the user has been told).
  bool Initialize();
  // The first show runs PrepareFirstShow.
  void setVisible(bool visible) override;
  // The dialog behind AskFileNameDialog, created after the window.
  void SetFileNameDlg(TFileNameDlg* dialog);

  void RebuildTiles();
  void ToggleFullScreen();
  void AddProfile();
  void CheckForUpdate();
  void RunScanJob();

  bool ScanInProgress() const;
  // Offers the pages of scans that ended before they were saved (a crash, a
  // kill, a failed save): yes opens the file-name dialog for them, no drops
  // them once the user confirms; Escape puts them off to the next start.
  void OfferUnsavedPages();

  // A request to end from outside (SIGTERM, SIGINT, the session's end):
  // closes as the window's own close does; during a scan job, once it ends.
  void CloseOnRequest();
  // The session manager asks to save: scanner choice, placement and the
  // profile table with pending changes are written; the window stays open.
  void CommitData();

  TTileBoard& TileBoard() const { return *tileBoard_; }
  TTileItem& SettingsTile() const { return *settingsTile_; }
  TProfileEditor& ProfileEditor() const { return *profileEditor_; }
  TScanView& ScanView() const { return *scanView_; }
  TMemDataModel& MemDataModel() const { return *memDataModel_; }
  TUpdateCheck& UpdateCheck() const { return *updateCheck_; }
  QTimer& UpdateTimer() { return updateTimer_; }
  QTimer& ScanTimer() { return scanTimer_; }

  // TScanJobUi
  void ShowStatus(const QString& text) override;
  void ShowMessage(const QString& text) override;
  void ProcessMessages() override;
  void SetBusyCursor(bool busy) override;
  TFileNameAnswer AskFileNameDialog(const QString& fileName, bool showCustomerNumber) override;
  bool AskYesNo(const QString& question) override;
  void PageListChanged() override;
  void ShowProgress(int done, int total) override;
  // The work runs on a thread of its own while the window's events go on.
  void RunAside(const std::function<void()>& work, const std::function<void()>& cancel = {}) override;
  void AcquiringChanged(bool acquiring) override;
  void JobClosed() override;
  void PagesKept(int count) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PrepareFirstShow();
  void RemoveLeftSaveTempsInProfileFolders();
  void ConfirmClose(QCloseEvent* event);
  void StoreWindowState();
  void FillScannerComboBox();
  void ProfileDeleted();
  // `text` with the note that the window closes after the scan, while that is pending.
  QString WithCloseNote(const QString& text) const;
  // The post that took over the scanner settings also took the title and colour
  // typed before it: the tiles show them at once, and the editor stays on its profile.
  void RebuildTilesKeepingCurrent();
  void StartScanJob(TTileItem& tile);
  // Files and folders dropped on a profile's tile: its job runs on their images.
  void StartDroppedFilesJob(TTileItem& tile, const QStringList& paths);
  bool MayLeaveScanView(TTileItem& tile);
  bool LeaveProfileEditor(TTileItem& tile);
  void CaptureScannerSettings();
  // Runs an event handler; an error it raises is shown in a message box and
  // does not end the program. False when it raised one.
  bool RunGuarded(const std::function<void()>& handler);
  void RecoverPages(std::unique_ptr<TPageStore> store);
  // Back on the board after a job or a recovery.
  // Writes the counter back and tells the outcome, on the board and when away.
  void AfterJob(const TJobSettings& settings, TJobOutcome outcome);
  // A job that ends while the user works elsewhere is told by a desktop notification.
  void NotifyWhenAway(TJobOutcome outcome);
  // True on a thread other than the window's (work run aside).
  bool OffWindowThread() const;

  TProfileStore& profiles_;
  TPageList pages_;
  TWidgetScannerUi scannerUi_;
  TScannerList scannerList_;
  TBackupSettings backup_;
  std::unique_ptr<TScanJob> job_;
  // The images dropped on a tile, the source of the job they started.
  std::unique_ptr<TAcquisitionSource> droppedFiles_;
  TMemDataModel* memDataModel_;
  TTileBoard* tileBoard_;
  TTileItem* settingsTile_;
  TScanView* scanView_;
  TProfileEditor* profileEditor_;
  TUpdateCheck* updateCheck_;
  TFileNameDlg* fileNameDlg_ = nullptr;
  QAction* addProfileAction_;
  QAction* fullScreenAction_;
  QTimer scanTimer_;
  QTimer updateTimer_;
  QTimer scannerListTimer_;
  bool shown_ = false;
  bool recovering_ = false;
  bool closeRequested_ = false;
  bool acquiring_ = false;
  // What "Abbrechen" calls while work runs aside; empty otherwise.
  std::function<void()> cancelAside_;
};

}  // namespace quorvane
