// The same run twice, each in a fresh application, gives bit-identical transforms.

#include <cstring>

#include "tests/engine/physics2d/world_fixture.h"

namespace physics2d_test {
namespace {

uint64_t mix(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 1099511628211ull;  // FNV-1a over the float bits
}

// A box of walls, a heap of balls and boxes thrown in, a kinematic trigger sweeping through
// them whose handler changes bodies, and every transform hashed after every frame.
uint64_t replay() {
  Application app(7);
  app.log().setConsole(false);
  installPhysics2D(app);
  auto wall = [&](Vec2 at, Vec2 size) {
    SceneObject& o = app.createObject("Wall");
    o.transform().setPosition(Vec3(at, 0.f));
    o.addComponent<BoxCollider2D>().setSize(size);
  };
  wall(Vec2(0.f, -6.f), Vec2(12.f, 1.f));
  wall(Vec2(-6.f, 0.f), Vec2(1.f, 12.f));
  wall(Vec2(6.f, 0.f), Vec2(1.f, 12.f));
  std::vector<SceneObject*> all;
  for (int i = 0; i < 24; ++i) {
    SceneObject& o = app.createObject("Body");
    o.transform().setPosition(Vec3(-4.f + 0.35f * static_cast<float>(i), 2.f + 0.3f * static_cast<float>(i % 5), 0.f));
    auto& rb = o.addComponent<RigidBody2D>();
    rb.setVelocity(Vec2(app.random().range(-3.f, 3.f), app.random().range(-1.f, 4.f)));
    Collider2D& c = i % 2 ? static_cast<Collider2D&>(o.addComponent<CircleCollider2D>()) : o.addComponent<BoxCollider2D>();
    c.setBounciness(0.5f);
    o.transform().setLocalScale(Vec3(0.5f));
    all.push_back(&o);
  }
  SceneObject& sweeper = app.createObject("Sweeper");
  sweeper.transform().setPosition(Vec3(-5.f, -3.f, 0.f));
  auto& srb = sweeper.addComponent<RigidBody2D>();
  srb.setBodyType(BodyType2D::Kinematic);
  srb.setVelocity(Vec2(1.f, 0.f));
  sweeper.addComponent<BoxCollider2D>().setTrigger(true);
  // Whatever the sweeper touches is flung up.
  sweeper.addComponent<ContactLog>().onEnter = [](ContactLog&, Collider2D& other) {
    if (RigidBody2D* rb = other.attachedRigidBody(); rb && !rb->isKinematic()) rb->setVelocity(Vec2(0.f, 6.f));
  };

  uint64_t h = 1469598103934665603ull;
  for (int frame = 0; frame < 600; ++frame) {
    app.step(0.02);
    app.forEachObject([&](SceneObject& o) {
      const Vec3 p = o.transform().position();
      const Quat q = o.transform().rotation();
      for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = mix(h, v);
    });
  }
  return h;
}

TEST(Replay, SixHundredStepsHashTheSameTwice) {
  const uint64_t first = replay();
  EXPECT_EQ(replay(), first);
}

}  // namespace
}  // namespace physics2d_test
