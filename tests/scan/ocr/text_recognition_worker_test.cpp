// The worker beside acquisition, with a stand-in recogniser: order, waiting,
// dropped pages, errors as values and no thread left behind.
#include "scan/ocr/text_recognition_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace quorvane {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<TStoredPage> PageOfWidth(int width, int dpi = 300) {
  TPage page;
  page.Bitmap = TPageBitmap(width, 10, pf1Bit);
  page.Params.DpiX = page.Params.DpiY = dpi;
  return std::make_shared<TStoredPage>(std::move(page));
}

int ThreadsOfThisProcess() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Shared with the stand-in, which lives on the worker's thread.
struct TStandInLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> widths;  // pages begun, in order
  std::thread::id thread;
  bool gateOpen = true;
  bool sawCancel = false;

  void Open() {
    std::lock_guard lock(mutex);
    gateOpen = true;
    changed.notify_all();
  }
  void WaitForBegun(std::size_t pages) {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return widths.size() >= pages; }));
  }
};

// Answers one word "W<width>@<dpi>"; a page 13 wide fails. While the gate is
// closed it holds the page until the gate opens or the work is cancelled.
class TStandIn : public TTextRecogniser {
 public:
  explicit TStandIn(TStandInLog& log) : log_(log) {}
  TRecognition Recognise(const TPageView& page, int dpi, const TRecognitionCancelled& cancelled) override {
    std::unique_lock lock(log_.mutex);
    log_.thread = std::this_thread::get_id();
    log_.widths.push_back(page.width);
    log_.changed.notify_all();
    while (!log_.gateOpen) {
      if (cancelled()) {
        log_.sawCancel = true;
        return {};
      }
      log_.changed.wait_for(lock, 5ms);
    }
    if (page.width == 13) return {{}, QStringLiteral("Seite unlesbar")};
    return {{{"W" + std::to_string(page.width) + "@" + std::to_string(dpi), 0, 0, 1, 1}}, {}};
  }

 private:
  TStandInLog& log_;
};

class RecognitionWorker : public ::testing::Test {
 protected:
  TTextRecognitionWorker::TRecogniserFactory Factory() {
    return [this] { return std::make_unique<TStandIn>(log_); };
  }
  static std::string Word(const std::optional<TRecognition>& result) {
    return result && !result->Words.empty() ? result->Words[0].Text : std::string();
  }

  TStandInLog log_;
};

TEST_F(RecognitionWorker, RecognisesPagesInTheirOrderOnItsThreadAndTheSaveWaitsForTheRest) {
  TTextRecognitionWorker worker(Factory());
  const std::vector pages = {PageOfWidth(10), PageOfWidth(11, 200), PageOfWidth(12)};
  log_.gateOpen = false;
  for (const auto& page : pages) worker.Add(page);
  log_.WaitForBegun(1);
  std::vector<int> counts;
  int idles = 0;
  worker.WaitFor(
      pages, [&](int left) { counts.push_back(left); },
      [&] {
        if (++idles == 2) log_.Open();
      });
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.front(), 3);
  EXPECT_EQ(counts.back(), 0);
  EXPECT_TRUE(std::is_sorted(counts.rbegin(), counts.rend()));
  EXPECT_EQ(log_.widths, (std::vector<int>{10, 11, 12}));
  EXPECT_NE(log_.thread, std::this_thread::get_id());
  EXPECT_EQ(Word(worker.Result(pages[0])), "W10@300");
  EXPECT_EQ(Word(worker.Result(pages[1])), "W11@200");
  EXPECT_EQ(Word(worker.Result(pages[2])), "W12@300");
  // Pages never handed over have no result, and waiting for them ends at once.
  const auto other = PageOfWidth(20);
  EXPECT_FALSE(worker.Result(other));
  counts.clear();
  worker.WaitFor({other}, [&](int left) { counts.push_back(left); });
  EXPECT_EQ(counts, std::vector<int>{0});
}

TEST_F(RecognitionWorker, RemovedPagesDropTheirWorkAndTheirWords) {
  TTextRecognitionWorker worker(Factory());
  const std::vector pages = {PageOfWidth(10), PageOfWidth(11), PageOfWidth(12), PageOfWidth(14)};
  worker.Add(pages[0]);
  worker.WaitFor({pages[0]}, {});
  log_.gateOpen = false;
  for (std::size_t i = 1; i < pages.size(); ++i) worker.Add(pages[i]);
  log_.WaitForBegun(2);                 // page 11 is being recognised
  worker.Drop(pages[2]);                // queued: never recognised
  worker.Retain({pages[0], pages[3]});  // page 11 in flight: its result goes
  log_.Open();
  worker.WaitFor({pages[0], pages[3]}, {});
  EXPECT_EQ(log_.widths, (std::vector<int>{10, 11, 14}));
  EXPECT_EQ(Word(worker.Result(pages[0])), "W10@300");
  EXPECT_FALSE(worker.Result(pages[1]));
  EXPECT_FALSE(worker.Result(pages[2]));
  EXPECT_EQ(Word(worker.Result(pages[3])), "W14@300");
  worker.Drop(pages[0]);
  EXPECT_FALSE(worker.Result(pages[0]));
}

// Image files have no feeder to wait for: two pages are recognised at once,
// and a page dropped while in flight on either thread loses its words.
TEST_F(RecognitionWorker, TwoThreadsRecogniseTwoPagesAtOnceAndDropsStillHold) {
  TTextRecognitionWorker worker(Factory(), 2);
  const std::vector pages = {PageOfWidth(10), PageOfWidth(11), PageOfWidth(12), PageOfWidth(14)};
  log_.gateOpen = false;
  for (const auto& page : pages) worker.Add(page);
  log_.WaitForBegun(2);  // pages 10 and 11 both held by the closed gate
  worker.Retain({pages[0], pages[2], pages[3]});
  log_.Open();
  worker.WaitFor({pages[0], pages[2], pages[3]}, {});
  EXPECT_EQ(Word(worker.Result(pages[0])), "W10@300");
  EXPECT_FALSE(worker.Result(pages[1]));
  EXPECT_EQ(Word(worker.Result(pages[2])), "W12@300");
  EXPECT_EQ(Word(worker.Result(pages[3])), "W14@300");
}

TEST_F(RecognitionWorker, FailuresAreValuesOfTheirPageOnly) {
  TTextRecognitionWorker worker(Factory());
  TPageFileHeader header;
  header.Width = 30;
  header.Height = 10;
  const auto unreadable = std::make_shared<TStoredPage>("/nonexistent/page.qvp", header);
  const std::vector pages = {PageOfWidth(13), unreadable, PageOfWidth(15)};
  for (const auto& page : pages) worker.Add(page);
  worker.WaitFor(pages, {});
  ASSERT_TRUE(worker.Result(pages[0]));
  EXPECT_EQ(worker.Result(pages[0])->Error, QStringLiteral("Seite unlesbar"));
  ASSERT_TRUE(worker.Result(unreadable));
  EXPECT_FALSE(worker.Result(unreadable)->Ok());
  EXPECT_EQ(Word(worker.Result(pages[2])), "W15@300");
}

TEST_F(RecognitionWorker, ACancelStopsTheWaitAndTheRunningPage) {
  TTextRecognitionWorker worker(Factory());
  const std::vector pages = {PageOfWidth(10), PageOfWidth(11)};
  log_.gateOpen = false;
  for (const auto& page : pages) worker.Add(page);
  log_.WaitForBegun(1);
  // The window's cancel arrives while the save waits.
  worker.WaitFor(pages, {}, [&] { worker.Cancel(); });
  std::unique_lock lock(log_.mutex);
  EXPECT_TRUE(log_.changed.wait_for(lock, 10s, [&] { return log_.sawCancel; }));
  EXPECT_EQ(log_.widths, std::vector<int>{10});
  lock.unlock();
  EXPECT_FALSE(worker.Result(pages[0]));
}

TEST_F(RecognitionWorker, DestroyedWhileRecognisingItLeavesNoThreadBehind) {
  const int before = ThreadsOfThisProcess();
  {
    TTextRecognitionWorker worker(Factory());
    log_.gateOpen = false;
    worker.Add(PageOfWidth(10));
    worker.Add(PageOfWidth(11));
    log_.WaitForBegun(1);
    EXPECT_EQ(ThreadsOfThisProcess(), before + 1);
  }
  EXPECT_EQ(ThreadsOfThisProcess(), before);
  EXPECT_TRUE(log_.sawCancel);
  EXPECT_EQ(log_.widths, std::vector<int>{10});
  // A job without recognition starts no thread at all.
  {
    TTextRecognitionWorker idle(Factory());
    EXPECT_EQ(ThreadsOfThisProcess(), before);
  }
}

}  // namespace
}  // namespace quorvane
