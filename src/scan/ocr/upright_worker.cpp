/*
 * Runs MakeUpright on worker threads while pages keep arriving. Add queues a page and starts
 * threads until there are threadCount_ of them. Each Loop pops the front page, works on it without
 * the lock and files the result under its hand-over order. TakeDone returns results only as an
 * unbroken run from nextToTake_, so a page finished early waits for its predecessors. One mutex
 * guards the queue, the finished map and the counters, and changed_ wakes both the worker threads
 * and WaitForDone.
 */
#include "scan/ocr/upright_worker.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace quorvane {

namespace {

// Pixels held for queued pages beyond one per thread: more wait for their
// page file to be read back.
constexpr std::size_t kPagesHeldAhead = 2;

}  // namespace

TUprightWorker::TUprightWorker(TUprightOptions options, TOrientationDetectorFactory makeDetector, int threads)
    : options_(options), makeDetector_(std::move(makeDetector)), threadCount_(std::max(1, threads)) {}

TUprightWorker::~TUprightWorker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // Queued pages are dropped unworked. A thread inside Work finishes its page before it sees
    // stopping_, and join waits for that.
    queue_.clear();
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TUprightWorker::Add(std::shared_ptr<TStoredPage> page, int number) {
  {
    const std::lock_guard lock(mutex_);
    TQueued queued{nextOrder_++, std::move(page), number, nullptr};
    // Only the first kPagesHeldAhead + threadCount_ queue slots keep the in-memory pixels; with
    // two threads that is four. Later pages are read back in Work.
    if (queue_.size() < kPagesHeldAhead + static_cast<std::size_t>(threadCount_))
      queued.pixels = queued.page->PixelsInMemory();
    queue_.push_back(std::move(queued));
    ++outstanding_;
    // The lambda captures this, so the destructor must join every thread before the members go.
    if (threads_.size() < static_cast<std::size_t>(threadCount_)) threads_.emplace_back([this] { Loop(); });
  }
  changed_.notify_all();
}

std::vector<TUprightWorker::TDone> TUprightWorker::TakeDone() {
  const std::lock_guard lock(mutex_);
  std::vector<TDone> taken;
  // Walks consecutive order numbers and stops at the first gap: with {0, 1, 3} finished and
  // nextToTake_ 0, it takes 0 and 1, and 3 waits for 2.
  for (auto next = finished_.find(nextToTake_); next != finished_.end(); next = finished_.find(++nextToTake_)) {
    taken.push_back(std::move(next->second));
    finished_.erase(next);
  }
  // A page counts as outstanding until it is taken back, not merely until it is finished.
  outstanding_ -= static_cast<int>(taken.size());
  return taken;
}

int TUprightWorker::Outstanding() const {
  const std::lock_guard lock(mutex_);
  return outstanding_;
}

void TUprightWorker::WaitForDone(int milliseconds) {
  std::unique_lock lock(mutex_);
  // The predicate waits for the next page in order only, since a later finished page could not be
  // taken anyway.
  changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return finished_.contains(nextToTake_); });
}

void TUprightWorker::Loop() {
  // Without turning, the recognition module is not even opened.
  const std::unique_ptr<TOrientationDetector> detector = options_.AutoRotate ? makeDetector_() : nullptr;
  std::unique_lock lock(mutex_);
  for (;;) {
    // stopping_ is checked first, so a thread ends even if pages are queued.
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const TQueued queued = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked during the work, so Add and TakeDone are not held up and the other threads work in
    // parallel.
    lock.unlock();
    TDone done = Work(queued, detector.get());
    lock.lock();
    // Each thread's detector fails alike: the user hears it once.
    if (detector && !loadErrorTold_ && !detector->LoadError().isEmpty()) {
      done.log.prepend(detector->LoadError());
      loadErrorTold_ = true;
    }
    // Filed by order number rather than appended, because threads finish out of order.
    finished_.emplace(queued.order, std::move(done));
    changed_.notify_all();
  }
}

TUprightWorker::TDone TUprightWorker::Work(const TQueued& queued, TOrientationDetector* detector) {
  TDone done{queued.page, std::nullopt, {}};
  try {
    // Held pixels spare a read of the page file. Pixels() may throw, which the catch below turns
    // into a log line.
    const std::shared_ptr<const TPageBitmap> pixels = queued.pixels ? queued.pixels : queued.page->Pixels();
    TPage page{*pixels, queued.page->Params};
    const TUprightResult result = MakeUpright(page, options_, detector);
    done.log = UprightLogLines(queued.number, result);
    // An unchanged page leaves upright empty, so the job keeps the stored page.
    if (result.Changed()) done.upright = std::move(page);
  } catch (const std::exception& error) {
    // Too little memory for a turned copy, or an unreadable page file: the page goes on as it came.
    done.log << QStringLiteral("Seite %1 bleibt, wie sie kam: %2")
                    .arg(queued.number)
                    .arg(QString::fromLocal8Bit(error.what()));
  }
  return done;
}

}  // namespace quorvane
