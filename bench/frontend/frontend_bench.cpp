// Painting a frame off-screen at 1080 x 1920, against the floor of clearing and presenting an
// empty frame on the same software renderer, both measured in the same iteration. One scene
// like the stone shooter's (about a hundred sprites, numbers on world-space canvases, a score
// canvas) and one like the battle's (lit primitives through a perspective camera, a canvas of
// buttons and counters).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/alloc_counter.h"
#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/scene_renderer.h"

using Clock = std::chrono::steady_clock;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

engine::SceneObject& uiRect(engine::Application& app, const char* name, engine::SceneObject& parent, Vec2 anchor, Vec2 pos,
                            Vec2 size) {
  engine::SceneObject& o = app.createObject(name, &parent, true);
  o.rectTransform()->setAnchors(anchor, anchor);
  o.rectTransform()->setAnchoredPosition(pos);
  o.rectTransform()->setSizeDelta(size);
  return o;
}

void addOverlay(engine::Application& app, int buttons) {
  engine::SceneObject& canvas = app.createObject("Canvas", nullptr, true);
  canvas.addComponent<engine::Canvas>();
  auto& scaler = canvas.addComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {540, 960};
  auto& score = uiRect(app, "Score", canvas, {0.5f, 1}, {0, -60}, {400, 80}).addComponent<engine::Text>();
  score.setText("12.5K");
  score.fontSize = 56;
  score.alignment = engine::TextAnchor::MiddleCenter;
  auto& bar = uiRect(app, "Bar", canvas, {0.5f, 1}, {0, -130}, {460, 16}).addComponent<engine::Image>();
  bar.type = engine::ImageType::Filled;
  bar.setFillAmount(0.6f);
  bar.setColor({0.3f, 0.9f, 0.4f, 1});
  for (int i = 0; i < buttons; ++i) {
    engine::SceneObject& b = uiRect(app, "Button", canvas, {0.5f, 0}, {-180.f + 120.f * static_cast<float>(i % 4), 60.f + 80.f * static_cast<float>(i / 4)}, {110, 70});
    b.addComponent<engine::Image>().setColor({0.4f, 0.6f, 0.9f, 1});
    auto& label = uiRect(app, "Label", b, {0.5f, 0.5f}, {0, 0}, {110, 70}).addComponent<engine::Text>();
    label.setText(std::to_string(25 + 5 * i));
    label.fontSize = 28;
    label.alignment = engine::TextAnchor::MiddleCenter;
  }
}

engine::Camera& addCamera(engine::Application& app, bool orthographic) {
  engine::SceneObject& cam = app.createObject("Main Camera");
  cam.setTag(engine::Camera::kMainCameraTag);
  auto& c = cam.addComponent<engine::Camera>();
  c.setOrthographic(orthographic);
  return c;
}

void stoneShooterLike(engine::Application& app) {
  auto& lib = app.emplace<engine::SpriteLibrary>();
  const engine::SpriteShape shapes[] = {engine::SpriteShape::Circle, engine::SpriteShape::Box, engine::SpriteShape::RoundedBox};
  const char* names[] = {"stone", "bullet", "coin"};
  for (int i = 0; i < 3; ++i) {
    engine::SpriteAsset s;
    s.name = names[i];
    s.shape = shapes[i];
    s.size = Vec2(0.6f + 0.3f * static_cast<float>(i));
    s.cornerRadius = shapes[i] == engine::SpriteShape::RoundedBox ? 0.2f : 0.f;
    lib.add(s);
  }
  engine::Camera& cam = addCamera(app, true);
  cam.transform().setPosition({0, 0, -10});
  for (int i = 0; i < 100; ++i) {
    engine::SceneObject& o = app.createObject("Sprite");
    o.transform().setPosition({-2.5f + 0.05f * static_cast<float>(i % 100), -4.5f + 0.09f * static_cast<float>(i), 0});
    o.transform().setEulerAngles({0, 0, 7.f * static_cast<float>(i)});
    auto& s = o.addComponent<engine::SpriteRenderer>();
    s.setSprite(names[i % 3]);
    s.color = {0.9f, 0.3f + 0.005f * static_cast<float>(i), 0.2f, 1};
    s.sortingOrder = i % 3;
  }
  // Ten stones carry their hit points on world-space canvases.
  for (int i = 0; i < 10; ++i) {
    engine::SceneObject& c = app.createObject("Numbers", nullptr, true);
    c.setActive(false);
    c.addComponent<engine::Canvas>().renderMode = engine::RenderMode::WorldSpace;
    c.rectTransform()->setSizeDelta({200, 100});
    c.rectTransform()->setLocalScale(Vec3(0.01f));
    c.rectTransform()->setPosition({-2.f + 0.4f * static_cast<float>(i), 1.5f, 0});
    auto& t = uiRect(app, "HP", c, {0.5f, 0.5f}, {0, 0}, {200, 100}).addComponent<engine::Text>();
    t.setText(std::to_string(10 * i + 3));
    t.fontSize = 60;
    t.alignment = engine::TextAnchor::MiddleCenter;
    c.setActive(true);
  }
  addOverlay(app, 0);
}

void battleLike(engine::Application& app) {
  engine::Camera& cam = addCamera(app, false);
  cam.transform().setPosition({0, 8, -12});
  cam.transform().setEulerAngles({30, 0, 0});
  engine::SceneObject& ground = app.createObject("Ground");
  ground.addComponent<engine::MeshRenderer>().shape = engine::PrimitiveShape::Plane;
  ground.transform().setLocalScale({2, 1, 4});
  const engine::PrimitiveShape shapes[] = {engine::PrimitiveShape::Cube, engine::PrimitiveShape::Sphere,
                                           engine::PrimitiveShape::Capsule, engine::PrimitiveShape::Cylinder};
  for (int i = 0; i < 24; ++i) {
    engine::SceneObject& o = app.createObject("Thing");
    o.transform().setPosition({-6.f + 2.f * static_cast<float>(i % 7), 0.5f, -4.f + 2.5f * static_cast<float>(i / 7)});
    o.addComponent<engine::MeshRenderer>().shape = shapes[i % 4];
  }
  addOverlay(app, 7);
}

template <void (*Build)(engine::Application&)>
void FrameVsEmptyFrame(benchmark::State& state) {
  engine::Application app;
  app.log().setConsole(false);
  engine::installUi(app);
  app.get<engine::Screen>().setSize(kWidth, kHeight);
  Build(app);
  app.step(1.0 / 60.0);

  frontend::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  frontend::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  frontend::SceneRenderer painter(renderer.get(), app.log());
  painter.draw(app);  // fonts and text textures are made once, as in a running game

  Clock::duration frameTime{}, floorTime{};
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SDL_SetRenderDrawColor(renderer.get(), 20, 30, 40, 255);
    SDL_RenderClear(renderer.get());
    SDL_RenderPresent(renderer.get());
    const auto t1 = Clock::now();
    bench::AllocationScope scope;
    painter.draw(app);
    SDL_RenderPresent(renderer.get());
    allocations += scope.count();
    const auto t2 = Clock::now();
    floorTime += t1 - t0;
    frameTime += t2 - t1;
    ++frames;
    state.SetIterationTime(seconds(t2 - t1));
  }
  const double n = static_cast<double>(frames);
  state.counters["frame_ms"] = 1e3 * seconds(frameTime) / n;
  state.counters["empty_frame_ms"] = 1e3 * seconds(floorTime) / n;
  state.counters["ratio"] = seconds(frameTime) / seconds(floorTime);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}

}  // namespace

BENCHMARK(FrameVsEmptyFrame<stoneShooterLike>)->Name("StoneShooterFrameVsEmptyFrame")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FrameVsEmptyFrame<battleLike>)->Name("BattleFrameVsEmptyFrame")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
