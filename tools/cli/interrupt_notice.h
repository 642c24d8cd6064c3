#pragma once

namespace quorvane::cli {

// While it lives, SIGINT and SIGTERM end the tool as before, but first say on
// stderr how many pages stay in the job's folder and how to get them back
// ("quorvane-cli recover"). The count comes from SetPagesKept.
class TInterruptNotice {
 public:
  TInterruptNotice();
  ~TInterruptNotice();
  TInterruptNotice(const TInterruptNotice&) = delete;
  TInterruptNotice& operator=(const TInterruptNotice&) = delete;

  // The pages the job holds now; safe to read from the signal handler.
  static void SetPagesKept(int count);
};

}  // namespace quorvane::cli
