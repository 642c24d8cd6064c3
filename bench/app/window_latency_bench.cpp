// How soon the window answers a key while it saves a few hundred pages. The
// pages are image files dropped on a tile; while the save's progress shows, a
// key goes through the X server (xdotool) every 150 ms, and each key's wait
// runs from just before xdotool starts (its own start is part of it) until the
// window sees the key. The same keys sent to the idle window give xdotool's
// share. Then the page review over the same pages on disk: its opening until
// the first thumbnail shows, beside a strip that makes every thumbnail at once.
// Last, a crashed job's pages taken up at the next start: keys go from the
// "Ja" to the question until the file-name dialog shows.
// Needs an X server with a window manager:
//   xvfb-run -a tests/app/window/with_openbox.sh build/bench/app/bench_window_latency
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QListView>
#include <QFont>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "profiles/new_profile.h"
#include "profiles/profile_store.h"
#include "profiles/widgets/tile_board.h"
#include "scan/job/profile_job_settings.h"
#include "scan/pages/page_list.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/page_review_dlg.h"
#include "scan/widgets/page_thumbnail.h"
#include "scan/widgets/scan_view.h"

namespace quorvane {
namespace {

using TClock = std::chrono::steady_clock;
constexpr int kPages = 300;
const QString kTitle = QStringLiteral("Latenz");

// The moments the window saw Shift pressed, once per X event.
class TKeyClock : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Shift && key->timestamp() != lastStamp_) {
        lastStamp_ = key->timestamp();
        std::lock_guard lock(mutex_);
        seen_.push_back(TClock::now());
      }
    }
    return QObject::eventFilter(watched, event);
  }
  std::vector<TClock::time_point> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::vector<TClock::time_point> seen_;
  quint64 lastStamp_ = 0;
};

// Sends Shift every 150 ms until stopped, noting when each send began.
class TKeySender {
 public:
  void Start() {
    thread_ = std::thread([this] {
      while (!stop_) {
        sent_.push_back(TClock::now());
        if (std::system("xdotool key shift") != 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
      }
    });
  }
  // No key after the one in hand.
  void Finish() { stop_ = true; }
  std::vector<TClock::time_point> Stop() {
    Finish();
    if (thread_.joinable()) thread_.join();
    return sent_;
  }

 private:
  std::thread thread_;
  std::atomic<bool> stop_ = false;
  std::vector<TClock::time_point> sent_;
};

void RunEvents(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
}

// The waits of the keys sent, in milliseconds (keys the window never saw are left out).
std::vector<double> Waits(const std::vector<TClock::time_point>& sent, const std::vector<TClock::time_point>& seen) {
  std::vector<double> waits;
  for (std::size_t i = 0; i < sent.size() && i < seen.size(); ++i)
    waits.push_back(std::chrono::duration<double, std::milli>(seen[i] - sent[i]).count());
  std::sort(waits.begin(), waits.end());
  return waits;
}

void ReportWaits(benchmark::State& state, const std::vector<double>& waits, const char* prefix) {
  if (waits.empty()) return;
  const std::string name(prefix);
  state.counters[name + "keys"] = static_cast<double>(waits.size());
  state.counters[name + "median_ms"] = waits[waits.size() / 2];
  state.counters[name + "p90_ms"] = waits[waits.size() * 9 / 10];
  state.counters[name + "max_ms"] = waits.back();
}

// An A4 page at 200 dpi in colour, lines of text on it as on a letter.
QImage LetterPage() {
  QImage page(1654, 2339, QImage::Format_RGB32);
  page.setDotsPerMeterX(7874);
  page.setDotsPerMeterY(7874);
  page.fill(Qt::white);
  QPainter painter(&page);
  QFont font = painter.font();
  font.setPixelSize(28);
  painter.setFont(font);
  for (int y = 200; y < page.height() - 200; y += 40) {
    painter.setPen(QColor((y * 7) % 160, 40, (y * 3) % 160));
    painter.drawText(160, y, QStringLiteral("Rechnung %1: Lieferung, Menge, Einzelpreis und Betrag in Euro").arg(y));
  }
  painter.end();
  return page;
}

QStringList WritePages(const QString& folder) {
  const QString first = folder + QStringLiteral("/0001.png");
  LetterPage().save(first, "PNG", 100);
  QStringList paths{first};
  for (int i = 2; i <= kPages; ++i) {
    paths << folder + QStringLiteral("/%1.png").arg(i, 4, 10, QLatin1Char('0'));
    QFile::copy(first, paths.back());
  }
  return paths;
}

// The profile the benchmark's jobs run with, saving into `output`.
void InsertBenchProfile(TProfileStore& profiles, const QString& output,
                        const std::vector<std::pair<TProfileField, QVariant>>& fields = {}) {
  profiles.LoadProfiles();
  InsertNewProfile(profiles.MemData);
  profiles.MemData.SetValue(pfVantelTitel, kTitle);
  profiles.MemData.SetValue(pfFolder, output);
  for (const auto& [field, value] : fields) profiles.MemData.SetValue(field, value);
  profiles.MemData.Post();
}

void BM_KeyWaitDuringSave(benchmark::State& state) {
  QTemporaryDir root;
  const QString output = root.filePath(QStringLiteral("Ziel"));
  const QString images = root.filePath(QStringLiteral("Bilder"));
  QDir().mkpath(output);
  QDir().mkpath(images);
  const QStringList paths = WritePages(images);

  TProfileStore profiles;
  InsertBenchProfile(profiles, output);
  TMainWindow window(profiles);
  if (!window.Initialize()) {
    state.SkipWithError("the window cannot start");
    return;
  }
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  RunEvents(1000);
  TTileItem* tile = nullptr;
  for (TTileItem* candidate : window.TileBoard().findChildren<TTileItem*>())
    if (candidate->text() == kTitle) tile = candidate;
  if (!tile) {
    state.SkipWithError("no tile");
    return;
  }
  TKeyClock clock;
  qApp->installEventFilter(&clock);

  // xdotool's share: the same keys to the idle window.
  TKeySender idle;
  idle.Start();
  RunEvents(1500);
  const std::vector<double> idleWaits = Waits(idle.Stop(), clock.Seen());
  RunEvents(300);

  std::vector<double> waits;
  double saveSeconds = 0;
  int run = 0;
  for (auto _ : state) {
    const std::size_t seenBefore = clock.Seen().size();
    const QString name = QStringLiteral("Latenz%1").arg(++run);
    bool named = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (named || !dialog.isVisible()) return;
      named = true;
      dialog.FileNameTextEdit()->setText(name);
      dialog.accept();
    });
    answer.start(50);
    TKeySender sender;
    TClock::time_point saveStart;
    TClock::time_point saveEnd;
    bool sending = false;
    bool saved = false;
    // Keys go only while the save's progress shows: the steps after it are not timed here.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const bool progress = window.ScanView().ProgressBar()->isVisible();
      if (!sending && named && progress) {
        sending = true;
        saveStart = TClock::now();
        sender.Start();
      } else if (sending && !saved && !progress) {
        saved = true;
        saveEnd = TClock::now();
        sender.Finish();
      }
    });
    watch.start(5);
    tile->OnFilesDropped(*tile, paths);
    QElapsedTimer waited;
    waited.start();
    while (!(named && !window.ScanInProgress()) && waited.elapsed() < 600000) RunEvents(20);
    if (!saved) saveEnd = TClock::now();
    saveSeconds += std::chrono::duration<double>(saveEnd - saveStart).count();
    const std::vector<TClock::time_point> sent = sender.Stop();
    watch.stop();
    answer.stop();
    RunEvents(500);
    const std::vector<TClock::time_point> all = clock.Seen();
    const std::vector<double> keyed =
        Waits(sent, std::vector<TClock::time_point>(all.begin() + static_cast<std::ptrdiff_t>(seenBefore), all.end()));
    waits.insert(waits.end(), keyed.begin(), keyed.end());
    if (!QFile::exists(output + u'/' + name + QStringLiteral(".pdf"))) state.SkipWithError("no document was saved");
    state.SetIterationTime(std::chrono::duration<double>(saveEnd - saveStart).count());
  }
  std::sort(waits.begin(), waits.end());
  state.counters["pages"] = kPages;
  state.counters["save_s"] = saveSeconds / static_cast<double>(std::max(run, 1));
  ReportWaits(state, waits, "save_");
  ReportWaits(state, idleWaits, "idle_");
  qApp->removeEventFilter(&clock);
  window.close();
}

// The pages of a job on disk, as the review finds them after a scan.
class TPagesOnDisk {
 public:
  explicit TPagesOnDisk(int count = kPages, const QString& root = {}, const TJobInfo& info = {})
      : store_(root.isEmpty() ? root_.path() : root, info) {
    pages.AttachStore(&store_);
    const QImage rgb = LetterPage().convertToFormat(QImage::Format_RGB888);
    TPage page;
    page.Bitmap = TPageBitmap(rgb.width(), rgb.height(), pf24RGB);
    for (int y = 0; y < rgb.height(); ++y) {
      // The page's rows are blue, green, red.
      const uchar* from = rgb.constScanLine(y);
      std::uint8_t* to = page.Bitmap.Row(y);
      for (int x = 0; x < rgb.width(); ++x) {
        to[3 * x] = from[3 * x + 2];
        to[3 * x + 1] = from[3 * x + 1];
        to[3 * x + 2] = from[3 * x];
      }
    }
    for (int i = 0; i < count; ++i) pages.AddPage(page);
    store_.Flush();
  }
  ~TPagesOnDisk() {
    pages.AttachStore(nullptr);
    pages.Clear();
    if (!leave_) store_.RemoveFolder();
  }
  // The folder stays as a crash leaves it.
  void Leave() { leave_ = true; }
  TPageList pages;

 private:
  QTemporaryDir root_;
  TPageStore store_;
  bool leave_ = false;
};

// Arg 0: every page's thumbnail made at once, as a strip did before it made them on demand;
// 1: the review, until its first thumbnail is painted.
void BM_ReviewOpens(benchmark::State& state) {
  TPagesOnDisk disk;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      for (const std::shared_ptr<TStoredPage>& page : disk.pages.StoredPages())
        benchmark::DoNotOptimize(PageThumbnail(*page->Pixels(), 90));
      continue;
    }
    TPageReviewDlg review(disk.pages);
    bool shown = false;
    QObject::connect(review.Strip()->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& first, const QModelIndex&) { shown = shown || first.row() == 0; });
    review.show();
    while (!shown) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    state.PauseTiming();
    review.close();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["pages"] = kPages;
}

// A crashed job of 108 pages taken up by the window, blank pages and barcodes
// looked for as the profile says: "Ja" to the question, then keys until the
// file-name dialog shows, which ends the take-up.
void BM_KeyWaitDuringRecovery(benchmark::State& state) {
  constexpr int kCrashedPages = 108;
  QTemporaryDir root;
  const QString output = root.filePath(QStringLiteral("Ziel"));
  QDir().mkpath(output);
  TProfileStore profiles;
  InsertBenchProfile(profiles, output, {{pfRemoveBlankPage, true}, {pfAutoFileNameVar, QStringLiteral("{BarCode}")}});
  profiles.SaveProfiles();
  TJobInfo info;
  info.ProfileId = profiles.MemData.Value(pfID).toInt();
  info.Title = kTitle;
  info.Started = QDateTime::currentDateTime();
  info.Settings = JobSettingsText(ProfileJobSettings(profiles));

  std::vector<double> waits;
  double takeUpSeconds = 0;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      TPagesOnDisk crashed(kCrashedPages, JobFoldersRoot(), info);
      crashed.Leave();
    }
    TMainWindow window(profiles);
    if (!window.Initialize()) {
      state.SkipWithError("the window cannot start");
      return;
    }
    TFileNameDlg dialog(&window);
    window.SetFileNameDlg(&dialog);
    TKeyClock clock;
    qApp->installEventFilter(&clock);
    TKeySender sender;
    TClock::time_point start;
    TClock::time_point shown;
    bool answered = false;
    bool named = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (!answered) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        answered = true;
        start = TClock::now();
        sender.Start();
        box->button(QMessageBox::Yes)->click();
      } else if (!named && dialog.isVisible()) {
        named = true;
        shown = TClock::now();
        sender.Finish();
        dialog.FileNameTextEdit()->setText(QStringLiteral("Gerettet%1").arg(++run));
        dialog.accept();
      }
    });
    answer.start(5);
    window.show();
    state.ResumeTiming();
    QElapsedTimer waited;
    waited.start();
    while (!named && waited.elapsed() < 600000) RunEvents(20);
    state.PauseTiming();
    const std::vector<double> keyed = Waits(sender.Stop(), clock.Seen());
    waits.insert(waits.end(), keyed.begin(), keyed.end());
    takeUpSeconds += std::chrono::duration<double>(shown - start).count();
    while (window.ScanInProgress() && waited.elapsed() < 600000) RunEvents(20);
    answer.stop();
    qApp->removeEventFilter(&clock);
    window.close();
    if (!named) state.SkipWithError("the file-name dialog never showed");
    state.ResumeTiming();
  }
  std::sort(waits.begin(), waits.end());
  state.counters["pages"] = kCrashedPages;
  state.counters["take_up_s"] = takeUpSeconds / static_cast<double>(std::max(run, 1));
  ReportWaits(state, waits, "recover_");
}

BENCHMARK(BM_ReviewOpens)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_KeyWaitDuringSave)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK(BM_KeyWaitDuringRecovery)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quorvane

int main(int argc, char** argv) {
  // Data, settings and scanners of its own: no SANE backend to wait for.
  const QTemporaryDir home;
  for (const char* variable :
       {"QUORVANE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "SANE_CONFIG_DIR"})
    qputenv(variable, home.filePath(QString::fromLatin1(variable)).toLocal8Bit());
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvane"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
