// The heap allocations of the lookups by tag in the first frame after a level load.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/application.h"

namespace {

using namespace engine;

// The lookups by tag of the first frame after a level load, as the games make them (the first
// found, all of them into a kept list, a tag no object carries): the load finds every tag's
// objects, so they allocate nothing.
void TagLookupsAfterALevelLoad(benchmark::State& state) {
  static const char* const kTags[] = {"Player", "Enemy", "Tower", "Coin", "Untagged"};
  Application app;
  app.log().setConsole(false);
  app.scenes().registerScene("Level", [&app](Scene& s) {
    for (int i = 0; i < 2000; ++i) {
      SceneObject& o = s.createObject("O" + std::to_string(i));
      o.setTag(kTags[i % 5]);
      if (i % 7 == 0) s.createObject("Child", &o).setTag(kTags[(i + 1) % 4]);
    }
  });
  std::vector<SceneObject*> found;  // the caller's kept list, grown in the first level
  size_t seen = 0;
  auto lookUp = [&] {
    for (const char* tag : kTags) {
      seen += app.findWithTag(tag) != nullptr;
      app.findAllWithTag(tag, found);
      seen += found.size();
    }
    seen += app.findWithTag("Nobody") != nullptr;
  };
  app.scenes().loadNow("Level");
  lookUp();
  uint64_t allocs = 0, lookups = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app.scenes().loadNow("Level");
    state.ResumeTiming();
    const bench::AllocationScope scope;
    lookUp();
    allocs += scope.count();
    lookups += 11;
  }
  benchmark::DoNotOptimize(seen);
  state.counters["allocs_per_lookup"] = static_cast<double>(allocs) / static_cast<double>(lookups);
}
// A fixed count: the paused load is most of each round, and the timer would not count it.
BENCHMARK(TagLookupsAfterALevelLoad)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
