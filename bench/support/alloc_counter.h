#pragma once
// Counts heap allocations of the whole process through a replaced global operator new.
// Linked into every benchmark; read the counter around the code being measured.

#include <cstdint>

namespace bench {

uint64_t allocationCount();

// Allocations made between construction and count().
class AllocationScope {
 public:
  AllocationScope() : start_(allocationCount()) {}
  uint64_t count() const { return allocationCount() - start_; }

 private:
  uint64_t start_;
};

}  // namespace bench
