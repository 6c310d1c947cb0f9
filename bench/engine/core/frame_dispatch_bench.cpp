// The per-frame cost of stepping 10,000 components through the application, against a plain
// loop of the same virtual calls over the same objects, and the heap allocations of a frame.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/alloc_counter.h"
#include "engine/core/application.h"

namespace {

using namespace engine;

struct Spinner : Component {
  float angle = 0;
  void onUpdate() override { angle += 0.5f; }
};

constexpr int kComponents = 10'000;

struct World {
  Application app;
  std::vector<Component*> all;
  World() {
    app.log().setConsole(false);
    for (int i = 0; i < kComponents; ++i) all.push_back(&app.createObject("S").addComponent<Spinner>());
    app.step(1.0 / 60.0);  // start them
  }
};

void BM_FloorVirtualLoop(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    for (Component* c : w.all) c->onUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FloorVirtualLoop);

// One whole frame (time, start, updates, routines, delayed calls, destruction) over the same
// components; the ratio to the floor above is printed as a counter.
void BM_ApplicationFrame(benchmark::State& state) {
  World w;
  // Measure the floor in the same run so the ratio does not depend on the machine's mood.
  const auto floorStart = std::chrono::steady_clock::now();
  constexpr int kFloorRounds = 200;
  for (int r = 0; r < kFloorRounds; ++r) {
    for (Component* c : w.all) c->onUpdate();
    benchmark::ClobberMemory();
  }
  const double floorNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - floorStart).count() / kFloorRounds;

  uint64_t allocs = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    bench::AllocationScope scope;
    w.app.step(1.0 / 60.0);
    allocs += scope.count();
  }
  const double frameNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
  state.counters["ratio_to_virtual_loop"] = frameNs / floorNs;
  state.counters["target_ratio"] = 3.0;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_ApplicationFrame);

}  // namespace

BENCHMARK_MAIN();
