/*
 * Recognises stored pages on a pool of threads in the order they are added. One mutex guards the
 * shared state: queue_ of waiting pages, working_ mapping each page in progress to its stop flag,
 * and results_ per page. Drop, Retain, Cancel and the destructor remove waiting pages and set stop
 * flags, which Recognise polls through its cancel callback, and Loop discards a stopped page's
 * result. WaitFor polls until none of the given pages is waiting or running, woken by changed_,
 * which is notified after every change.
 */
#include "scan/ocr/text_recognition_worker.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace quorvane {

namespace {

constexpr auto kIdleInterval = std::chrono::milliseconds(100);

bool Listed(const std::vector<std::shared_ptr<TStoredPage>>& pages, const std::shared_ptr<TStoredPage>& page) {
  return std::find(pages.begin(), pages.end(), page) != pages.end();
}

}  // namespace

TTextRecognitionWorker::TTextRecognitionWorker(TRecogniserFactory factory, int threads)
    : factory_(std::move(factory)), threadCount_(std::max(1, threads)) {}

TTextRecognitionWorker::~TTextRecognitionWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
    // Every page in progress is flagged so its recognition stops early; each thread then sees
    // stopping_ at its next wait and returns, and join waits for each of them.
    for (auto& entry : working_) entry.second = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TTextRecognitionWorker::Add(std::shared_ptr<TStoredPage> page) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(page));
    // The threads start with the first page: a job without recognition has none.
    while (static_cast<int>(threads_.size()) < threadCount_) threads_.emplace_back([this] { Loop(); });
  }
  changed_.notify_all();
}

void TTextRecognitionWorker::Drop(const std::shared_ptr<TStoredPage>& page) {
  {
    std::lock_guard lock(mutex_);
    std::erase(queue_, page);
    results_.erase(page);
    // A running page stays in working_: its flag is set, and Loop drops its result when the
    // recognition returns.
    if (const auto found = working_.find(page); found != working_.end()) found->second = true;
  }
  changed_.notify_all();
}

void TTextRecognitionWorker::Retain(const std::vector<std::shared_ptr<TStoredPage>>& pages) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [&](const auto& page) { return !Listed(pages, page); });
    std::erase_if(results_, [&](const auto& entry) { return !Listed(pages, entry.first); });
    for (auto& entry : working_) {
      if (!Listed(pages, entry.first)) entry.second = true;
    }
  }
  changed_.notify_all();
}

// An empty list keeps nothing, so all waiting pages and results go and every running page is
// flagged.
void TTextRecognitionWorker::Cancel() { Retain({}); }

// Callers hold mutex_. A page counts while it waits, or while it runs without a stop flag, so a
// stopped page stops counting before its thread finishes.
int TTextRecognitionWorker::Remaining(const std::vector<std::shared_ptr<TStoredPage>>& pages) const {
  int remaining = 0;
  for (const auto& page : pages) {
    const bool queued = std::find(queue_.begin(), queue_.end(), page) != queue_.end();
    const auto working = working_.find(page);
    if (queued || (working != working_.end() && !working->second)) ++remaining;
  }
  return remaining;
}

void TTextRecognitionWorker::WaitFor(const std::vector<std::shared_ptr<TStoredPage>>& pages,
                                     const std::function<void(int)>& remaining, const std::function<void()>& idle) {
  int reported = -1;
  for (;;) {
    int left = 0;
    {
      std::unique_lock lock(mutex_);
      left = Remaining(pages);
      // It waits only when nothing changed since the last report, so the first pass and every
      // change are reported at once. Each wait lasts at most 100 ms, so idle still runs regularly
      // without a notification.
      if (left > 0 && left == reported) {
        changed_.wait_for(lock, kIdleInterval);
        left = Remaining(pages);
      }
    }
    // Both callbacks run outside the lock; remaining is called only when the count changes.
    if (left != reported && remaining) remaining(left);
    reported = left;
    if (left == 0) return;
    if (idle) idle();
  }
}

bool TTextRecognitionWorker::Knows(const std::shared_ptr<TStoredPage>& page) const {
  std::lock_guard lock(mutex_);
  // A page is known while it waits, runs or has a result; Remaining runs under the lock taken
  // here.
  return Remaining({page}) > 0 || results_.contains(page);
}

std::optional<TRecognition> TTextRecognitionWorker::Result(const std::shared_ptr<TStoredPage>& page) const {
  std::lock_guard lock(mutex_);
  const auto found = results_.find(page);
  if (found == results_.end()) return std::nullopt;
  // The result is returned as a copy, so the caller keeps it after a later Drop.
  return found->second;
}

void TTextRecognitionWorker::Loop() {
  std::unique_ptr<TTextRecogniser> recogniser;
  for (;;) {
    std::shared_ptr<TStoredPage> page;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      page = queue_.front();
      queue_.pop_front();
      // The page is marked running before the lock is released, so Remaining never misses it
      // between the queue and the work.
      working_[page] = false;
    }
    TRecognition result;
    try {
      // The recogniser is made on this thread and kept for its later pages, since a recogniser is
      // used by one thread at a time; if the factory throws, it is tried again at the next page.
      if (!recogniser) recogniser = factory_();
      const std::shared_ptr<const TPageBitmap> pixels = page->Pixels();
      const TRecognitionCancelled cancelled = [this, &page] {
        std::lock_guard lock(mutex_);
        // The flag is read under the lock, since Drop, Retain or the destructor may set it from
        // another thread.
        return working_[page];
      };
      result = recogniser->Recognise(pixels->View(), page->Params.DpiX, cancelled);
    } catch (const std::exception& error) {
      // An exception becomes the page's error, and the thread goes on to the next page.
      result.Error = QString::fromLocal8Bit(error.what());
    }
    {
      std::lock_guard lock(mutex_);
      // A stopped page leaves no result, so a dropped page cannot come back into results_.
      if (!working_[page]) results_[page] = std::move(result);
      working_.erase(page);
    }
    changed_.notify_all();
  }
}

}  // namespace quorvane
