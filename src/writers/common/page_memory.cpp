#include "page_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace quorvane {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From here a buffer gets huge pages: an A4 300 dpi black-and-white page
// (1.1 MB) then costs one fault instead of 270, for 0.9 MB more memory.
constexpr std::size_t kHugePageFrom = std::size_t{1} << 20;
constexpr std::size_t kSmallPage = 4096;

// Fresh memory faults in one small page at a time, and each fault costs more
// than writing the page (most of all in a virtual machine); one call maps the
// whole buffer at once. Only advice: older kernels leave it to the faults.
void Populate(void* memory, std::size_t bytes) {
  const auto begin = (reinterpret_cast<std::uintptr_t>(memory) + kSmallPage - 1) / kSmallPage * kSmallPage;
  const auto end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) / kSmallPage * kSmallPage;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}
}  // namespace

void* AllocatePageMemory(std::size_t bytes) {
  if (bytes < kHugePageFrom) {
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (!memory) throw std::bad_alloc();
    if (bytes >= 64 * kSmallPage) Populate(memory, bytes);
    return memory;
  }
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, rounded);
  if (!memory) throw std::bad_alloc();
  // Only advice: where the kernel has no huge pages the memory works as usual.
  ::madvise(memory, rounded, MADV_HUGEPAGE);
  Populate(memory, rounded);
  return memory;
}

void FreePageMemory(void* memory) noexcept { std::free(memory); }

}  // namespace quorvane
