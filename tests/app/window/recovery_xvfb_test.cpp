// A scan killed mid-stack (SIGKILL, as a crash or a power cut would end it):
// the window's next start asks for its pages once, and "Ja" saves exactly
// them through the file-name dialog, "Nein" drops them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/main_window.h"
#include "killed_scan.h"
#include "profiles/profile_store.h"
#include "profiles/widgets/tile_board.h"
#include "scan/store/job_folders.h"
#include "scan/widgets/file_name_dlg.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

class RecoveryInXvfb : public ::testing::Test {
 protected:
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

  static bool LocateTitle(TProfileStore& dm) {
    for (dm.MemData.First(); !dm.MemData.Eof(); dm.MemData.Next())
      if (dm.MemDataTitel.AsString() == kTitle) return true;
    return false;
  }

  int KillAScan() {
    return testing::KillScanAfterStoredPages(QUORVANE_CLI, QProcessEnvironment::systemEnvironment(), kTitle, stack_,
                                             JobFoldersRoot(), 3);
  }

  static int PdfPages(const QString& pdf) {
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
    qpdf.waitForFinished(20000);
    return qpdf.exitCode() == 0 ? qpdf.readAllStandardOutput().trimmed().toInt() : -1;
  }

  // The next start of the program: the window with its dialog, the offer's
  // box answered with `answer`.
  void StartWindow(const QString& answer) {
    profiles_.LoadProfiles();
    window_ = std::make_unique<TMainWindow>(profiles_);
    ASSERT_TRUE(window_->Initialize());
    dialog_ = std::make_unique<TFileNameDlg>(window_.get());
    window_->SetFileNameDlg(dialog_.get());
    testing::AnswerNextBox(answer, &question_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  void TearDown() override {
    if (!window_) return;
    window_->close();
    dialog_.reset();
    window_.reset();
    profiles_.SaveProfiles();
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
  while (!(named && !window_->ScanInProgress() && !window_->TileBoard().ActiveDetailTile()) && waited.elapsed() < 30000)
    QTest::qWait(20);
  EXPECT_EQ(question_, QStringLiteral("Beim letzten Scan wurden %1 Seiten nicht gespeichert. Jetzt speichern?").arg(stored));
  ASSERT_TRUE(named) << "no file-name dialog for the pages";
  EXPECT_EQ(PdfPages(output_ + "/Wiederhergestellt.pdf"), stored);
  EXPECT_TRUE(FindUnsavedJobs(JobFoldersRoot()).empty()) << "offered twice";
}

TEST_F(RecoveryInXvfb, NoDropsThePagesAndAsksNoMore) {
  ASSERT_GE(KillAScan(), 3) << "the scan ended before it could be killed";

  StartWindow(QStringLiteral("Nein"));
  QElapsedTimer waited;
  waited.start();
  while (question_.isEmpty() && waited.elapsed() < 10000) QTest::qWait(20);
  EXPECT_TRUE(question_.startsWith(QStringLiteral("Beim letzten Scan wurden")));
  EXPECT_TRUE(QDir(JobFoldersRoot()).isEmpty());
  EXPECT_FALSE(dialog_->isVisible());
}

}  // namespace
}  // namespace quorvane
