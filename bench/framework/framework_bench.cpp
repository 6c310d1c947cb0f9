// Raising an event against a plain loop of virtual calls on the same receivers, and a warmed
// pool's retrieve and return, with the heap allocations of each.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "bench/support/alloc_counter.h"
#include "engine/assets/install_assets.h"
#include "engine/assets/registry.h"
#include "engine/core/application.h"
#include "engine/tween/tween_system.h"
#include "framework/core/auto_loader.h"
#include "framework/core/register_framework.h"
#include "framework/events/event.h"
#include "framework/pool/pools_manager.h"

// A receiver outside the anonymous namespace, so that, as for game code, the compiler cannot
// know every override and turn the floor's virtual calls into direct ones. Its body is kept
// out of line: a game's handlers live in other files, so neither side can inline them (the
// compiler otherwise guessed the floor's target, compared the vtable entry and inlined the
// increment, leaving the floor without any call at all).
struct BenchCounter {
  int n = 0;
  virtual ~BenchCounter() = default;
  [[gnu::noinline]] virtual void Hit();
};
void BenchCounter::Hit() { ++n; }

namespace {

using Counter = BenchCounter;

template <class F>
double nanosPerCall(F&& f, int rounds) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) f();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void BM_EventCall(benchmark::State& state) {
  const int subscribers = static_cast<int>(state.range(0));
  std::vector<Counter> targets(static_cast<size_t>(subscribers));
  Orlix::Event<> e("Bench");
  std::vector<Counter*> plain;
  for (auto& t : targets) {
    e += Orlix::Handler<>(&t, &Counter::Hit);
    plain.push_back(&t);
  }
  // The floor: what any code calling these receivers must do, a loop of virtual calls (in the
  // event's order, last subscribed first).
  auto floor = [&] {
    for (size_t i = plain.size(); i-- > 0;) plain[i]->Hit();
    benchmark::ClobberMemory();
  };
  auto raise = [&] {
    e.Call();
    benchmark::ClobberMemory();
  };
  uint64_t allocs = 0;
  double bestFloor = 1e300, bestRaise = 1e300;
  int samples = 0;
  for (auto _ : state) {
    // Both sides timed in the same iteration, interleaved; the best of each over the run is
    // compared, so a busy machine's interruptions do not land on one side only.
    bestFloor = std::min(bestFloor, nanosPerCall(floor, 2000));
    bench::AllocationScope scope;
    bestRaise = std::min(bestRaise, nanosPerCall(raise, 2000));
    allocs += scope.count();
    ++samples;
  }
  state.counters["ratio_to_plain_loop"] = bestRaise / bestFloor;
  state.counters["target_ratio"] = 2.0;
  state.counters["allocs_per_call"] = static_cast<double>(allocs) / (2000.0 * samples);
}
BENCHMARK(BM_EventCall)->Arg(1)->Arg(4)->Arg(16);

struct BenchBullet : Orlix::Pool::PoolableElement {};

void BM_PoolRetrieveReturn(benchmark::State& state) {
  const auto assets = std::filesystem::temp_directory_path() / ("bench_framework_" + std::to_string(::getpid()));
  std::filesystem::create_directories(assets / "templates");
  std::ofstream(assets / "templates" / "bullet.json") << R"({"root": {"name": "Bullet", "components": [{"type": "Bench::Bullet"}]}})";
  {
    engine::Application app;
    app.log().setConsole(false);
    engine::tween::installTweens(app);
    engine::Registry r;
    Orlix::registerFramework(r);
    r.add<BenchBullet>("Bench::Bullet");
    engine::installAssets(app, assets, std::move(r));
    Orlix::Core::AutoLoader::LoadAutoLoadableObjects(app);
    app.scenes().registerScene("S", [](engine::Scene&) {});
    app.scenes().loadNow("S");
    // Warm: the pool creates its clones once.
    std::vector<BenchBullet*> warm;
    for (int i = 0; i < 64; ++i) warm.push_back(&Orlix::Pool::PoolsManager::RetrieveElement<BenchBullet>());
    for (auto* b : warm) Orlix::Pool::PoolsManager::ReturnElement(*b);
    uint64_t allocs = 0;
    for (auto _ : state) {
      bench::AllocationScope scope;
      auto& b = Orlix::Pool::PoolsManager::RetrieveElement<BenchBullet>();
      Orlix::Pool::PoolsManager::ReturnElement(b);
      allocs += scope.count();
    }
    state.counters["allocs_per_round"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  }
  std::filesystem::remove_all(assets);
}
BENCHMARK(BM_PoolRetrieveReturn);

}  // namespace

BENCHMARK_MAIN();
