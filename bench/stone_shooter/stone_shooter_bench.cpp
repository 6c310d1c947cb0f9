// A frame of stone shooter play against bare Box2D stepping the same bodies, both measured in
// the same iteration: the cannon firing 30 volleys a second from two muzzles, 8 stones bouncing
// on a shelf between the side walls and taking the hits. The bare world fires when the game
// fires: after each game frame the bullets it fired are counted (untimed) and the bare world
// fires as many before its steps, so both carry about the same bullets (both counts are shown).
// Counters: the time ratio (game frame / bare steps of that frame's time) and the heap
// allocations per frame once every pool is warm (no stone is spawned or broken: their HP
// outlasts the run), beside those of the engine's own frame for the same screen with a finger
// held down and no game, so what the game adds shows on its own.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/assets/install_assets.h"
#include "engine/assets/registry.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/register_physics2d.h"
#include "engine/physics2d/rigid_body2d.h"
#include "engine/render/camera.h"
#include "engine/render/register_render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/text.h"
#include "framework/core/auto_loader.h"
#include "framework/core/register_framework.h"
#include "framework/pool/pools_manager.h"
#include "stone_shooter/game/bounds_generator_manager.h"
#include "stone_shooter/game/bullet.h"
#include "stone_shooter/game/coin_manager.h"
#include "stone_shooter/game/game_manager.h"
#include "stone_shooter/game/player.h"
#include "stone_shooter/game/score_manager.h"
#include "stone_shooter/game/stone.h"
#include "stone_shooter/game/universal_input.h"
#include "stone_shooter/register_stone_shooter.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kStones = 8;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;
constexpr float kBulletSpeed = 10.f;
constexpr float kGravity = -9.81f;
constexpr float kGravityScale = 0.55f;
constexpr float kShelfY = -1.5f;

engine::Vec2 stoneAt(int i) { return {-2.2f + 0.63f * static_cast<float>(i), 1.f + 0.5f * static_cast<float>(i % 3)}; }
engine::Vec2 stoneVelocity(int i) { return {i % 2 ? 1.2f : -1.2f, 0.f}; }

struct Game {
  std::filesystem::path assets;
  engine::Application app{5};
  engine::Input* input = nullptr;
  Quarrix::Player* player = nullptr;

  Game() {
    app.log().setConsole(false);
    assets = std::filesystem::temp_directory_path() / ("bench_stone_shooter_" + std::to_string(::getpid()));
    write("pool/bullet", R"({"root": {"name": "Bullet", "components": [{"type": "RigidBody2D", "bodyType": "Kinematic"},
      {"type": "BoxCollider2D", "size": [0.14, 0.34]}, {"type": "Quarrix::Bullet", "_bulletVelocity": [0, 10]}]}})");
    write("pool/bound", R"({"root": {"name": "Bound", "components": [{"type": "BoxCollider2D", "size": [1, 30], "bounciness": 1, "friction": 0},
      {"type": "Quarrix::Bound"}]}})");
    input = &engine::installInput(app);
    engine::installUi(app);
    engine::installPhysics2D(app);
    engine::tween::installTweens(app);
    app.add<engine::SettingsStore>(engine::SettingsStore::inMemory(app.log()));
    engine::Registry r;
    engine::registerPhysics2D(r);
    engine::registerRender(r);
    engine::registerUi(r);
    Orlix::registerFramework(r);
    Quarrix::registerStoneShooter(r);
    engine::installAssets(app, assets, std::move(r));
    Orlix::Core::AutoLoader::LoadAutoLoadableObjects(app);
    app.scenes().registerScene("Bench", [this](engine::Scene& s) { build(s); });
    app.scenes().loadNow("Bench");
  }
  ~Game() {
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
  }

  void write(const std::string& path, const std::string& json) {
    const auto file = assets / "templates" / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
  }

  void build(engine::Scene& s) {
    engine::SceneObject& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0.f, 0.5f, -10.f});
    auto& c = cam.addComponent<engine::Camera>();
    c.setOrthographic(true);
    c.setOrthographicSize(5.5f);
    engine::SceneObject& canvas = s.createObject("Canvas", nullptr, true);
    canvas.addComponent<engine::Canvas>();
    engine::SceneObject& surface = s.createObject("Touch", &canvas, true);
    surface.rectTransform()->setAnchors({0.f, 0.f}, {1.f, 1.f});
    surface.addComponent<engine::Image>();
    surface.addComponent<Quarrix::UniversalInput>();
    engine::SceneObject& managers = s.createObject("Managers");
    managers.addComponent<Quarrix::GameManager>();
    managers.addComponent<Quarrix::ScoreManager>();
    managers.addComponent<Quarrix::CoinManager>();
    managers.addComponent<Quarrix::BoundsGeneratorManager>();
    // The stones bounce on a shelf above the cannon (bullets pass through it), so the game
    // never ends while it is measured.
    engine::SceneObject& floor = s.createObject("Shelf");
    floor.transform().setPosition({0.f, kShelfY, 0.f});
    auto& fb = floor.addComponent<engine::BoxCollider2D>();
    fb.setSize({14.f, 0.2f});
    fb.setBounciness(1.f);
    fb.setFriction(0.f);
    engine::SceneObject& p = s.createObject("Player");
    p.transform().setPosition({0.f, -3.85f, 0.f});
    p.addComponent<engine::RigidBody2D>().setKinematic(true);
    p.addComponent<engine::BoxCollider2D>().setSize({0.9f, 1.1f});
    std::vector<engine::Ref<engine::SceneObject>> muzzles;
    for (float x : {-0.17f, 0.17f}) {
      engine::SceneObject& m = s.createObject("Muzzle", &p);
      m.transform().setLocalPosition({x, 0.7f, 0.f});
      muzzles.emplace_back(&m);
    }
    player = &p.addComponent<Quarrix::Player>();
    player->_bulletPositions = muzzles;
    player->_useInspectorValues = true;
    player->_shootSpeed = 30.f;
    for (int i = 0; i < kStones; ++i) {
      engine::SceneObject& o = s.createObject("Stone");
      o.transform().setPosition({stoneAt(i), 0.f});
      auto& rb = o.addComponent<engine::RigidBody2D>();
      rb.setGravityScale(kGravityScale);
      rb.setFreezeRotation(true);
      auto& col = o.addComponent<engine::CircleCollider2D>();
      col.setRadius(0.3f);
      col.setBounciness(1.f);
      col.setFriction(0.f);
      engine::SceneObject& label = s.createObject("HP", &o, true);
      auto& text = label.addComponent<engine::Text>();
      auto& stone = o.addComponent<Quarrix::Stone>();
      stone._hpText = engine::Ref<engine::Text>(&text);
      stone._hp = 100000000;  // outlasts the run: nothing breaks while it is measured
      stone._startFlyingVelocity = stoneVelocity(i);
    }
  }

  void start() {
    // Hold the finger down in the middle: the game starts and the cannon fires on.
    const engine::Camera* cam = engine::Camera::main(app);
    const engine::Vec3 at = cam->worldToScreenPoint({0.f, 0.f, 0.f});
    input->pressTouch(0, {at.x, at.y});
    app.step(kFrame);
    for (Quarrix::Stone* s : app.findObjectsOfType<Quarrix::Stone>()) s->EnableMovement();
  }
  size_t bulletsOut() const { return Orlix::Pool::PoolsManager::Find(typeid(Quarrix::Bullet))->activeCount(); }
  // Bullets in flight now that were not in the last call's.
  int newlyFired() {
    now_ = app.findObjectsOfType<Quarrix::Bullet>();
    std::sort(now_.begin(), now_.end());
    int fired = 0;
    for (Quarrix::Bullet* b : now_) fired += std::binary_search(before_.begin(), before_.end(), b) ? 0 : 1;
    before_.swap(now_);
    return fired;
  }

 private:
  std::vector<Quarrix::Bullet*> before_, now_;
};

// The same bodies in a bare world: shelf, walls, cannon, stones, and bullets fired at the
// cannon's rate as kinematic sensors, taken out of the world when they pass y 7 or touch a
// stone, as the game's pool takes its bullets back.
struct Bare : b2ContactListener {
  b2World world{b2Vec2(0.f, kGravity)};
  std::vector<b2Body*> free, out, spent;
  explicit Bare(float halfWidth) {
    world.SetContactListener(this);
    auto box = [&](b2Vec2 at, b2Vec2 half, bool sensor, b2BodyType type) {
      b2BodyDef def;
      def.type = type;
      def.position = at;
      b2PolygonShape shape;
      shape.SetAsBox(half.x, half.y);
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.isSensor = sensor;
      fd.restitution = 1.f;
      fd.friction = 0.f;
      b2Body* b = world.CreateBody(&def);
      b->CreateFixture(&fd);
      return b;
    };
    box({0.f, kShelfY}, {7.f, 0.1f}, false, b2_staticBody);
    box({-halfWidth - 0.5f, 0.5f}, {0.5f, 15.f}, false, b2_staticBody);
    box({halfWidth + 0.5f, 0.5f}, {0.5f, 15.f}, false, b2_staticBody);
    box({0.f, -3.85f}, {0.45f, 0.55f}, true, b2_kinematicBody);
    for (int i = 0; i < kStones; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = b2Vec2(stoneAt(i).x, stoneAt(i).y);
      def.linearVelocity = b2Vec2(stoneVelocity(i).x, stoneVelocity(i).y);
      def.gravityScale = kGravityScale;
      def.fixedRotation = true;
      b2CircleShape circle;
      circle.m_radius = 0.3f;
      b2FixtureDef fd;
      fd.shape = &circle;
      fd.density = 1.f;
      fd.restitution = 1.f;
      fd.friction = 0.f;
      world.CreateBody(&def)->CreateFixture(&fd);
    }
    for (int i = 0; i < 128; ++i) {
      b2Body* b = box({0.f, 20.f}, {0.07f, 0.17f}, true, b2_kinematicBody);
      b->SetEnabled(false);
      free.push_back(b);
    }
    out.reserve(128);
    spent.reserve(128);
  }
  void BeginContact(b2Contact* c) override {
    b2Body* a = c->GetFixtureA()->GetBody();
    b2Body* b = c->GetFixtureB()->GetBody();
    if (a->GetType() == b2_kinematicBody && c->GetFixtureA()->IsSensor() && b->GetType() == b2_dynamicBody) spent.push_back(a);
    if (b->GetType() == b2_kinematicBody && c->GetFixtureB()->IsSensor() && a->GetType() == b2_dynamicBody) spent.push_back(b);
  }
  void takeBack(b2Body* b) {
    auto it = std::find(out.begin(), out.end(), b);
    if (it == out.end()) return;  // the cannon's hull, or already back
    out.erase(it);
    b->SetEnabled(false);
    free.push_back(b);
  }
  // Bullets leave the muzzles, one from each in turn.
  void fire(int count) {
    for (int i = 0; i < count && !free.empty(); ++i) {
      b2Body* b = free.back();
      free.pop_back();
      b->SetEnabled(true);
      b->SetTransform(b2Vec2(muzzle_++ % 2 ? 0.17f : -0.17f, -3.15f), 0.f);
      b->SetLinearVelocity(b2Vec2(0.f, kBulletSpeed));
      out.push_back(b);
    }
  }
  unsigned muzzle_ = 0;
  void step() {
    world.Step(kStep, engine::Physics2D::kVelocityIterations, engine::Physics2D::kPositionIterations);
    for (b2Body* b : spent) takeBack(b);
    spent.clear();
    for (size_t i = out.size(); i-- > 0;)
      if (out[i]->GetPosition().y > 7.f) takeBack(out[i]);
  }
};

// The engine's own per-frame cost of the same screen with no game on it: a canvas, a touch
// surface and a finger held down. Its allocations are the floor the game's frames stand on.
struct UiOnly {
  engine::Application app{5};
  UiOnly() {
    app.log().setConsole(false);
    engine::Input& input = engine::installInput(app);
    engine::installUi(app);
    app.scenes().registerScene("Floor", [](engine::Scene& s) {
      engine::SceneObject& canvas = s.createObject("Canvas", nullptr, true);
      canvas.addComponent<engine::Canvas>();
      engine::SceneObject& surface = s.createObject("Touch", &canvas, true);
      surface.rectTransform()->setAnchors({0.f, 0.f}, {1.f, 1.f});
      surface.addComponent<engine::Image>();
    });
    app.scenes().loadNow("Floor");
    input.pressTouch(0, {540.f, 900.f});
    for (int i = 0; i < 10; ++i) app.step(kFrame);
  }
};

void StoneShooterFrameVsBareBox2D(benchmark::State& state) {
  Game game;
  game.start();
  Bare bare(Quarrix::cameraHalfWidth(game.app));
  // Warm up for a minute of play: the bullet pool grows only when more bullets are out than
  // ever before, so it reaches its working size (and contacts and buffers theirs) first.
  for (int i = 0; i < 3600; ++i) game.app.step(kFrame);
  game.newlyFired();
  double clock = 0.0, stepped = 0.0;
  UiOnly floor;
  Clock::duration gameTime{}, bareTime{};
  uint64_t allocations = 0, floorAllocations = 0, frames = 0;
  size_t bullets = 0, bareBullets = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      bench::AllocationScope scope;
      game.app.step(kFrame);
      allocations += scope.count();
    }
    const auto t1 = Clock::now();
    const int fired = game.newlyFired();
    // The bare world fires what the game fired, then runs the fixed steps that the frame's
    // time calls for.
    clock += kFrame;
    const auto t2 = Clock::now();
    bare.fire(fired);
    while (stepped + kStep <= clock + 1e-9) {
      bare.step();
      stepped += kStep;
    }
    const auto t3 = Clock::now();
    {
      bench::AllocationScope scope;
      floor.app.step(kFrame);
      floorAllocations += scope.count();
    }
    gameTime += t1 - t0;
    bareTime += t3 - t2;
    ++frames;
    bullets += game.bulletsOut();
    bareBullets += bare.out.size();
  }
  const double bareSeconds = std::chrono::duration<double>(bareTime).count();
  state.counters["ratio"] = bareSeconds > 0 ? std::chrono::duration<double>(gameTime).count() / bareSeconds : 0.0;
  const double perFrame = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  const double floorPerFrame = frames ? static_cast<double>(floorAllocations) / static_cast<double>(frames) : 0.0;
  state.counters["allocs_per_frame"] = perFrame;
  state.counters["engine_ui_allocs_per_frame"] = floorPerFrame;
  // What the game itself adds to the frame of an idle screen with a finger down.
  state.counters["game_allocs_per_frame"] = perFrame - floorPerFrame;
  state.counters["bullets_in_flight"] = frames ? static_cast<double>(bullets) / static_cast<double>(frames) : 0.0;
  state.counters["bare_bullets_in_flight"] = frames ? static_cast<double>(bareBullets) / static_cast<double>(frames) : 0.0;
  state.counters["stones"] = static_cast<double>(game.app.findObjectsOfType<Quarrix::Stone>().size());
}
BENCHMARK(StoneShooterFrameVsBareBox2D)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
