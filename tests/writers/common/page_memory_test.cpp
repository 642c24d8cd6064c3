// Page buffers made on one thread and freed on another, as a job's pages
// are: memory stays flat over a long stack and goes back after the job.
#include "writers/common/page_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "writers/common/page_bitmap.h"

namespace quorvane {
namespace {

// Resident memory of this process, in MiB.
long ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

TEST(PageMemory, StaysFlatOverALongStackAndGoesBackAfterTheJob) {
  ReleaseKeptPageMemory();
  const long before = ResidentMiB();
  // 200 colour A4 pages at 300 dpi (25 MiB each), made on a reading thread
  // and freed on this one, two in flight at a time.
  for (int page = 0; page < 200; page += 2) {
    std::vector<std::unique_ptr<TPageBitmap>> made(2);
    std::thread reader([&] {
      for (auto& bitmap : made) {
        bitmap = std::make_unique<TPageBitmap>(2480, 3508, pf24RGB);
        bitmap->Row(3507)[0] = static_cast<std::uint8_t>(page);
      }
    });
    reader.join();
    made.clear();
    EXPECT_LT(ResidentMiB() - before, 300) << "after page " << page;
  }
  ReleaseKeptPageMemory();
  EXPECT_LT(ResidentMiB() - before, 30);
}

}  // namespace
}  // namespace quorvane
