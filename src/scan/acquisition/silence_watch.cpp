/*
 * Runs a deadline timer on its own thread: Arm and Heard set the deadline to now plus the limit,
 * and Watch sleeps until it or until woken. If the watch is still armed when the deadline passes,
 * it fires once. Fired then stays true and later Arm calls are ignored. The destructor sets
 * ending_, wakes the thread and joins it.
 */
#include "scan/acquisition/silence_watch.h"

#include <utility>

namespace quorvane {

TSilenceWatch::TSilenceWatch(std::chrono::milliseconds limit, std::function<void()> onSilence)
    : limit_(limit), onSilence_(std::move(onSilence)), thread_([this] { Watch(); }) {}

TSilenceWatch::~TSilenceWatch() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TSilenceWatch::Arm() {
  {
    const std::lock_guard lock(mutex_);
    if (fired_) return;
    deadline_ = std::chrono::steady_clock::now() + limit_;
    armed_ = true;
  }
  changed_.notify_all();
}

void TSilenceWatch::Disarm() {
  const std::lock_guard lock(mutex_);
  armed_ = false;
}

bool TSilenceWatch::Fired() const {
  const std::lock_guard lock(mutex_);
  return fired_;
}

void TSilenceWatch::Watch() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    if (!armed_) {
      changed_.wait(lock);
      continue;
    }
    // A wake-up from Arm, the destructor or a spurious one goes round the loop again to read the
    // new state.
    if (changed_.wait_until(lock, deadline_) == std::cv_status::no_timeout) continue;
    if (!armed_ || ending_ || std::chrono::steady_clock::now() < deadline_) continue;
    armed_ = false;
    fired_ = true;
    // The callback runs without the mutex, so it may call Fired or Disarm without deadlocking.
    lock.unlock();
    onSilence_();
    lock.lock();
  }
}

}  // namespace quorvane
