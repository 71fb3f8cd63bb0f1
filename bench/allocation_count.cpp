// Replaces the global allocation functions with ones that count, then
// allocate from malloc as the standard ones do.
#include "bench/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace distline::bench {
namespace {

// Each replaced operator new adds one here, on whichever thread calls it; relaxed increments
// suffice because only the running total is read.
std::atomic<std::size_t> allocations{0};

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // A zero-byte request asks malloc for one byte, so each call still gets its own non-null
  // pointer; a null from malloc becomes std::bad_alloc, as the throwing forms require.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  // Example: size 10 at alignment 16 gives (10 + 15) / 16 * 16 = 16; size 0 rounds to 0, which the
  // next line raises to one alignment.
  const std::size_t rounded = (size + align - 1) / align * align;  // aligned_alloc wants a multiple
  if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// Callers take the difference of two readings around the work they measure.
std::size_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

}  // namespace distline::bench

using distline::bench::Allocate;
using distline::bench::AllocateAligned;

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
// The nothrow forms count through the same path and turn its exception into a null return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}

// Every form frees with std::free, which matches both malloc and aligned_alloc here; frees are not
// counted.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
