#include "page_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace quorvane {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From here a buffer gets huge pages: an A4 300 dpi black-and-white page
// (1.1 MB) then costs one fault instead of 270, for 0.9 MB more memory.
constexpr std::size_t kHugePageFrom = std::size_t{1} << 20;
constexpr std::size_t kSmallPage = 4096;
// Buffers kept for the next pages: enough for the pages in flight of a job
// (reading, storing, writing), few enough that memory stays flat however
// long the stack is, and never more bytes than a few A4 colour pages.
constexpr std::size_t kBuffersKept = 6;
constexpr std::size_t kBytesKept = std::size_t{256} << 20;

// Fresh memory faults in one small page at a time, and each fault costs more
// than writing the page (most of all in a virtual machine); one call maps the
// whole buffer at once. Only advice: older kernels leave it to the faults.
void Populate(void* memory, std::size_t bytes) {
  const auto begin = (reinterpret_cast<std::uintptr_t>(memory) + kSmallPage - 1) / kSmallPage * kSmallPage;
  const auto end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) / kSmallPage * kSmallPage;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// A mapping on a huge-page boundary, so that every 2 MB of it can be one huge page.
void* MapAligned(std::size_t size) {
  const std::size_t span = size + kHugePage;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(raw, aligned - start);
  if (const std::size_t tail = start + span - (aligned + size); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  return reinterpret_cast<void*>(aligned);
}

// Large buffers are mapped from the kernel and unmapped again, so that no
// allocator arena keeps them (pages are made on one thread and freed on
// another); the last few freed are kept for reuse, since a stack's pages are
// mostly of one size and a mapped buffer costs its faults again.
class TBufferPool {
 public:
  void* Take(std::size_t size) {
    {
      const std::lock_guard lock(mutex_);
      for (auto kept = kept_.begin(); kept != kept_.end(); ++kept) {
        if (kept->first != size) continue;
        void* memory = kept->second;
        keptBytes_ -= size;
        kept_.erase(kept);
        return memory;
      }
    }
    void* memory = MapAligned(size);
    // Only advice: where the kernel has no huge pages the memory works as usual.
    ::madvise(memory, size, MADV_HUGEPAGE);
    Populate(memory, size);
    return memory;
  }

  void Give(void* memory, std::size_t size) noexcept {
    std::vector<std::pair<std::size_t, void*>> dropped;
    {
      const std::lock_guard lock(mutex_);
      if (size > kBytesKept) {
        dropped.emplace_back(size, memory);
      } else {
        kept_.emplace_back(size, memory);
        keptBytes_ += size;
        // The oldest go: the newest are the sizes the job makes now.
        while (kept_.size() > kBuffersKept || keptBytes_ > kBytesKept) {
          dropped.push_back(kept_.front());
          keptBytes_ -= kept_.front().first;
          kept_.erase(kept_.begin());
        }
      }
    }
    for (const auto& [bytes, buffer] : dropped) ::munmap(buffer, bytes);
  }

  void Release() noexcept {
    std::vector<std::pair<std::size_t, void*>> dropped;
    {
      const std::lock_guard lock(mutex_);
      dropped.swap(kept_);
      keptBytes_ = 0;
    }
    for (const auto& [bytes, buffer] : dropped) ::munmap(buffer, bytes);
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::size_t, void*>> kept_;
  std::size_t keptBytes_ = 0;
};

TBufferPool& Pool() {
  // Never destroyed: pages may outlive every other static object.
  static auto* pool = new TBufferPool;
  return *pool;
}
}  // namespace

void* AllocatePageMemory(std::size_t bytes) {
  if (bytes < kHugePageFrom) {
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (!memory) throw std::bad_alloc();
    if (bytes >= 64 * kSmallPage) Populate(memory, bytes);
    return memory;
  }
  return Pool().Take(MappedSize(bytes));
}

void ReleaseKeptPageMemory() noexcept { Pool().Release(); }

void FreePageMemory(void* memory, std::size_t bytes) noexcept {
  if (memory == nullptr) return;
  if (bytes < kHugePageFrom) {
    std::free(memory);
    return;
  }
  Pool().Give(memory, MappedSize(bytes));
}

}  // namespace quorvane
