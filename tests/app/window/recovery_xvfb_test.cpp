// A scan killed mid-stack (SIGKILL, as a crash or a power cut would end it):
// the window's next start asks for its pages, and "Ja" saves exactly them
// through the file-name dialog; only a confirmed "Nein" drops them, and every
// other way out of the question or the dialog keeps them for the next start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "killed_scan.h"
#include "profiles/profile_store.h"
#include "profiles/widgets/tile_board.h"
#include "scan/store/job_folders.h"
#include "scan/widgets/file_name_dlg.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

// Each test kills a command-line scan after it has stored pages, then starts the window as the
// next program start would and answers the recovery offer. StartWindow and CloseWindow rebuild
// profiles_, the window and the dialog for every start.
class RecoveryInXvfb : public ::testing::Test {
 protected:
  // The slow stack is written once and kept between tests. The Notfall profile is added only when
  // no row has that title, and it is saved before any scan runs.
  RecoveryInXvfb() : stack_(testing::WidgetTestRoot() + "/Stapel"), output_(testing::WidgetTestRoot() + "/Gerettet") {
    QDir().mkpath(output_);
    if (!QFileInfo::exists(stack_)) testing::WriteSlowStack(stack_, 30);
    TProfileStore dm;
    dm.LoadProfiles();
    if (!LocateTitle(dm)) {
      dm.MemData.Insert();
      dm.MemDataTitel.SetAsString(kTitle);
      dm.MemDataFileName.SetAsString("Wiederhergestellt");
      dm.MemDataFolder.SetAsString(output_);
      dm.MemDataFarbe.SetAsInteger(2);
      dm.MemData.Post();
    }
    dm.SaveProfiles();
  }

  // Walks the rows from the first one. On true, the match is the current row; on false, the store
  // stands past its last row.
  static bool LocateTitle(TProfileStore& dm) {
    for (dm.MemData.First(); !dm.MemData.Eof(); dm.MemData.Next())
      if (dm.MemDataTitel.AsString() == kTitle) return true;
    return false;
  }

  int KillAScan() {
    // Returns the number of pages the killed scan stored; the tests treat 3 as the least it must
    // have reached.
    return testing::KillScanAfterStoredPages(QUORVANE_CLI, QProcessEnvironment::systemEnvironment(), kTitle, stack_,
                                             JobFoldersRoot(), 3);
  }

  static int PdfPages(const QString& pdf) {
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
    qpdf.waitForFinished(20000);
    // Returns the page count qpdf prints, or -1 on a non-zero exit.
    return qpdf.exitCode() == 0 ? qpdf.readAllStandardOutput().trimmed().toInt() : -1;
  }

  // The next start of the program: the window with its dialog, the offer's
  // box answered with `answer` (empty: the test answers it).
  void StartWindow(const QString& answer, bool closesAtOnce = false) {
    // profiles_ is reloaded, so it sees whatever an earlier start or the test saved.
    profiles_.LoadProfiles();
    window_ = std::make_unique<TMainWindow>(profiles_);
    ASSERT_TRUE(window_->Initialize());
    dialog_ = std::make_unique<TFileNameDlg>(window_.get());
    window_->SetFileNameDlg(dialog_.get());
    // The answer is queued before show because the offer comes up as the window starts. With
    // closesAtOnce the window may already be gone, so the exposure wait is skipped.
    if (!answer.isEmpty()) testing::AnswerNextBox(answer, &question_);
    window_->show();
    if (closesAtOnce) return;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  void TearDown() override { CloseWindow(); }

  // Saves the profiles after the window is gone; a second call does nothing.
  void CloseWindow() {
    if (!window_) return;
    window_->close();
    dialog_.reset();
    window_.reset();
    profiles_.SaveProfiles();
  }

  // Runs `step` once the file-name dialog is up.
  void WhenDialogShows(std::function<void()> step) {
    // The lambda holds a shared_ptr to itself, so every rescheduled timer still has it after this
    // method returns; it polls every 50 ms with no time limit.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, step, poll] {
      if (!dialog_ || !dialog_->isVisible()) {
        QTimer::singleShot(50, *poll);
        return;
      }
      step();
    };
    QTimer::singleShot(50, *poll);
  }

  // Presses Escape on the next message box.
  static void EscapeNextBox() {
    // Polls every 20 ms until a QMessageBox is the active modal widget, then sends it Escape.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll] {
      QWidget* box = QApplication::activeModalWidget();
      if (!qobject_cast<QMessageBox*>(box)) {
        QTimer::singleShot(20, *poll);
        return;
      }
      QTest::keyClick(box, Qt::Key_Escape);
    };
    QTimer::singleShot(20, *poll);
  }

  // Runs the event loop in 20 ms steps for at most 10 seconds and returns either way; the caller
  // checks the state afterwards.
  static void WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000) QTest::qWait(20);
  }

  // Returns the page count of the first unsaved job found, or 0 when none is left.
  static int OfferedPages() {
    const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(JobFoldersRoot());
    return jobs.empty() ? 0 : jobs.front().PageCount;
  }

  static constexpr const char* kTitle = "Notfall";
  QString stack_;
  QString output_;
  TProfileStore profiles_;
  std::unique_ptr<TMainWindow> window_;
  std::unique_ptr<TFileNameDlg> dialog_;
  QString question_;  // the offer as it was shown
};

TEST_F(RecoveryInXvfb, YesSavesExactlyThePagesTheKilledScanStored) {
  const int stored = KillAScan();
  ASSERT_GE(stored, 3) << "the scan ended before it could be killed";

  bool named = false;
  // The dialog opens from inside the start, so a self-rescheduling timer set before StartWindow
  // answers it with the default name.
  std::function<void()> name = [&] {
    if (!dialog_ || !dialog_->isVisible()) {
      QTimer::singleShot(50, name);
      return;
    }
    EXPECT_EQ(dialog_->FileNameTextEdit()->text(), QStringLiteral("Wiederhergestellt"));
    named = true;
    QTest::keyClick(dialog_->FileNameTextEdit(), Qt::Key_Return);
  };
  QTimer::singleShot(50, name);
  StartWindow(QStringLiteral("Ja"));

  QElapsedTimer waited;
  waited.start();
  // Waits up to 30 seconds until the dialog was answered, the scan is no longer in progress and
  // the board has closed its detail.
  while (!(named && !window_->ScanInProgress() && !window_->TileBoard().ActiveDetailTile()) && waited.elapsed() < 30000)
    QTest::qWait(20);
  EXPECT_EQ(question_,
            QStringLiteral("Beim letzten Scan wurden %1 Seiten nicht gespeichert. Jetzt speichern?").arg(stored));
  ASSERT_TRUE(named) << "no file-name dialog for the pages";
  EXPECT_EQ(PdfPages(output_ + "/Wiederhergestellt.pdf"), stored);
  // The saved job is no longer found, so a next start offers nothing.
  EXPECT_TRUE(FindUnsavedJobs(JobFoldersRoot()).empty()) << "offered twice";
}

// One killed scan, offered at each start until the user confirms "Nein".
TEST_F(RecoveryInXvfb, OnlyAConfirmedNoDropsThePages) {
  const int stored = KillAScan();
  ASSERT_GE(stored, 3) << "the scan ended before it could be killed";
  const QString question =
      QStringLiteral("Beim letzten Scan wurden %1 Seiten nicht gespeichert. Jetzt speichern?").arg(stored);

  {
    SCOPED_TRACE("Escape on the question");
    EscapeNextBox();
    StartWindow(QString());
    WaitUntil([] { return QApplication::activeModalWidget() == nullptr; });
    QTest::qWait(200);
    CloseWindow();
    EXPECT_EQ(OfferedPages(), stored);
  }
  {
    SCOPED_TRACE("Ja, then the file-name dialog cancelled");
    bool cancelled = false;
    WhenDialogShows([&] {
      cancelled = true;
      dialog_->reject();
    });
    StartWindow(QStringLiteral("Ja"));
    WaitUntil([&] { return cancelled && !window_->ScanInProgress(); });
    EXPECT_TRUE(cancelled);
    CloseWindow();
    EXPECT_EQ(OfferedPages(), stored);
  }
  {
    SCOPED_TRACE("Ja, then a request to quit while the dialog is open");
    bool requested = false;
    WhenDialogShows([&] {
      requested = true;
      window_->CloseOnRequest();
    });
    // The quit request can close the window while StartWindow would still be waiting for it to be
    // exposed.
    StartWindow(QStringLiteral("Ja"), true);
    WaitUntil([&] { return requested && !window_->isVisible(); });
    EXPECT_FALSE(window_->isVisible()) << "the window did not close";
    EXPECT_FALSE(dialog_->isVisible());
    CloseWindow();
    EXPECT_EQ(OfferedPages(), stored);
  }
  for (const char* confirmAnswer : {"Nein", "Ja"}) {
    SCOPED_TRACE(::testing::Message() << "Nein, then " << confirmAnswer << " to deleting");
    question_.clear();
    // The confirmation opens while the question's answer is still being handled.
    QString confirmation;
    auto confirm = std::make_shared<std::function<void()>>();
    *confirm = [&, confirm, answer = QString::fromUtf8(confirmAnswer)] {
      if (question_.isEmpty()) {
        QTimer::singleShot(20, *confirm);
        return;
      }
      testing::AnswerNextBox(answer, &confirmation);
    };
    QTimer::singleShot(20, *confirm);
    StartWindow(QStringLiteral("Nein"));
    WaitUntil([&] { return !confirmation.isEmpty(); });
    EXPECT_EQ(question_, question);
    EXPECT_EQ(confirmation, QString::fromUtf8("M\u00f6chten Sie alle Bilder wirklich l\u00f6schen?"));
    QTest::qWait(100);
    EXPECT_FALSE(dialog_->isVisible());
    CloseWindow();
    // "Nein" to deleting keeps the pages for the next start; "Ja" deletes them.
    EXPECT_EQ(OfferedPages(), std::string(confirmAnswer) == "Ja" ? 0 : stored);
  }
  EXPECT_TRUE(QDir(JobFoldersRoot()).isEmpty());
}

// The profile the pages were scanned with was deleted before the next start:
// they are still offered, shown under its title and saved as it said.
TEST_F(RecoveryInXvfb, PagesOfADeletedProfileAreSavedAsItSaid) {
  const int stored = KillAScan();
  ASSERT_GE(stored, 3) << "the scan ended before it could be killed";
  {
    TProfileStore dm;
    dm.LoadProfiles();
    // The profile row is deleted in a separate store and saved before the start.
    ASSERT_TRUE(LocateTitle(dm));
    dm.MemData.Delete();
    dm.SaveProfiles();
  }
  // Removing an earlier PDF makes the page count below belong to this save.
  QFile::remove(output_ + "/Wiederhergestellt.pdf");

  bool named = false;
  QString caption;
  WhenDialogShows([&] {
    named = true;
    // The caption is read while the dialog is open, when the board shows the recovered job as its
    // detail.
    if (const TTileItem* shown = window_->TileBoard().ActiveDetailTile()) caption = shown->DetailCaption();
    QTest::keyClick(dialog_->FileNameTextEdit(), Qt::Key_Return);
  });
  StartWindow(QStringLiteral("Ja"));
  QElapsedTimer waited;
  waited.start();
  while (!(named && !window_->ScanInProgress() && !window_->TileBoard().ActiveDetailTile()) && waited.elapsed() < 30000)
    QTest::qWait(20);

  ASSERT_TRUE(named) << "no file-name dialog for the pages";
  EXPECT_EQ(caption, QString::fromUtf8(kTitle));
  EXPECT_EQ(PdfPages(output_ + "/Wiederhergestellt.pdf"), stored);
  EXPECT_TRUE(FindUnsavedJobs(JobFoldersRoot()).empty()) << "offered again";
  // The window's own store, checked after the save, must not have inserted the deleted profile
  // again.
  EXPECT_FALSE(LocateTitle(profiles_)) << "the deleted profile came back";
}

}  // namespace
}  // namespace quorvane
