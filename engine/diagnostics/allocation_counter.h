#pragma once
// Counts the heap allocations of the whole process, from every thread, through a replaced
// global operator new. Linking this library into an executable replaces the operator; the
// benchmarks and the application's frame overlay read the counter around what they measure.
// (Sanitizer builds leave it out, so their own operator new keeps checking every delete.)

#include <cstdint>

namespace engine {

uint64_t allocationCount();

}  // namespace engine
