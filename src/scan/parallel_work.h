#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace quorvane {

// Does the work for every index below count once, on up to `threads` threads
// (the calling one among them), each taking the next index as it gets free.
// Each thread calls makeWork() once and then the callable it returns with its
// indices, so a thread can keep what it needs for its items (a detector, a
// decoder). Neither may throw.
template <typename MakeWork>
void ForEachOnThreads(std::size_t count, int threads, const MakeWork& makeWork) {
  std::atomic<std::size_t> next{0};
  const auto take = [&] {
    auto work = makeWork();
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads && static_cast<std::size_t>(t) < count; ++t) helpers.emplace_back(take);
  take();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace quorvane
