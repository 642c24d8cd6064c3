#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "scan/ocr/text_recogniser.h"
#include "scan/store/stored_page.h"

namespace quorvane {

// Recognises the pages of a job as they are handed over, on threads of its
// own, so that most of the work is done while the scanner still feeds and the
// user names the document; the save then waits only for what is left. Beside
// a scanner one thread is enough (the feeder is slower); image files keep
// every core busy. Pages dropped or a cancel drop their work; destruction
// stops the threads and waits for them.
class TTextRecognitionWorker {
 public:
  // Makes a recogniser on each of the worker's threads, at its first page.
  using TRecogniserFactory = std::function<std::unique_ptr<TTextRecogniser>()>;

  explicit TTextRecognitionWorker(TRecogniserFactory factory, int threads = 1);
  ~TTextRecognitionWorker();
  TTextRecognitionWorker(const TTextRecognitionWorker&) = delete;
  TTextRecognitionWorker& operator=(const TTextRecognitionWorker&) = delete;

  // Queues a page; its pixels are read on the worker's thread.
  void Add(std::shared_ptr<TStoredPage> page);
  // The page left the job: its work and its words go.
  void Drop(const std::shared_ptr<TStoredPage>& page);
  // Every page not in `pages` left the job.
  void Retain(const std::vector<std::shared_ptr<TStoredPage>>& pages);
  // Drops every page, also the one being recognised.
  void Cancel();

  // Waits until every page of `pages` that was handed over is recognised.
  // `remaining` hears the number of those pages still to do whenever it
  // changes, starting with the first count; `idle` is called about ten times
  // a second meanwhile (to let the window's events run, which may Cancel).
  void WaitFor(const std::vector<std::shared_ptr<TStoredPage>>& pages, const std::function<void(int)>& remaining,
               const std::function<void()>& idle = {});
  // The page was handed over and not dropped (queued, being recognised or done).
  bool Knows(const std::shared_ptr<TStoredPage>& page) const;
  // The outcome for a page: none when it was not handed over, was dropped or is not done.
  std::optional<TRecognition> Result(const std::shared_ptr<TStoredPage>& page) const;

 private:
  void Loop();
  int Remaining(const std::vector<std::shared_ptr<TStoredPage>>& pages) const;  // with mutex_ held

  TRecogniserFactory factory_;
  const int threadCount_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<TStoredPage>> queue_;
  std::map<std::shared_ptr<TStoredPage>, bool> working_;  // being recognised: dropped meanwhile?
  std::map<std::shared_ptr<TStoredPage>, TRecognition> results_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quorvane
