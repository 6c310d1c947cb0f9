#pragma once
// Allocations counted around the code a benchmark measures (the process-wide counter of
// engine/diagnostics, linked into every benchmark).

#include <cstdint>

#include "engine/diagnostics/allocation_counter.h"

namespace bench {

// Allocations made between construction and count().
class AllocationScope {
 public:
  AllocationScope() : start_(engine::allocationCount()) {}
  uint64_t count() const { return engine::allocationCount() - start_; }

 private:
  uint64_t start_;
};

}  // namespace bench
