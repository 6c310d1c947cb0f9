// The per-frame cost of stepping 10,000 components through the application, against a plain
// loop of the same virtual calls over the same objects (the floor), and the heap allocations
// of a frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/support/alloc_counter.h"
#include "engine/core/application.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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

// One whole frame (time, start, updates, routines, delayed calls, destruction) over the same
// components, against a plain loop of their virtual calls, each timed in the same iteration; the
// best time of each over the run is compared, so a busy machine's interruptions do not land on
// one side only.
void ApplicationFrameVsVirtualLoop(benchmark::State& state) {
  World w;
  uint64_t allocs = 0;
  double bestFloor = 1e300, bestFrame = 1e300;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (Component* c : w.all) c->onUpdate();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    const bench::AllocationScope scope;
    w.app.step(1.0 / 60.0);
    allocs += scope.count();
    const auto t2 = Clock::now();
    bestFloor = std::min(bestFloor, seconds(t1 - t0));
    bestFrame = std::min(bestFrame, seconds(t2 - t1));
    state.SetIterationTime(seconds(t2 - t1));
  }
  state.counters["frame_us"] = 1e6 * bestFrame;
  state.counters["virtual_loop_us"] = 1e6 * bestFloor;
  state.counters["ratio_to_virtual_loop"] = bestFrame / bestFloor;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(ApplicationFrameVsVirtualLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
