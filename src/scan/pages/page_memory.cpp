#include "scan/pages/page_memory.h"

#include <malloc.h>

namespace quorvane {
namespace {

// Pages up to 600 dpi grey A4 come from the reusable heap; larger ones are mapped alone.
constexpr int kMapAloneFromBytes = 64 * 1024 * 1024;
constexpr int kKeepFreeBytes = 256 * 1024 * 1024;

}  // namespace

void KeepPageMemoryForReuse() {
  mallopt(M_MMAP_THRESHOLD, kMapAloneFromBytes);
  mallopt(M_TRIM_THRESHOLD, kKeepFreeBytes);
}

void GivePageMemoryBack() { malloc_trim(0); }

}  // namespace quorvane
