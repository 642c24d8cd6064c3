#pragma once

#include <QStringList>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "scan/ocr/upright_page.h"
#include "scan/store/stored_page.h"

namespace quorvane {

// Makes a job's pages upright and straight as they are handed over, on a
// thread of its own, so that the feeder never waits for orientation and skew.
// The job takes the finished pages back on its own thread and puts them in
// place. Destruction drops what is queued and waits for the page in hand.
class TUprightWorker {
 public:
  TUprightWorker(TUprightOptions options, TOrientationDetectorFactory makeDetector);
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
  // Returns when a page is finished or `milliseconds` have passed.
  void WaitForDone(int milliseconds);

 private:
  struct TQueued {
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
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TQueued> queue_;
  std::vector<TDone> done_;
  int outstanding_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quorvane
