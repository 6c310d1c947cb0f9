/*
 * Checks the angle helpers, the seeded random source and the Ref handle, each without an
 * application. Rotations are compared through quaternions as well as angles, random sequences by
 * running two equally seeded sources side by side, and Ref by ending its target's life while the
 * handle is still held.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/random.h"
#include "engine/core/ref.h"

using namespace engine;

TEST(Math, EulerRoundTripsThroughQuaternion) {
  const Vec3 cases[] = {{0, 0, 0}, {0, 0, 90}, {30, 45, 60}, {10, 200, 350}, {80, 10, 20}, {0, 270, 0}};
  for (const Vec3& e : cases) {
    const Vec3 back = eulerFromQuat(quatFromEuler(e));
    const Quat a = quatFromEuler(e), b = quatFromEuler(back);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    EXPECT_NEAR(back.x, wrapDegrees(e.x), 1e-2f);
    EXPECT_NEAR(back.y, wrapDegrees(e.y), 1e-2f);
    EXPECT_NEAR(back.z, wrapDegrees(e.z), 1e-2f);
  }
}

TEST(Math, ZRotationTurnsXAxisTowardsY) {
  const Vec3 v = quatFromEuler({0, 0, 90}) * Vec3(1, 0, 0);
  EXPECT_NEAR(v.x, 0.f, 1e-6f);
  EXPECT_NEAR(v.y, 1.f, 1e-6f);
}

TEST(Math, AnglesWrapAndTakeTheShortestWay) {
  EXPECT_FLOAT_EQ(wrapDegrees(-90), 270);
  EXPECT_FLOAT_EQ(wrapDegrees(720), 0);
  EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(wrapDegrees(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(RandomSource, SameSeedSameNumbersAndRangesHold) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    const int x = a.range(3, 7);
    EXPECT_EQ(x, b.range(3, 7));
    EXPECT_GE(x, 3);
    EXPECT_LT(x, 7);
    const float f = a.range(-2.f, 5.f);
    EXPECT_EQ(f, b.range(-2.f, 5.f));
    EXPECT_GE(f, -2.f);
    EXPECT_LE(f, 5.f);
    const Vec3 p = a.insideUnitSphere();
    // The result is dropped, but b must draw the same amounts as a or the two sequences would
    // drift apart.
    b.insideUnitSphere();
    EXPECT_LE(glm::dot(p, p), 1.f);
  }
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(5, 1), 5);
  // The width of this range does not fit in a 32-bit int, so computing it as one would overflow.
  EXPECT_EQ(a.range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}

namespace {
struct Thing : Trackable {
  int v = 7;
};
struct Derived : Thing {};
}  // namespace

TEST(Refs, DeadTargetTestsFalseAndThrowsInsteadOfTouchingMemory) {
  Ref<Thing> r;
  EXPECT_FALSE(r);
  // The optional ends the target's life at a chosen moment while its storage stays in place.
  std::optional<Derived> t;
  t.emplace();
  r = &*t;
  {
    Ref<Thing> copy = r;
    EXPECT_TRUE(copy);
    EXPECT_EQ(copy->v, 7);
    EXPECT_TRUE(r.as<Derived>());
  }
  t.reset();
  EXPECT_FALSE(r);
  EXPECT_EQ(r.get(), nullptr);
  EXPECT_THROW((void)r->v, DeadReference);
  EXPECT_TRUE(r == nullptr);
}
