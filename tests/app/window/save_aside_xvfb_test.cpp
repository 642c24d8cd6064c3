// A save of a few hundred pages runs beside the window: a key sent through the
// X server while the save is under way is handled before the save is over, and
// Esc (the save's "Abbrechen") stops it, writing nothing and keeping every page
// for the next start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "profiles/new_profile.h"
#include "profiles/profile_store.h"
#include "profiles/widgets/tile_board.h"
#include "profiles/widgets/tile_item.h"
#include "scan/store/job_folders.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/scan_view.h"
#include "shell/client_routines.h"
#include "widget_test_environment.h"
#include "window_test_tools.h"

namespace quorvane {
namespace {

using testing::SaveScreenshot;
using testing::WaitFor;
using TClock = std::chrono::steady_clock;

constexpr int kPages = 200;
const QString kTitle = QStringLiteral("Beiseite");

// Image files of a letter's size with lines of text, one written and copied.
QStringList WritePages(const QString& folder) {
  QDir().mkpath(folder);
  QImage page(1240, 1754, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  QFont font = painter.font();
  font.setPixelSize(22);
  painter.setFont(font);
  for (int y = 150; y < page.height() - 150; y += 32)
    painter.drawText(120, y, QStringLiteral("Zeile %1: Lieferung, Menge, Einzelpreis und Betrag").arg(y));
  painter.end();
  const QString first = folder + QStringLiteral("/0001.png");
  EXPECT_TRUE(page.save(first, "PNG", 100));
  QStringList paths{first};
  for (int i = 2; i <= kPages; ++i) {
    paths << folder + QStringLiteral("/%1.png").arg(i, 4, 10, QLatin1Char('0'));
    if (!QFile::exists(paths.back())) QFile::copy(first, paths.back());
  }
  return paths;
}

// Sends keys through the X server from a thread of its own, so that the
// test's own waiting lets no event through that the window would not.
class TXKeySender {
 public:
  ~TXKeySender() {
    if (thread_.joinable()) thread_.join();
  }
  void Send(const std::string& key) {
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([key] { std::system(("xdotool key " + key).c_str()); });
  }

 private:
  std::thread thread_;
};

// Notes the first Shift the window gets and whether its save was still running then.
class TShiftWatch : public QObject {
 public:
  explicit TShiftWatch(TMainWindow& window) : window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) {
      seen = true;
      at = TClock::now();
      whileSaving = window_.ScanInProgress() && window_.ScanView().ProgressBar()->isVisible();
    }
    return QObject::eventFilter(watched, event);
  }
  bool seen = false;
  bool whileSaving = false;
  TClock::time_point at;

 private:
  TMainWindow& window_;
};

// The pages the test kept go with it, whatever it found: later tests expect no job left behind.
struct TKeptJobsRemoved {
  ~TKeptJobsRemoved() {
    for (const TUnsavedJob& job : FindUnsavedJobs(JobFoldersRoot())) QDir(job.Folder).removeRecursively();
  }
};

TEST(SaveBesideTheWindow, AKeyIsHandledDuringTheSaveAndEscapeStopsItKeepingThePages) {
  const QString root = testing::WidgetTestRoot() + QStringLiteral("/Beiseite");
  const QString output = root + QStringLiteral("/Ziel");
  ASSERT_TRUE(QDir().mkpath(output));
  const QStringList paths = WritePages(root + QStringLiteral("/Bilder"));
  QFile::remove(DataFolder() + QStringLiteral("/Vantel.dat"));
  TProfileStore dm;
  dm.LoadProfiles();
  InsertNewProfile(dm.MemData);
  dm.MemData.SetValue(pfVantelTitel, kTitle);
  dm.MemData.SetValue(pfFolder, output);
  dm.MemData.Post();
  const TKeptJobsRemoved removeKeptJobs;

  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TTileItem* tile = testing::TileTitled(window, kTitle);
  ASSERT_NE(tile, nullptr);

  bool named = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (named || !dialog.isVisible() || QApplication::activeWindow() != &dialog) return;
    named = true;
    dialog.FileNameTextEdit()->setText(QStringLiteral("Beiseite"));
    QTest::keyClick(dialog.FileNameTextEdit(), Qt::Key_Return);
  });
  answer.start(50);

  TShiftWatch shift(window);
  qApp->installEventFilter(&shift);
  TXKeySender keys;
  bool saving = false;
  bool escapeSent = false;
  TClock::time_point shiftSent;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QProgressBar* bar = window.ScanView().ProgressBar();
    if (!saving && named && bar->isVisible() && bar->value() >= 2) {
      saving = true;
      SaveScreenshot(window, QStringLiteral("save-progress-cancel"));
      shiftSent = TClock::now();
      keys.Send("shift");
    }
    if (shift.seen && !escapeSent) {
      escapeSent = true;
      keys.Send("Escape");
    }
  });
  watch.start(5);

  tile->OnFilesDropped(*tile, paths);
  ASSERT_TRUE(WaitFor([&] { return named && !window.ScanInProgress(); }, 300000))
      << "status: " << window.ScanView().StatusText().toStdString();
  watch.stop();
  answer.stop();
  qApp->removeEventFilter(&shift);

  ASSERT_TRUE(saving) << "no save progress seen";
  EXPECT_TRUE(shift.whileSaving) << "the key waited for the end of the save";
  if (shift.seen) {
    std::cout << "Key handled " << std::chrono::duration_cast<std::chrono::milliseconds>(shift.at - shiftSent).count()
              << " ms after xdotool started, during the save\n";
  }
  EXPECT_FALSE(window.ScanView().SaveCancelButton()->isVisible()) << "Abbrechen outlived the save";
  // Nothing written, not even in part; every page waits for the next start.
  EXPECT_TRUE(QDir(output).entryList(QDir::Files | QDir::Hidden).isEmpty())
      << QDir(output).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
  const std::vector<TUnsavedJob> jobs = FindUnsavedJobs(JobFoldersRoot());
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].PageCount, kPages);
  const QString outcome = window.TileBoard().StatusText();
  EXPECT_TRUE(outcome.contains(QStringLiteral("%1 Seiten bleiben erhalten").arg(kPages))) << outcome.toStdString();

  window.close();
  dm.SaveProfiles();
}

}  // namespace
}  // namespace quorvane
