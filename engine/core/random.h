#pragma once
// The engine's one seeded random source. The same seed gives the same numbers on every
// machine: the mapping from raw bits to ranges is ours, not the standard library's.

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // An integer in [a, b); a when b <= a.
  int range(int a, int b);
  // A float in [a, b] (either order).
  float range(float a, float b);
  // A float in [0, 1].
  float value();
  // A point inside the unit sphere (uniform in volume).
  Vec3 insideUnitSphere();
  // A point inside the unit circle.
  Vec2 insideUnitCircle();

 private:
  uint64_t next();
  std::mt19937_64 gen_;
  uint64_t seed_ = 1;
};

}  // namespace engine
