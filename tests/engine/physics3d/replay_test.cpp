// Determinism: the same scene stepped the same way gives bit-identical transforms, whether run
// in another application or after reloading the scene in the same one.

#include <cstring>

#include "tests/engine/physics3d/physics3d_fixture.h"

namespace physics3d_test {
namespace {

// A floor, a pile of dropped boxes and balls, and a kinematic paddle swept through them by code.
void buildPile(Scene& s) {
  // Everything below is computed from the loop index, with no random numbers or clock, so a
  // rebuilt scene starts from the very same values.
  SceneObject& floor = s.createObject("Floor");
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<BoxCollider3D>().setSize({20, 1, 20});
  for (int i = 0; i < 12; ++i) {
    SceneObject& o = s.createObject("Piece" + std::to_string(i));
    // Piece 4, for example, starts at x = 0.6 - 0.6 = 0, y = 1 + 3.6 = 4.6 and z = 0.
    o.transform().setPosition({static_cast<float>(i % 3) * 0.6f - 0.6f, 1.f + static_cast<float>(i) * 0.9f, static_cast<float>(i % 2) * 0.3f});
    o.transform().setEulerAngles({static_cast<float>(i) * 17.f, static_cast<float>(i) * 29.f, 0});
    o.addComponent<RigidBody3D>().setMass(1.f + static_cast<float>(i % 4));
    if (i % 2)
      o.addComponent<SphereCollider3D>().setRadius(0.4f);
    else
      o.addComponent<BoxCollider3D>().setSize({0.8f, 0.5f, 0.6f});
  }
  SceneObject& paddle = s.createObject("Paddle");
  paddle.transform().setPosition({-6, 0.5f, 0});
  paddle.addComponent<RigidBody3D>().setKinematic(true);
  paddle.addComponent<BoxCollider3D>().setSize({0.5f, 1, 4});
}

struct Sweep : Component {
  // Over 600 fixed steps of 0.02 this carries the paddle 12 units, from x = -6 to about 6, right
  // through the pile.
  void onFixedUpdate() override { transform().translate({0.02f, 0, 0}); }
};

// Folds the raw bytes of the transforms into one number, so a difference in the last bit counts,
// and so does 0 against -0. The result depends on the order of the objects, so equal hashes also
// need the same order of visiting.
uint64_t hashTransforms(Application& app) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  app.forEachObject([&](SceneObject& o) {
    const Vec3 p = o.transform().position();
    const Quat q = o.transform().rotation();
    mix(&p, sizeof p);
    mix(&q, sizeof q);
  });
  return h;
}

uint64_t run(Application& app) {
  app.scenes().loadNow("Pile");
  // The scene builder leaves the paddle without its motion, so it is added after every load.
  app.find("Paddle")->addComponent<Sweep>();
  // Piece 11 is the highest, starting at 1 + 9.9 = 10.9. Its fall shows that the hash is not that
  // of a scene where nothing moved.
  const float startY = app.find("Piece11")->transform().position().y;
  for (int i = 0; i < 600; ++i) app.step(0.02);
  EXPECT_LT(app.find("Piece11")->transform().position().y, startY - 5.f) << "the pile fell";
  return hashTransforms(app);
}

TEST(Replay, SixHundredStepsHashTheSameInEveryRunAndAfterReload) {
  auto make = [](Application& app) {
    app.log().setConsole(false);
    installPhysics3D(app);
    app.scenes().registerScene("Pile", buildPile);
  };
  Application first;
  make(first);
  const uint64_t a = run(first);
  // The second run loads the scene into an application that has already simulated 600 steps, so
  // anything the physics carried over from them would show in the hash.
  const uint64_t reloaded = run(first);
  Application second;
  make(second);
  const uint64_t b = run(second);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, reloaded);
}

}  // namespace
}  // namespace physics3d_test
