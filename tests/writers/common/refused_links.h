#pragma once

namespace quorvane::testing {

// While it lives, renameat2 and linkat fail in this process as on a FAT or
// exFAT stick (EINVAL, EPERM); with `renameError` plain renameat fails too.
class RefusedLinks {
 public:
  explicit RefusedLinks(int renameError = 0);
  ~RefusedLinks();
  RefusedLinks(const RefusedLinks&) = delete;
  RefusedLinks& operator=(const RefusedLinks&) = delete;
};

}  // namespace quorvane::testing
