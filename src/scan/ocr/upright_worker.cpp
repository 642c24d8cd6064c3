#include "scan/ocr/upright_worker.h"

#include <chrono>
#include <exception>
#include <utility>

namespace quorvane {

namespace {

// Pixels held for queued pages: more wait for their page file to be read back.
constexpr std::size_t kPagesHeldInMemory = 2;

}  // namespace

TUprightWorker::TUprightWorker(TUprightOptions options, TOrientationDetectorFactory makeDetector)
    : options_(options), makeDetector_(std::move(makeDetector)) {}

TUprightWorker::~TUprightWorker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TUprightWorker::Add(std::shared_ptr<TStoredPage> page, int number) {
  {
    const std::lock_guard lock(mutex_);
    TQueued queued{std::move(page), number, nullptr};
    if (queue_.size() < kPagesHeldInMemory) queued.pixels = queued.page->PixelsInMemory();
    queue_.push_back(std::move(queued));
    ++outstanding_;
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  }
  changed_.notify_all();
}

std::vector<TUprightWorker::TDone> TUprightWorker::TakeDone() {
  const std::lock_guard lock(mutex_);
  outstanding_ -= static_cast<int>(done_.size());
  return std::exchange(done_, {});
}

int TUprightWorker::Outstanding() const {
  const std::lock_guard lock(mutex_);
  return outstanding_;
}

void TUprightWorker::WaitForDone(int milliseconds) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !done_.empty(); });
}

void TUprightWorker::Loop() {
  // Without turning, the recognition module is not even opened.
  const std::unique_ptr<TOrientationDetector> detector = options_.AutoRotate ? makeDetector_() : nullptr;
  bool loadErrorTold = false;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const TQueued queued = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    TDone done = Work(queued, detector.get());
    if (detector && !loadErrorTold && !detector->LoadError().isEmpty()) {
      done.log.prepend(detector->LoadError());
      loadErrorTold = true;
    }
    lock.lock();
    done_.push_back(std::move(done));
    changed_.notify_all();
  }
}

TUprightWorker::TDone TUprightWorker::Work(const TQueued& queued, TOrientationDetector* detector) {
  TDone done{queued.page, std::nullopt, {}};
  try {
    const std::shared_ptr<const TPageBitmap> pixels = queued.pixels ? queued.pixels : queued.page->Pixels();
    TPage page{*pixels, queued.page->Params};
    const TUprightResult result = MakeUpright(page, options_, detector);
    done.log = UprightLogLines(queued.number, result);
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
