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

TTextRecognitionWorker::TTextRecognitionWorker(TRecogniserFactory factory) : factory_(std::move(factory)) {}

TTextRecognitionWorker::~TTextRecognitionWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
    currentDropped_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TTextRecognitionWorker::Add(std::shared_ptr<TStoredPage> page) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(page));
    // The thread starts with the first page: a job without recognition has none.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  }
  changed_.notify_all();
}

void TTextRecognitionWorker::Drop(const std::shared_ptr<TStoredPage>& page) {
  {
    std::lock_guard lock(mutex_);
    std::erase(queue_, page);
    results_.erase(page);
    if (current_ == page) currentDropped_ = true;
  }
  changed_.notify_all();
}

void TTextRecognitionWorker::Retain(const std::vector<std::shared_ptr<TStoredPage>>& pages) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [&](const auto& page) { return !Listed(pages, page); });
    std::erase_if(results_, [&](const auto& entry) { return !Listed(pages, entry.first); });
    if (current_ && !Listed(pages, current_)) currentDropped_ = true;
  }
  changed_.notify_all();
}

void TTextRecognitionWorker::Cancel() { Retain({}); }

int TTextRecognitionWorker::Remaining(const std::vector<std::shared_ptr<TStoredPage>>& pages) const {
  int remaining = 0;
  for (const auto& page : pages) {
    const bool queued = std::find(queue_.begin(), queue_.end(), page) != queue_.end();
    if (queued || (current_ == page && !currentDropped_)) ++remaining;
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
      if (left > 0 && left == reported) {
        changed_.wait_for(lock, kIdleInterval);
        left = Remaining(pages);
      }
    }
    if (left != reported && remaining) remaining(left);
    reported = left;
    if (left == 0) return;
    if (idle) idle();
  }
}

bool TTextRecognitionWorker::Knows(const std::shared_ptr<TStoredPage>& page) const {
  std::lock_guard lock(mutex_);
  return Remaining({page}) > 0 || results_.contains(page);
}

std::optional<TRecognition> TTextRecognitionWorker::Result(const std::shared_ptr<TStoredPage>& page) const {
  std::lock_guard lock(mutex_);
  const auto found = results_.find(page);
  if (found == results_.end()) return std::nullopt;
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
      current_ = page;
      currentDropped_ = false;
    }
    TRecognition result;
    try {
      if (!recogniser) recogniser = factory_();
      const std::shared_ptr<const TPageBitmap> pixels = page->Pixels();
      const TRecognitionCancelled cancelled = [this] {
        std::lock_guard lock(mutex_);
        return currentDropped_;
      };
      result = recogniser->Recognise(pixels->View(), page->Params.DpiX, cancelled);
    } catch (const std::exception& error) {
      result.Error = QString::fromLocal8Bit(error.what());
    }
    {
      std::lock_guard lock(mutex_);
      if (!currentDropped_) results_[page] = std::move(result);
      current_.reset();
    }
    changed_.notify_all();
  }
}

}  // namespace quorvane
