// One 2D physics step through the engine against bare Box2D stepping the same bodies, both
// measured in the same iteration: 30 dynamic balls bouncing in a closed box and 60 kinematic
// trigger boxes sweeping through them. Counters: the time ratio (engine / bare) and the heap
// allocations of the engine's step once every body exists.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/application.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigid_body2d.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDynamic = 30;
constexpr int kTriggers = 60;
constexpr float kStep = 0.02f;
// At 0.02 s a step this is 2 s, in which a sweeper covers 4 units. The 50 warm-up steps carry it 2
// units out and the first measured iteration turns it round, so it then swings between 2 units
// either side of its start.
constexpr int kTurnEvery = 100;  // steps between reversals of the sweepers

// Positions and velocities come from here for both worlds, so that they start out with the same
// bodies.
struct Layout {
  struct Wall {
    // half holds half-extents, the form SetAsBox takes; the engine side doubles them into full
    // sizes.
    b2Vec2 at, half;
  };
  std::vector<Wall> walls{{{0.f, -8.f}, {8.f, 0.5f}}, {{0.f, 8.f}, {8.f, 0.5f}}, {{-8.f, 0.f}, {0.5f, 8.f}}, {{8.f, 0.f}, {0.5f, 8.f}}};
  // Six columns, 2 units apart: ball 29 is in column 5, row 4, at (4, 3). With a radius of 0.4 no
  // two balls overlap at the start.
  b2Vec2 ball(int i) const { return {-6.f + 2.f * static_cast<float>(i % 6), -5.f + 2.f * static_cast<float>(i / 6)}; }
  // x runs from -2 to 2 and y from 1 to 3, so no ball starts at rest.
  b2Vec2 ballVelocity(int i) const { return {static_cast<float>(i % 5) - 2.f, static_cast<float>(i % 3) + 1.f}; }
  b2Vec2 trigger(int i) const { return {-7.f + 0.23f * static_cast<float>(i), -6.f + 0.2f * static_cast<float>(i)}; }
  b2Vec2 triggerVelocity(int i) const { return {i % 2 ? 2.f : -2.f, 0.f}; }
};

struct BareWorld {
  b2World world{b2Vec2(0.f, 0.f)};
  std::vector<b2Body*> triggers;
  explicit BareWorld(const Layout& l) {
    for (const auto& w : l.walls) {
      // A b2BodyDef is static unless its type is set, which is what keeps the walls in place.
      b2BodyDef def;
      def.position = w.at;
      b2PolygonShape box;
      box.SetAsBox(w.half.x, w.half.y);
      world.CreateBody(&def)->CreateFixture(&box, 1.f);
    }
    for (int i = 0; i < kDynamic; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = l.ball(i);
      def.linearVelocity = l.ballVelocity(i);
      b2CircleShape circle;
      circle.m_radius = 0.4f;
      b2FixtureDef fd;
      fd.shape = &circle;
      fd.density = 1.f;
      // Box2D combines friction as a geometric mean and restitution as a maximum, so these values
      // win over the walls' defaults and the balls keep bouncing without losing speed to friction.
      fd.friction = 0.f;
      fd.restitution = 1.f;
      world.CreateBody(&def)->CreateFixture(&fd);
    }
    for (int i = 0; i < kTriggers; ++i) {
      b2BodyDef def;
      def.type = b2_kinematicBody;
      def.position = l.trigger(i);
      def.linearVelocity = l.triggerVelocity(i);
      b2PolygonShape box;
      box.SetAsBox(0.1f, 0.1f);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.isSensor = true;
      b2Body* b = world.CreateBody(&def);
      b->CreateFixture(&fd);
      triggers.push_back(b);
    }
  }
  void turn() {
    for (b2Body* b : triggers) b->SetLinearVelocity(-b->GetLinearVelocity());
  }
  // Borrows the engine's iteration counts so that the solver is given the same settings in both
  // worlds.
  void step() { world.Step(kStep, engine::Physics2D::kVelocityIterations, engine::Physics2D::kPositionIterations); }
};

struct EngineWorld {
  engine::Application app;
  // Bound to the system installed in app, so app must stay declared first: members are initialised
  // in declaration order.
  engine::Physics2D& physics;
  std::vector<engine::RigidBody2D*> triggers;
  explicit EngineWorld(const Layout& l) : physics(engine::installPhysics2D(app, engine::Vec2(0.f))) {
    app.log().setConsole(false);
    using engine::Vec2;
    using engine::Vec3;
    for (const auto& w : l.walls) {
      engine::SceneObject& o = app.createObject("Wall");
      o.transform().setPosition(Vec3(w.at.x, w.at.y, 0.f));
      o.addComponent<engine::BoxCollider2D>().setSize(Vec2(2.f * w.half.x, 2.f * w.half.y));
    }
    for (int i = 0; i < kDynamic; ++i) {
      engine::SceneObject& o = app.createObject("Ball");
      o.transform().setPosition(Vec3(l.ball(i).x, l.ball(i).y, 0.f));
      auto& rb = o.addComponent<engine::RigidBody2D>();
      rb.setVelocity(Vec2(l.ballVelocity(i).x, l.ballVelocity(i).y));
      auto& c = o.addComponent<engine::CircleCollider2D>();
      c.setRadius(0.4f);
      c.setFriction(0.f);
      c.setBounciness(1.f);
    }
    for (int i = 0; i < kTriggers; ++i) {
      engine::SceneObject& o = app.createObject("Sweeper");
      o.transform().setPosition(Vec3(l.trigger(i).x, l.trigger(i).y, 0.f));
      auto& rb = o.addComponent<engine::RigidBody2D>();
      rb.setBodyType(engine::BodyType2D::Kinematic);
      rb.setVelocity(Vec2(l.triggerVelocity(i).x, l.triggerVelocity(i).y));
      auto& c = o.addComponent<engine::BoxCollider2D>();
      // Full size, equal to the bare world's half-extent of 0.1.
      c.setSize(Vec2(0.2f));
      c.setTrigger(true);
      triggers.push_back(&rb);
    }
  }
  void turn() {
    for (engine::RigidBody2D* rb : triggers) rb->setVelocity(-rb->velocity());
  }
  // Calls the physics step directly instead of app.step, leaving the rest of the frame out of the
  // measurement.
  void step() { physics.onFixedStep(app, kStep); }
};

void Step2DEngineVsBareBox2D(benchmark::State& state) {
  const Layout layout;
  BareWorld bare(layout);
  EngineWorld engineWorld(layout);
  // Warm up: contacts formed, buffers at their working size.
  for (int i = 0; i < 50; ++i) {
    bare.step();
    engineWorld.step();
  }
  Clock::duration engineTime{}, bareTime{};
  uint64_t allocations = 0, steps = 0;
  for (auto _ : state) {
    // True at steps 0, 100, 200 and so on. Both worlds turn in the same iteration and before t0,
    // so turning is not timed.
    if (steps % kTurnEvery == 0) {
      bare.turn();
      engineWorld.turn();
    }
    const auto t0 = Clock::now();
    bare.step();
    const auto t1 = Clock::now();
    {
      bench::AllocationScope scope;
      engineWorld.step();
      allocations += scope.count();
    }
    const auto t2 = Clock::now();
    bareTime += t1 - t0;
    engineTime += t2 - t1;
    ++steps;
  }
  const double bareSeconds = std::chrono::duration<double>(bareTime).count();
  state.counters["ratio"] = bareSeconds > 0 ? std::chrono::duration<double>(engineTime).count() / bareSeconds : 0.0;
  state.counters["allocs_per_step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
  state.counters["contacts"] = engineWorld.physics.touchingContactCount();
}
// No manual time is set, so the reported time covers both worlds; the ratio counter is the figure
// that compares them.
BENCHMARK(Step2DEngineVsBareBox2D)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
