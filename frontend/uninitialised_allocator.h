#pragma once
// UninitialisedAllocator<T>: std::allocator, except that an element made without a value
// (vector::resize) is default-initialised rather than value-initialised, so plain data is
// left as it was. Room made in a kept list for a caller to fill then costs no clearing of
// memory that is written over at once. Every element must be written before it is read.

#include <memory>
#include <new>
#include <utility>

namespace frontend {

template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  UninitialisedAllocator() noexcept = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

}  // namespace frontend
