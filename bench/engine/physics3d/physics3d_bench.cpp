// One 3D physics step of 200 moving trigger spheres through the engine (transform sync, the
// step, write-back, contact pairs compared and delivered) against bare Bullet stepping the same
// bodies, each iteration timing both so they see the same machine state. The spheres are
// dynamic bodies drifting at their velocities, or kinematic bodies whose transforms code moves
// before each step (moves are not timed on either side). Heap allocations per engine step are
// counted twice: C++ allocations (operator new) and Bullet's own allocator.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/application.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/physics3d/sphere_collider3d.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSpheres = 200;
constexpr float kStep = 0.02f;
constexpr int kTurnEvery = 100;  // steps between velocity reversals, keeping the swarm in place

uint64_t bulletAllocations = 0;
void* countingAlloc(size_t size) {
  ++bulletAllocations;
  return std::malloc(size);
}
void countingFree(void* p) { std::free(p); }

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Start {
  btVector3 position, velocity;
};

// A swarm in a 10-unit cube, every sphere drifting at up to 2 units per second.
std::vector<Start> swarm() {
  std::vector<Start> out;
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.f - 1.f;
  };
  for (int i = 0; i < kSpheres; ++i) {
    Start s;
    s.position = btVector3(5.f * next(), 5.f * next(), 5.f * next());
    s.velocity = btVector3(2.f * next(), 2.f * next(), 2.f * next());
    out.push_back(s);
  }
  return out;
}

// The floor: the same spheres as bare Bullet bodies with no contact response.
class BareWorld {
 public:
  BareWorld(const std::vector<Start>& starts, bool kinematic) : kinematic_(kinematic) {
    world_.setGravity(btVector3(0, 0, 0));
    for (const Start& s : starts) {
      btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.f : 1.f, nullptr, &shape_,
                                                    kinematic ? btVector3(0, 0, 0) : btVector3(0.1f, 0.1f, 0.1f));
      info.m_startWorldTransform.setOrigin(s.position);
      auto body = std::make_unique<btRigidBody>(info);
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                              (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->forceActivationState(DISABLE_DEACTIVATION);
      body->setLinearVelocity(s.velocity);
      velocities_.push_back(s.velocity);
      // Every pair filtered in, as the engine keeps kinematic trigger pairs.
      world_.addRigidBody(body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
      bodies_.push_back(std::move(body));
    }
  }
  ~BareWorld() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }
  BareWorld(const BareWorld&) = delete;
  BareWorld& operator=(const BareWorld&) = delete;
  void step() { world_.stepSimulation(kStep, 0, kStep); }
  void move() {
    if (!kinematic_) return;
    for (size_t i = 0; i < bodies_.size(); ++i) {
      btTransform t = bodies_[i]->getWorldTransform();
      t.setOrigin(t.getOrigin() + velocities_[i] * kStep);
      bodies_[i]->setWorldTransform(t);
    }
  }
  void turn() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
      velocities_[i] = -velocities_[i];
      bodies_[i]->setLinearVelocity(velocities_[i]);
    }
  }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  btSphereShape shape_{0.5f};
  bool kinematic_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<btVector3> velocities_;
};

// Counts the trigger contacts the engine delivers, so delivery is part of what is measured.
struct EnterCounter : engine::Component {
  uint64_t* count;
  explicit EnterCounter(uint64_t* c) : count(c) {}
  void onTriggerEnter3D(engine::Collider3D&) override { ++*count; }
};

void StepTriggerSpheresVsBareBullet(benchmark::State& state) {
  btAlignedAllocSetCustom(countingAlloc, countingFree);
  const bool kinematic = state.range(0) != 0;
  const std::vector<Start> starts = swarm();
  BareWorld bare(starts, kinematic);

  engine::Application app;
  app.log().setConsole(false);
  engine::Physics3D& physics = engine::installPhysics3D(app);
  physics.setGravity({0, 0, 0});
  uint64_t enters = 0;
  std::vector<engine::RigidBody3D*> bodies;
  for (const Start& s : starts) {
    engine::SceneObject& o = app.createObject("Sphere");
    o.transform().setPosition({s.position.x(), s.position.y(), s.position.z()});
    auto& rb = o.addComponent<engine::RigidBody3D>();
    rb.setUseGravity(false);
    rb.setKinematic(kinematic);
    rb.setVelocity({s.velocity.x(), s.velocity.y(), s.velocity.z()});
    auto& c = o.addComponent<engine::SphereCollider3D>();
    c.setRadius(0.5f);
    c.setTrigger(true);
    o.addComponent<EnterCounter>(&enters);
    bodies.push_back(&rb);
  }
  std::vector<engine::Vec3> velocities;
  for (const Start& s : starts) velocities.emplace_back(s.velocity.x(), s.velocity.y(), s.velocity.z());
  auto turnEngine = [&] {
    for (size_t i = 0; i < bodies.size(); ++i) {
      velocities[i] = -velocities[i];
      bodies[i]->setVelocity(velocities[i]);
    }
  };
  auto moveEngine = [&] {
    if (!kinematic) return;
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->transform().translate(velocities[i] * kStep);
  };

  int steps = 0;
  auto advance = [&] {
    if (++steps % kTurnEvery == 0) {
      bare.turn();
      turnEngine();
    }
  };
  for (int i = 0; i < 2 * kTurnEvery; ++i) {  // buffers and pools reach their working size
    bare.move();
    moveEngine();
    bare.step();
    physics.onFixedStep(app, kStep);
    advance();
  }

  Clock::duration engineTime{}, bareTime{};
  uint64_t allocations = 0, bulletAllocs = 0, measured = 0;
  for (auto _ : state) {
    bare.move();
    moveEngine();
    const auto t0 = Clock::now();
    bare.step();
    const auto t1 = Clock::now();
    bench::AllocationScope scope;
    const uint64_t bulletBefore = bulletAllocations;
    physics.onFixedStep(app, kStep);
    bulletAllocs += bulletAllocations - bulletBefore;
    allocations += scope.count();
    const auto t2 = Clock::now();
    bareTime += t1 - t0;
    engineTime += t2 - t1;
    ++measured;
    state.SetIterationTime(seconds(t2 - t1));
    advance();
  }
  benchmark::DoNotOptimize(enters);
  const double n = static_cast<double>(measured);
  state.counters["engine_us_per_step"] = 1e6 * seconds(engineTime) / n;
  state.counters["bare_us_per_step"] = 1e6 * seconds(bareTime) / n;
  state.counters["ratio"] = seconds(engineTime) / seconds(bareTime);
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / n;
  state.counters["bullet_allocs_per_step"] = static_cast<double>(bulletAllocs) / n;
  state.counters["trigger_enters"] = static_cast<double>(enters);
}
BENCHMARK(StepTriggerSpheresVsBareBullet)->ArgName("kinematic")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
