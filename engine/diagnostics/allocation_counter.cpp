/*
 * Replaces the global new and delete operators so that each allocation through them adds one to a
 * shared atomic counter, then takes its memory from the C heap. Plain and aligned requests go
 * through two helpers that count first and throw on failure, while the nothrow form counts and
 * returns null. Since every block comes from malloc or aligned_alloc, each delete form can hand it
 * to free.
 */
#include "engine/diagnostics/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_allocations{0};

// Relaxed order is enough: concurrent increments are not lost, and no other data is published
// through the counter.
void count() { g_allocations.fetch_add(1, std::memory_order_relaxed); }

void* allocate(std::size_t size) {
  count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* allocateAligned(std::size_t size, std::align_val_t align) {
  count();
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a multiple of the alignment, so 20 bytes at alignment 16 become 32; zero
  // bytes stay zero and take one alignment unit below.
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace engine {
uint64_t allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace engine

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  count();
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
