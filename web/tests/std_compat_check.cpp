// Prints what the parts of engine/std_compat.h write for a large, fixed set of values: the web
// tests run it built natively (g++'s library) and built for the web (the stand-ins) and compare.
// Specials are printed one a line; the many pseudo-random values fold into one hash.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/routine.h"
#include "engine/std_compat.h"

namespace {

std::uint64_t hash = 1469598103934665603ull;
void fold(const char* first, const char* last) {
  for (const char* p = first; p < last; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
}

template <class F>
void line(F value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::printf("%.*s\n", static_cast<int>(r.ptr - buf), buf);
}

engine::Routine counting(int& steps) {
  ++steps;
  co_return;
}

}  // namespace

int main() {
  const float floats[] = {0.f, -0.f, 1.f, -1.5f, 0.1f, 1e10f, 1e-10f, 123456789.f, 16777216.f, 3.4028235e38f,
                          1.17549435e-38f, 1e-45f, 100.f, 1234.5f, 0.001f, std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (float f : floats) line(f);
  const double doubles[] = {0.1, 1e300, 5e-324, 123456789012345678.0, 2.5, -0.0};
  for (double d : doubles) line(d);

  char buf[200];
  std::uint64_t s = 12345;
  for (int i = 0; i < 400000; ++i) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    const auto bits = static_cast<std::uint32_t>(s >> 32);
    float f = std::bit_cast<float>(bits);
    if (i % 2) f = static_cast<float>(bits % 100000u) / 100.f;
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    fold(buf, r.ptr);
    if (i % 8 == 0) {
      r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f), std::chars_format::scientific, 120);
      fold(buf, r.ptr);
      const double d = std::bit_cast<double>(s);
      r = std::to_chars(buf, buf + sizeof buf, d);
      fold(buf, r.ptr);
    }
  }
  // Too little room is an error, not a cut text.
  const auto small = std::to_chars(buf, buf + 3, 1234.5f);
  std::printf("short buffer: %s\n", small.ec == std::errc::value_too_large ? "value_too_large" : "written");
  std::printf("hash %016llx\n", static_cast<unsigned long long>(hash));

  int steps = 0;
  engine::Routine r = counting(steps);
  std::printf("a routine is made without running: %d\n", steps);
  return 0;
}
