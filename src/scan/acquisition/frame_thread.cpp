#include "scan/acquisition/frame_thread.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "scan/acquisition/frame_reader.h"

namespace quorvane {
namespace {

using Clock = std::chrono::steady_clock;

// While the scanner sends nothing, the caller's hook still runs this often.
constexpr std::chrono::milliseconds kHookInterval(50);
// After a stop, how long the backend may take to end the page before the wait gives up on it.
constexpr std::chrono::milliseconds kStopGrace(2000);

// What the reader thread and the waiting thread share; the reader holds it
// too, so it outlives a wait that gave up.
struct THandover {
  std::mutex mutex;
  std::condition_variable changed;
  bool asking = false;     // the reader read something and waits for the answer
  bool keep = true;        // the answer
  bool abandoned = false;  // nobody waits any more: the frame ends at the next read
  bool done = false;
  std::optional<TPage> page;
  std::exception_ptr error;

  // The reader, after each read: the waiting thread answers, between reads as before.
  bool Ask() {
    std::unique_lock lock(mutex);
    if (abandoned) return false;
    asking = true;
    changed.notify_all();
    changed.wait(lock, [this] { return !asking || abandoned; });
    return keep && !abandoned;
  }
};

// However the wait ends without the frame (silence, an error of the hook),
// the device is cancelled and the reader goes on alone until the backend lets it go.
class TLeaveReader {
 public:
  TLeaveReader(std::thread& reader, THandover& handover, TScanDevice& device)
      : reader_(reader), handover_(handover), device_(device) {}
  ~TLeaveReader() {
    if (!reader_.joinable()) return;
    {
      const std::lock_guard lock(handover_.mutex);
      handover_.abandoned = true;
    }
    handover_.changed.notify_all();
    device_.Cancel();
    reader_.detach();
  }
  TLeaveReader(const TLeaveReader&) = delete;
  TLeaveReader& operator=(const TLeaveReader&) = delete;

 private:
  std::thread& reader_;
  THandover& handover_;
  TScanDevice& device_;
};

}  // namespace

std::optional<TPage> ReadFrameAside(const std::shared_ptr<TScanDevice>& device,
                                    const std::shared_ptr<std::vector<std::uint8_t>>& staging,
                                    const TPreparedScan& scan, std::chrono::milliseconds limit,
                                    const std::function<bool()>& keepReading) {
  auto handover = std::make_shared<THandover>();
  std::thread reader([handover, device, staging, scan] {
    std::optional<TPage> page;
    std::exception_ptr error;
    try {
      device->Start();
      page = ReadFrame(*device, scan.DpiX, scan.DpiY, *staging, scan.OneBit, [&handover] { return handover->Ask(); });
    } catch (...) {
      error = std::current_exception();
    }
    const std::lock_guard lock(handover->mutex);
    handover->page = std::move(page);
    handover->error = error;
    handover->done = true;
    handover->changed.notify_all();
  });
  const TLeaveReader leave(reader, *handover, *device);

  bool stopped = false;
  const auto ask = [&] {
    if (!stopped) stopped = !keepReading();
    return !stopped;
  };
  Clock::time_point deadline = Clock::now() + limit;
  std::unique_lock lock(handover->mutex);
  while (!handover->done) {
    if (handover->asking) {
      lock.unlock();
      const bool keep = ask();
      lock.lock();
      handover->keep = keep;
      handover->asking = false;
      handover->changed.notify_all();
      deadline = Clock::now() + limit;
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return std::nullopt;
    const bool idle =
        handover->changed.wait_until(lock, std::min(deadline, now + kHookInterval)) == std::cv_status::timeout;
    if (idle && !handover->asking && !handover->done && !stopped) {
      lock.unlock();
      // Stopped while the scanner keeps a read waiting: cancelled now, not after it.
      if (!ask()) {
        device->Cancel();
        deadline = std::min(deadline, Clock::now() + kStopGrace);
      }
      lock.lock();
    }
  }
  lock.unlock();
  reader.join();
  if (handover->error) std::rethrow_exception(handover->error);
  return std::move(handover->page);
}

}  // namespace quorvane
