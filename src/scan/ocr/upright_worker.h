#pragma once

#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "scan/ocr/upright_page.h"
#include "scan/store/stored_page.h"

namespace quorvane {

// Makes a job's pages upright and straight as they are handed over, on
// threads of its own, so that the feeder never waits for orientation and skew.
// The job takes the finished pages back on its own thread and puts them in
// place. Destruction drops what is queued and waits for the pages in hand.
class TUprightWorker {
 public:
  TUprightWorker(TUprightOptions options, TOrientationDetectorFactory makeDetector, int threads = 1);
  ~TUprightWorker();
  TUprightWorker(const TUprightWorker&) = delete;
  TUprightWorker& operator=(const TUprightWorker&) = delete;

  // Queues page `number` (1-based, for the log).
  void Add(std::shared_ptr<TStoredPage> page, int number);

  struct TDone {
    std::shared_ptr<TStoredPage> page;  // as handed over
    std::optional<TPage> upright;       // set when the page was turned or straightened
    QStringList log;                    // what was done, or why nothing was
  };
  // The pages finished since the last call, in the order handed over.
  std::vector<TDone> TakeDone();
  // Pages handed over and not yet taken back.
  int Outstanding() const;
  // Returns when the next page in order is finished or `milliseconds` have passed.
  void WaitForDone(int milliseconds);

 private:
  struct TQueued {
    std::uint64_t order = 0;
    std::shared_ptr<TStoredPage> page;
    int number = 0;
    // The pixels while still in memory, so that they need not be read back
    // from the page file; only for the first few pages in the queue.
    std::shared_ptr<const TPageBitmap> pixels;
  };
  void Loop();
  TDone Work(const TQueued& queued, TOrientationDetector* detector);

  const TUprightOptions options_;
  const TOrientationDetectorFactory makeDetector_;
  const int threadCount_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TQueued> queue_;
  // Finished pages by the order they were handed over in; taken from the
  // front only, so that the job sees them in that order.
  std::map<std::uint64_t, TDone> finished_;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t nextToTake_ = 0;
  int outstanding_ = 0;
  bool stopping_ = false;
  bool loadErrorTold_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quorvane
