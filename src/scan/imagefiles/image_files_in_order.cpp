#include "scan/imagefiles/image_files_in_order.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvane {

namespace {

// Pages a file read ahead of its turn may hold; files are read at most one
// per thread ahead of the one handed on.
constexpr std::size_t kPagesAhead = 2;

// Thrown inside a reading thread's page callback when the reading stops.
struct TReadingStopped {};

class TOrderedReading {
 public:
  TOrderedReading(const QStringList& paths, std::optional<TColourMode> mode, int threads)
      : paths_(paths),
        mode_(mode),
        threadCount_(static_cast<std::size_t>(std::clamp(threads, 1, std::max(1, static_cast<int>(paths.size()))))),
        files_(static_cast<std::size_t>(paths.size())) {}

  ~TOrderedReading() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void Start() {
    for (std::size_t t = 0; t < threadCount_; ++t) threads_.emplace_back([this] { ReadFiles(); });
  }

  void HandOn(const TOrderedPageRead& pageRead, const TFileNotRead& fileNotRead) {
    for (std::size_t index = 0; index < files_.size(); ++index) {
      {
        const std::lock_guard lock(mutex_);
        handing_ = index;
      }
      changed_.notify_all();
      TFile& file = files_[index];
      for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !file.pages.empty() || file.done; });
        if (file.pages.empty()) break;
        TPage page = std::move(file.pages.front());
        file.pages.pop_front();
        lock.unlock();
        changed_.notify_all();
        if (!pageRead(std::move(page))) return;
      }
      if (!file.error.isEmpty()) fileNotRead(file.error);
    }
  }

 private:
  struct TFile {
    std::deque<TPage> pages;
    bool done = false;
    QString error;
  };

  void ReadFiles() {
    for (;;) {
      std::size_t index = 0;
      {
        // Files of single pages read ahead would otherwise fill memory with the whole list.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || nextFile_ <= handing_ + threadCount_; });
        if (stopping_ || nextFile_ >= files_.size()) return;
        index = nextFile_++;
      }
      TFile& file = files_[index];
      QString error;
      try {
        ReadImageFile(paths_[static_cast<qsizetype>(index)], mode_, [&](TPage&& page) {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stopping_ || file.pages.size() < kPagesAhead; });
          if (stopping_) throw TReadingStopped();
          file.pages.push_back(std::move(page));
          lock.unlock();
          changed_.notify_all();
        });
      } catch (const TReadingStopped&) {
        return;
      } catch (const std::exception& failure) {
        error = QString::fromStdString(failure.what());
      }
      {
        const std::lock_guard lock(mutex_);
        file.error = error;
        file.done = true;
      }
      changed_.notify_all();
    }
  }

  const QStringList& paths_;
  const std::optional<TColourMode> mode_;
  const std::size_t threadCount_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<TFile> files_;
  std::size_t nextFile_ = 0;
  std::size_t handing_ = 0;  // the file whose pages are handed on now
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

void ReadImageFilesInOrder(const QStringList& paths, std::optional<TColourMode> mode, int threads,
                           const TOrderedPageRead& pageRead, const TFileNotRead& fileNotRead) {
  TOrderedReading reading(paths, mode, threads);
  reading.Start();
  // The destructor stops and joins the threads, on a return or an error alike.
  reading.HandOn(pageRead, fileNotRead);
}

}  // namespace quorvane
