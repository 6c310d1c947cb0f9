// Drawing the shipped games' frames off-screen at 1080 x 1920 with the software renderer, each
// against the floor of SDL drawing the very list of triangles and texture copies the frame was
// prepared into, both timed in the same iteration: the ratio is what the front end adds to what
// SDL must do anyway. The front end's own work per frame (walking the scene, culling, clipping,
// sorting, laying out labels: everything but SDL's rasterising) is timed on its own.
//
// Each game is played by its autoplay player as in `arcade --autoplay`: the campaign's battle
// ("Main") after 1,200 frames, the stone shooter once it is in play. The game steps between
// drawn frames, untimed, so every frame drawn is a new one. A label whose text changed (a
// counter ticking) is laid out and composed anew into memory the painter already holds; only
// a frame where a cache had to grow (a glyph never shown, more labels at once than before, a
// drawing shown larger, a kept list holding more than ever before) may allocate, and so may
// the first frame of a scene the game loads (the battle's next level, once it is won: the
// engine builds its lookups anew). The frames where neither happened are the steady ones,
// whose allocations are counted on their own; the share of frames whose labels changed and
// the share of meshes whose faces were kept from the frame before are reported.
//
// A screenshot's PNG encoding of the battle's frame, against zlib deflating the very bytes the
// file holds (its filtered rows) at the same level, in the same iteration.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "apps/arcade_bot.h"
#include "apps/session.h"
#include <zlib.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/application.h"
#include "frontend/png_capture.h"
#include "frontend/png_encoder.h"
#include "frontend/scene_renderer.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr double kFrame = 1.0 / 60.0;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Played {
  arcade::Session session;
  arcade::ArcadeBot bot;

  static arcade::Options options(const char* scene) {
    arcade::Options o;
    o.scene = scene;
    o.headless = true;
    o.inMemoryStore = true;
    o.autoplay = true;
    return o;
  }
  Played(const char* scene, int frames) : session((options(scene))), bot((session.openFirstScene(), session.app())) {
    session.app().log().setConsole(false);
    frontend::fitScreen(session.app(), kWidth, kHeight);
    for (int i = 0; i < frames; ++i) step();
  }
  void step() {
    bot.beforeFrame();
    session.app().step(kFrame);
    bot.afterFrame();
  }
};

void DrawnFrameVsPreparedList(benchmark::State& state, const char* scene, int warmFrames) {
  Played game(scene, warmFrames);
  engine::Application& app = game.session.app();
  frontend::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  frontend::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  frontend::SceneRenderer painter(renderer.get(), app.log());
  // Fonts, label pieces and the kept lists are made over the first frames, as in a running game.
  for (int i = 0; i < 60; ++i) {
    game.step();
    painter.draw(app);
  }

  Clock::duration frameTime{}, floorTime{}, prepareTime{};
  uint64_t allocations = 0, frames = 0, triangles = 0, calls = 0, steadyAllocations = 0, steadyFrames = 0, relaidFrames = 0,
           meshesKept = 0, meshesMade = 0;
  for (auto _ : state) {
    const float sinceLoad = app.time().timeSinceLevelLoad();
    game.step();
    const bool loaded = app.time().timeSinceLevelLoad() < sinceLoad;
    const uint64_t grownBefore = painter.cachesGrown(), laidOutBefore = painter.text().laidOutSoFar();
    const auto t0 = Clock::now();
    uint64_t made = 0;
    {
      const bench::AllocationScope scope;
      const frontend::DrawList& list = painter.prepare(app);
      made = scope.count();
      const auto prepared = Clock::now();
      prepareTime += prepared - t0;
      list.submit(renderer.get());
      SDL_RenderPresent(renderer.get());
      triangles += list.triangles();
      calls += list.calls();
      meshesKept += painter.meshes().meshesKept();
      meshesMade += painter.meshes().meshesMade();
    }
    const auto t1 = Clock::now();
    painter.lastFrame().submit(renderer.get());
    SDL_RenderPresent(renderer.get());
    const auto t2 = Clock::now();
    allocations += made;
    if (painter.text().laidOutSoFar() != laidOutBefore) ++relaidFrames;
    if (painter.cachesGrown() == grownBefore && !loaded) {
      steadyAllocations += made;
      ++steadyFrames;
    }
    frameTime += t1 - t0;
    floorTime += t2 - t1;
    ++frames;
    state.SetIterationTime(seconds(t1 - t0));
  }
  const double n = static_cast<double>(frames);
  state.counters["frame_ms"] = 1e3 * seconds(frameTime) / n;
  state.counters["sdl_floor_ms"] = 1e3 * seconds(floorTime) / n;
  state.counters["front_end_ms"] = 1e3 * seconds(prepareTime) / n;
  state.counters["ratio"] = seconds(frameTime) / seconds(floorTime);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["steady_allocs_per_frame"] = steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
  state.counters["steady_frames_share"] = static_cast<double>(steadyFrames) / n;
  state.counters["relaid_frames_share"] = static_cast<double>(relaidFrames) / n;
  state.counters["triangles"] = static_cast<double>(triangles) / n;
  state.counters["sdl_calls"] = static_cast<double>(calls) / n;
  state.counters["meshes_kept_share"] = meshesKept + meshesMade ? static_cast<double>(meshesKept) / static_cast<double>(meshesKept + meshesMade) : 0.0;
}

void PngEncodeVsDeflate(benchmark::State& state) {
  Played game("Main", 1200);
  const frontend::SurfacePtr picture = frontend::renderToSurface(game.session.app(), kWidth, kHeight);
  const std::vector<uint8_t> rows = frontend::pngRows(*picture);
  std::vector<uint8_t> packed(compressBound(rows.size()));
  Clock::duration encodeTime{}, floorTime{};
  uint64_t frames = 0;
  size_t fileBytes = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    uLongf size = packed.size();
    if (compress2(packed.data(), &size, rows.data(), rows.size(), frontend::kPngLevel) != Z_OK) state.SkipWithError("zlib failed");
    benchmark::DoNotOptimize(packed.data());
    const auto t1 = Clock::now();
    const std::vector<uint8_t> file = frontend::encodePng(*picture);
    benchmark::DoNotOptimize(file.data());
    const auto t2 = Clock::now();
    floorTime += t1 - t0;
    encodeTime += t2 - t1;
    fileBytes = file.size();
    ++frames;
    state.SetIterationTime(seconds(t2 - t1));
  }
  const double n = static_cast<double>(frames);
  state.counters["encode_ms"] = 1e3 * seconds(encodeTime) / n;
  state.counters["deflate_ms"] = 1e3 * seconds(floorTime) / n;
  state.counters["ratio"] = seconds(encodeTime) / seconds(floorTime);
  state.counters["file_kib"] = static_cast<double>(fileBytes) / 1024.0;
}

}  // namespace

BENCHMARK(PngEncodeVsDeflate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(DrawnFrameVsPreparedList, BattleMain, "Main", 1200)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(DrawnFrameVsPreparedList, StoneShooter, "StoneShooter", 600)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
