#include "scan/pages/page_memory.h"

#include <malloc.h>

#include "writers/common/page_memory.h"

namespace quorvane {
namespace {

// Buffers beside the pages (decoded images, compressed page files) up to
// 64 MB come from the reusable heap; page pixels have a pool of their own.
constexpr int kMapAloneFromBytes = 64 * 1024 * 1024;
constexpr int kKeepFreeBytes = 256 * 1024 * 1024;

}  // namespace

void KeepPageMemoryForReuse() {
  mallopt(M_MMAP_THRESHOLD, kMapAloneFromBytes);
  mallopt(M_TRIM_THRESHOLD, kKeepFreeBytes);
}

void GivePageMemoryBack() {
  ReleaseKeptPageMemory();
  malloc_trim(0);
}

}  // namespace quorvane
