/*
 * Replaces the global operator new and delete so that heap allocations made through them raise one
 * counter before malloc or aligned_alloc does the work. The counter only goes up: freeing
 * subtracts nothing, so a caller reads it before and after a stretch of code and takes the
 * difference.
 */
#include "bench/support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
uint64_t g_allocations = 0;

void* allocate(std::size_t size) {
  ++g_allocations;
  // Zero bytes become one, since malloc(0) may return null, which would be taken for exhausted
  // memory.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* allocateAligned(std::size_t size, std::align_val_t align) {
  ++g_allocations;
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a multiple of the alignment: 40 bytes at 32 become (40 + 31) / 32 * 32 =
  // 64.
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace bench {
uint64_t allocationCount() { return g_allocations; }
}  // namespace bench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// Counts by itself because allocate() would throw, while this form reports failure as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
