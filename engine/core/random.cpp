/*
 * Turns the raw 64-bit output of one seeded Mersenne Twister into integers, floats and points.
 * Every draw goes through next() and moves the shared state, so the order of calls decides what
 * later ones return.
 */
#include "engine/core/random.h"

namespace engine {

void Random::reseed(uint64_t seed) {
  seed_ = seed;
  gen_.seed(seed);
}

uint64_t Random::next() { return gen_(); }

int Random::range(int a, int b) {
  if (b <= a) return a;
  // Widened first, since b - a can overflow an int: range(-2, 3) has a span of 5 and gives -2 to
  // 2.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 so both 0 and 1 can come out.
  return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1u);
}

float Random::range(float a, float b) { return a + (b - a) * value(); }

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
    // Points in the cube's corners are drawn again, so the draws per call vary, in steps of three.
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 p(range(-1.f, 1.f), range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

}  // namespace engine
