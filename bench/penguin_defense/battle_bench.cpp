// The campaign's battle frame, measured on the real scene "Main" with its defender line, its
// shooters firing and a field of enemies homing on the defenders:
//   - a frame with 200 and with 3,200 enemies against bare Bullet stepping bodies of the same
//     shapes and numbers (the floor), both timed in the same iteration, with the heap
//     allocations of the battle's frame counted; the ratio staying put from 200 to 3,200 shows
//     the cost per enemy is flat; the allocations of steady frames (the battle holding no
//     more than it held before) are counted on their own;
//   - the settings store's reads a battle frame makes (about forty), counted for allocations.
//
// The enemies are made unkillable and are put back on their start places every few seconds
// (untimed, on both sides) so the battle stays in the same state however long it runs: the
// shooters keep firing into the field, nobody reaches the line and no level ends.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "bench/support/alloc_counter.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/register_animation.h"
#include "apps/assembly.h"
#include "engine/assets/install_assets.h"
#include "engine/assets/registry.h"
#include "engine/assets/template_store.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/audio/register_audio.h"
#include "engine/core/application.h"
#include "engine/device/device.h"
#include "engine/device/recording_vibration_output.h"
#include "engine/guikit/register_guikit.h"
#include "engine/input/input.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/register_physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/physics_world3d.h"
#include "engine/physics3d/register_physics3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/render/register_render.h"
#include "engine/render/sprite_library.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/register_ui.h"
#include "penguin_defense/campaign/register_campaign.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "penguin_defense/combat/register_combat.h"
#include "penguin_defense/combat/ship_homing.h"
#include "utilities/audio/register_utilities_audio.h"
#include "utilities/effects/register_utilities_effects.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 0.02f;   // one fixed physics step per frame
constexpr int kResetEvery = 150;  // frames (3 s) between putting the enemies back
constexpr int kColumns = 16;
constexpr float kSpacing = 1.5f;
constexpr float kFrontRow = -22.f;  // the defender line stands at z = -46, facing +z
constexpr float kBulletSpeed = 22.f;
constexpr float kBulletRadius = 0.15f;  // the projectile templates' 0.5 sphere at scale 0.3

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

engine::Vec3 enemyStart(int i) {
  const int column = i % kColumns, row = i / kColumns;
  return {(static_cast<float>(column) - 0.5f * (kColumns - 1)) * kSpacing, 0.5f, kFrontRow + static_cast<float>(row) * kSpacing};
}


// The battle scene as the game runs it, with `enemies` raiders homing on the defender line.
class Battle {
 public:
  explicit Battle(int enemies) {
    app_.log().setConsole(false);
    const std::filesystem::path assets = BENCH_ASSETS;
    arcade::installFrameServices(app_);
    // The journal bounded as the application's own (an unbounded one grows all battle long).
    engine::installAudio(app_, std::make_unique<engine::RecordingAudioOutput>(app_.time(), engine::RecordingAudioOutput::kPlayJournal),
                         assets);
    engine::installDevice(app_, std::make_unique<engine::RecordingVibrationOutput>(app_.time()));
    if (std::filesystem::exists(assets / "sprites.json")) engine::installSprites(app_, assets / "sprites.json");
    engine::installAssets(app_, assets, arcade::registerEverything());
    app_.add(engine::SettingsStore::inMemory(app_.log()));
    app_.scenes().loadNow("Main");

    // The field is made here, not by the level spawners.
    for (const char* level : {"Level 0", "Level 1", "Level 2", "Level 3", "Level 4"})
      if (engine::SceneObject* o = app_.find(level)) o->destroy();

    auto& templates = app_.get<engine::TemplateStore>();
    const engine::TemplateRef raider{"campaign/raider"};
    for (int i = 0; i < enemies; ++i) {
      engine::SceneObject& e = templates.instantiate(app_, raider, enemyStart(i), facing());
      // Unkillable: the shots land and count their damage, but the field stays whole.
      auto* enemy = e.getComponent<EnemyManager>();
      if (!enemy) throw std::runtime_error("campaign/raider has no EnemyManager");
      enemy->health = 1e30f;
      enemies_.emplace_back(&e);
    }
    app_.step(kFrame);  // the enemies start, which switches their homing off
    for (auto& e : enemies_)
      if (auto* homing = e->getComponent<shipmovee>()) homing->setEnabled(true);
    for (int i = 0; i < 2 * kResetEvery; ++i) frame();  // shooters reach their rhythm, pools their size
    templates_ = &templates;
    physics_ = &app_.get<engine::Physics3D>();
  }

  static engine::Quat facing() { return glm::angleAxis(glm::pi<float>(), engine::Vec3(0.f, 1.f, 0.f)); }

  // One frame; the enemies go back to their places (untimed) when their time is up.
  void frame() {
    app_.step(kFrame);
    if (physics_) mostObjects_ = std::max(mostObjects_, physics_->world().bulletObjectCount());
    if (++frames_ % kResetEvery == 0) reset();
  }
  // The frame alone, timed, with its heap allocations added to `allocations`; the reset
  // between frames is left out. A frame is steady unless the battle held more than ever before
  // (a template copied with none of its destroyed copies kept for reuse, more physics objects,
  // touching pairs or tracked objects at once than before, so that kept lists grow); its
  // allocations are also added to `steady`.
  Clock::duration timedFrame(uint64_t& allocations, uint64_t& steady, uint64_t& steadyFrames) {
    const uint64_t readBefore = templates_->copiesRead();
    const size_t roomBefore = physics_->world().keptRoom();
    const uint64_t tokensBefore = engine::LifeToken::madeOnHeap();
    uint64_t made = 0;
    const auto t0 = Clock::now();
    {
      const bench::AllocationScope scope;
      app_.step(kFrame);
      made = scope.count();
    }
    const auto t1 = Clock::now();
    allocations += made;
    const int objects = physics_->world().bulletObjectCount();
    if (templates_->copiesRead() == readBefore && objects <= mostObjects_ && physics_->world().keptRoom() == roomBefore &&
        engine::LifeToken::madeOnHeap() == tokensBefore) {
      steady += made;
      ++steadyFrames;
    }
    mostObjects_ = std::max(mostObjects_, objects);
    if (++frames_ % kResetEvery == 0) reset();
    return t1 - t0;
  }

  engine::Application& app() { return app_; }
  int liveEnemies() const {
    int n = 0;
    for (auto& e : enemies_)
      if (e) ++n;
    return n;
  }
  int bullets() const {
    int n = 0;
    for (engine::SceneObject* o : const_cast<engine::Application&>(app_).findAllWithTag("bullet")) n += o ? 1 : 0;
    return n;
  }

 private:
  void reset() {
    for (size_t i = 0; i < enemies_.size(); ++i)
      if (engine::SceneObject* e = enemies_[i].get()) {
        e->transform().setPosition(enemyStart(static_cast<int>(i)));
        e->transform().setRotation(facing());
        if (auto* rb = e->getComponent<engine::RigidBody3D>()) rb->setAngularVelocity(engine::Vec3(0.f));
      }
  }

  engine::Application app_{1};
  std::vector<engine::Ref<engine::SceneObject>> enemies_;
  int frames_ = 0;
  engine::TemplateStore* templates_ = nullptr;
  engine::Physics3D* physics_ = nullptr;
  int mostObjects_ = 0;  // physics objects at once, the most so far
};

// The floor: bare Bullet holding what the battle's world holds — every enemy a dynamic box with
// a trigger sphere placed on it before each step, the defender line a kinematic compound of its
// seven boxes, the four zones static triggers, and the projectiles in flight dynamic spheres
// crossing the field — stepped once per frame.
class BareBattle {
 public:
  BareBattle(int enemies, int bullets) {
    world_.setGravity(btVector3(0, 0, 0));
    // As in any world that holds both, an enemy's box and its own trigger sphere are no pair.
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&sameEnemy_);
    // Every object enters the world at its place: a field entered at the origin and moved
    // out afterwards would first make a pair of every two of its bodies.
    for (int i = 0; i < enemies; ++i) {
      btRigidBody& body = addBody(&enemyBox_, 1.f, true, enemyPlace(i));
      body.setUserIndex(i + 1);
      enemies_.push_back(&body);
      auto sense = std::make_unique<btCollisionObject>();
      sense->setUserIndex(i + 1);
      sense->setCollisionShape(&senseSphere_);
      sense->setWorldTransform(enemyPlace(i));
      sense->setCollisionFlags(sense->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
      world_.addCollisionObject(sense.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
      senses_.push_back(std::move(sense));
    }
    // The line: the four towers, two auxiliary shooters and the penguin, relative to its root.
    const std::array<std::pair<btVector3, btBoxShape*>, 7> parts{{{{-3, 0.5f, 0}, &unitBox_},
                                                                  {{-1, 0.5f, 0}, &unitBox_},
                                                                  {{1, 0.5f, 0}, &unitBox_},
                                                                  {{3, 0.5f, 0}, &unitBox_},
                                                                  {{-4.6f, 0.4f, -0.6f}, &auxBox_},
                                                                  {{4.6f, 0.4f, -0.6f}, &auxBox_},
                                                                  {{0, 0.6f, -1.6f}, &penguinBox_}}};
    for (const auto& [at, shape] : parts) line_.addChildShape(btTransform(btQuaternion::getIdentity(), at), shape);
    btRigidBody& line = addBody(&line_, 0.f, false, btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -46)));
    line.setCollisionFlags(line.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Die, watch, lose zones and the backstop.
    const std::array<std::pair<float, btBoxShape*>, 4> zones{{{-30.f, &zoneBox_}, {-20.f, &zoneBox_}, {-49.5f, &loseBox_}, {-52.f, &backstopBox_}}};
    for (const auto& [z, shape] : zones) {
      auto zone = std::make_unique<btCollisionObject>();
      zone->setCollisionShape(shape);
      zone->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, z)));
      zone->setCollisionFlags(zone->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                              btCollisionObject::CF_STATIC_OBJECT);
      world_.addCollisionObject(zone.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
      statics_.push_back(std::move(zone));
    }
    for (int i = 0; i < bullets; ++i) bullets_.push_back(&addBody(&bulletSphere_, 0.02f, true, bulletPlace(i)));
    reset();
  }
  ~BareBattle() {
    for (auto& o : statics_) world_.removeCollisionObject(o.get());
    for (auto& o : senses_) world_.removeCollisionObject(o.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }
  BareBattle(const BareBattle&) = delete;
  BareBattle& operator=(const BareBattle&) = delete;

  // The step as bare code needs it: the trigger spheres follow their boxes, then the world steps.
  void step() {
    for (size_t i = 0; i < enemies_.size(); ++i) senses_[i]->setWorldTransform(enemies_[i]->getWorldTransform());
    world_.stepSimulation(kFrame, 0, kFrame);
  }
  void afterStep() {
    if (++frames_ % kResetEvery == 0) reset();
  }

 private:
  static btTransform enemyPlace(int i) {
    const engine::Vec3 p = enemyStart(i);
    return btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_PI), btVector3(p.x, p.y, p.z));
  }
  static btTransform bulletPlace(int i) {
    const float x = -3.f + 2.f * static_cast<float>(i % 4);
    const float z = -45.f + kBulletSpeed * kFrame * 5.f * static_cast<float>(i / 4);
    return btTransform(btQuaternion::getIdentity(), btVector3(x, 0.5f, z));
  }
  btRigidBody& addBody(btCollisionShape* shape, float mass, bool dynamic, const btTransform& place) {
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? mass : 0.f, nullptr, shape, inertia);
    info.m_startWorldTransform = place;
    auto body = std::make_unique<btRigidBody>(info);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->forceActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    btRigidBody& ref = *body;
    bodies_.push_back(std::move(body));
    return ref;
  }
  // Enemies back on their places heading for the line; the shots spread along their path.
  void reset() {
    for (size_t i = 0; i < enemies_.size(); ++i) {
      enemies_[i]->setWorldTransform(enemyPlace(static_cast<int>(i)));
      enemies_[i]->setLinearVelocity(btVector3(0, 0, -3));
      enemies_[i]->setAngularVelocity(btVector3(0, 0, 0));
    }
    for (size_t i = 0; i < bullets_.size(); ++i) {
      bullets_[i]->setWorldTransform(bulletPlace(static_cast<int>(i)));
      bullets_[i]->setLinearVelocity(btVector3(0, 0, kBulletSpeed));
    }
  }

  struct SameEnemyFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
      const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
      const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
      if (oa->getUserIndex() > 0 && oa->getUserIndex() == ob->getUserIndex()) return false;
      return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 && (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    }
  };

  SameEnemyFilter sameEnemy_;  // outlives the world that calls it
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  btBoxShape enemyBox_{btVector3(0.45f, 0.45f, 0.45f)};
  btSphereShape senseSphere_{0.675f};
  btBoxShape unitBox_{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape auxBox_{btVector3(0.4f, 0.4f, 0.4f)};
  btBoxShape penguinBox_{btVector3(0.6f, 0.6f, 0.6f)};
  btBoxShape zoneBox_{btVector3(8.f, 2.f, 1.f)};
  btBoxShape loseBox_{btVector3(8.f, 2.f, 0.5f)};
  btBoxShape backstopBox_{btVector3(15.f, 3.f, 1.f)};
  btSphereShape bulletSphere_{kBulletRadius};
  btCompoundShape line_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btCollisionObject>> senses_, statics_;
  std::vector<btRigidBody*> enemies_, bullets_;
  int frames_ = 0;
};

// Projectiles in flight, averaged over a stretch of the battle (the floor holds that many).
int averageBullets(Battle& battle) {
  long total = 0;
  constexpr int kSamples = kResetEvery;
  for (int i = 0; i < kSamples; ++i) {
    battle.frame();
    total += battle.bullets();
  }
  return static_cast<int>((total + kSamples / 2) / kSamples);
}

void BattleFrameVsBareBullet(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  Battle battle(enemies);
  const int bullets = averageBullets(battle);
  BareBattle bare(enemies, bullets);
  for (int i = 0; i < 2 * kResetEvery; ++i) {
    bare.step();
    bare.afterStep();
  }

  Clock::duration engineTime{}, bareTime{};
  uint64_t measured = 0, allocations = 0, steadyAllocations = 0, steadyFrames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bare.step();
    const auto t1 = Clock::now();
    bare.afterStep();
    const Clock::duration frame = battle.timedFrame(allocations, steadyAllocations, steadyFrames);
    bareTime += t1 - t0;
    engineTime += frame;
    ++measured;
    state.SetIterationTime(seconds(frame));
  }
  const double n = static_cast<double>(measured);
  state.counters["frame_us"] = 1e6 * seconds(engineTime) / n;
  state.counters["bare_step_us"] = 1e6 * seconds(bareTime) / n;
  state.counters["ratio"] = seconds(engineTime) / seconds(bareTime);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["steady_allocs_per_frame"] = static_cast<double>(steadyAllocations) / static_cast<double>(std::max<uint64_t>(steadyFrames, 1));
  state.counters["steady_frames"] = static_cast<double>(steadyFrames) / n;
  state.counters["enemies"] = battle.liveEnemies();
  state.counters["bullets_in_floor"] = bullets;
}
BENCHMARK(BattleFrameVsBareBullet)->Arg(200)->Arg(3200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reads of one battle frame, as its components make them: the four towers, the penguin's
// and the auxiliary shooters, the coin counter and the kill bar.
constexpr std::string_view kTowerKeys[4][3] = {{"bulletsindex", "Powercost", "towerindex"},
                                              {"bulletsindex2", "Powercost2", "towerindex2"},
                                              {"bulletsindex3", "Powercost3", "towerindex3"},
                                              {"bulletsindex4", "Powercost4", "towerindex4"}};

int readLikeAFrame(const engine::SettingsStore& store, int& reads) {
  int sum = 0;
  float f = 0.f;
  for (const auto& keys : kTowerKeys) {
    for (std::string_view key : keys) sum += store.getInt(key);
    f += store.getFloat("speedshoot");
    for (int i = 0; i < 3; ++i) sum += store.getInt("score");  // its level, balance and button
    reads += 7;
  }
  sum += store.getInt("prefabsIndex") + store.getInt("bulletsindexP");
  f += store.getFloat("speedshoot");
  for (int i = 0; i < 2; ++i) f += store.getFloat("speedshoot");
  sum += store.getInt("lnumber") + store.getInt("score") + store.getInt("score") + store.getInt("levelindex");
  f += store.getFloat("kill") + store.getFloat("kill") + store.getFloat("kill");
  reads += 3 + 2 + 4 + 3;
  return sum + static_cast<int>(f);
}

void BattleStoreReadsAllocate(benchmark::State& state) {
  Battle battle(200);
  const engine::SettingsStore& store = battle.app().get<engine::SettingsStore>();
  uint64_t allocations = 0, frames = 0;
  int reads = 0;
  Clock::duration readTime{};
  for (auto _ : state) {
    battle.frame();
    int frameReads = 0;
    const auto t0 = Clock::now();
    const bench::AllocationScope scope;
    benchmark::DoNotOptimize(readLikeAFrame(store, frameReads));
    allocations += scope.count();
    const auto t1 = Clock::now();
    readTime += t1 - t0;
    reads = frameReads;
    ++frames;
    state.SetIterationTime(seconds(t1 - t0));
  }
  state.counters["reads_per_frame"] = reads;
  state.counters["read_allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["reads_us_per_frame"] = 1e6 * seconds(readTime) / static_cast<double>(frames);
}
// A fixed count of frames: the timed part is about a microsecond, so a time target would take
// hundreds of thousands of battle frames to reach.
BENCHMARK(BattleStoreReadsAllocate)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
