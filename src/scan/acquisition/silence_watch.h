#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quorvane {

// Watches a scanner that is expected to send: when nothing has come for the
// limit while armed, `onSilence` runs once, on the watch's own thread (SANE
// lets sane_cancel be called so, and a blocked start or read then returns).
class TSilenceWatch {
 public:
  TSilenceWatch(std::chrono::milliseconds limit, std::function<void()> onSilence);
  ~TSilenceWatch();
  TSilenceWatch(const TSilenceWatch&) = delete;
  TSilenceWatch& operator=(const TSilenceWatch&) = delete;

  // The scanner is to send from now on: the limit starts anew.
  void Arm();
  // Something came: the limit starts anew while armed.
  void Heard() { Arm(); }
  // Nothing is expected (between pages, while one is handed on).
  void Disarm();
  // True once the limit passed while armed.
  bool Fired() const;

 private:
  void Watch();

  const std::chrono::milliseconds limit_;
  const std::function<void()> onSilence_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::steady_clock::time_point deadline_;
  bool armed_ = false;
  bool fired_ = false;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace quorvane
