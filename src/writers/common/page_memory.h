#pragma once

#include <cstddef>
#include <new>

namespace quorvane {

// Allocates page pixels. A scanned page is megabytes that are written once,
// row by row; on large buffers transparent huge pages cut the page faults of
// that first touch, which otherwise cost more than the scan itself.
void* AllocatePageMemory(std::size_t bytes);
// `bytes` as allocated.
void FreePageMemory(void* memory, std::size_t bytes) noexcept;
// Gives the buffers kept for the next pages back to the system (after a job).
void ReleaseKeptPageMemory() noexcept;

template <class T>
struct TPageMemoryAllocator {
  using value_type = T;

  TPageMemoryAllocator() = default;
  template <class U>
  TPageMemoryAllocator(const TPageMemoryAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return static_cast<T*>(AllocatePageMemory(count * sizeof(T))); }
  void deallocate(T* memory, std::size_t count) noexcept { FreePageMemory(memory, count * sizeof(T)); }

  // Growing without a value leaves the pixels as they are: a decoder that
  // writes every row saves a pass over megabytes of fresh memory.
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(static_cast<Args&&>(args)...);
  }

  template <class U>
  bool operator==(const TPageMemoryAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace quorvane
