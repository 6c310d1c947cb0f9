// Cost of the tween update against a bare loop doing the same easing and stores, and heap
// allocations while tweens run and while the reserved capacity is created and killed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/tween/tweens.h"

namespace {

using namespace engine;
using namespace engine::tween;

struct Target : Trackable {
  float value = 0;
};

constexpr auto getValue = [](Target& t) { return t.value; };
constexpr auto setValue = [](Target& t, float v) { t.value = v; };
constexpr float kDt = 1.f / 60.f;

struct Scene {
  // Capacity is reserved for all n tweens up front, and targets is a fixed array, so no target
  // moves while tweens refer to it.
  explicit Scene(int n) : targets(new Target[static_cast<std::size_t>(n)]), tweens(Settings{.tweenCapacity = static_cast<std::size_t>(n)}) {
    for (int i = 0; i < n; ++i) {
      targets[static_cast<std::size_t>(i)].value = static_cast<float>(i % 7);
      // One pass lasts 3600 s, or 216,000 updates of 1/60 s, so the loop mostly measures tweens in
      // mid-flight rather than ends and restarts.
      tweens.to(Ref<Target>(targets[static_cast<std::size_t>(i)]), getValue, setValue, 100.f, 3600.f)
          .setEase(Ease::OutQuad)
          .setLoops(kLoopForever);
    }
    tweens.update(kDt, kDt);  // past the first frame: start values read
  }
  // Declared before tweens so that the targets outlive the tweens that point at them.
  std::unique_ptr<Target[]> targets;
  Tweens tweens;
};

// The floor: the same easing and stores over plain arrays.
struct Bare {
  explicit Bare(int n)
      : start(static_cast<std::size_t>(n)), end(static_cast<std::size_t>(n), 100.f),
        elapsed(static_cast<std::size_t>(n)), out(static_cast<std::size_t>(n)) {
    for (int i = 0; i < n; ++i) start[static_cast<std::size_t>(i)] = static_cast<float>(i % 7);
  }
  void run(float dt) {
    const std::size_t n = out.size();
    for (std::size_t i = 0; i < n; ++i) {
      elapsed[i] += dt;
      // Progress is clamped at 1 in the call below. With start 4, end 100 and an eased value of
      // 0.75 the result is 4 * 0.25 + 100 * 0.75 = 76.
      const float t = elapsed[i] / 3600.f;
      const float e = evaluate(Ease::OutQuad, t < 1.f ? t : 1.f);
      out[i] = start[i] * (1.f - e) + end[i] * e;
    }
    benchmark::ClobberMemory();
  }
  std::vector<float> start, end, elapsed, out;
};

// Both in the same iterations, interleaved, so the ratio sees the same machine state.
void BM_TweenUpdateRatioToBareLoop(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Scene scene(10000);
  Bare bare(10000);
  double tweenNs = 0, bareNs = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    scene.tweens.update(kDt, kDt);
    benchmark::ClobberMemory();
    const auto b = Clock::now();
    bare.run(kDt);
    const auto c = Clock::now();
    tweenNs += std::chrono::duration<double, std::nano>(b - a).count();
    bareNs += std::chrono::duration<double, std::nano>(c - b).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["tween_us"] = tweenNs / n / 1000.0;
  state.counters["bare_us"] = bareNs / n / 1000.0;
  state.counters["ratio"] = bareNs > 0 ? tweenNs / bareNs : 0.0;
}
BENCHMARK(BM_TweenUpdateRatioToBareLoop);

void BM_AllocationsPerFrameWhileRunning(benchmark::State& state) {
  Tweens tweens;  // the default capacities
  std::unique_ptr<Target[]> targets(new Target[500]);
  int completions = 0;
  for (int i = 0; i < 400; ++i) {
    // Durations run from 0.5 s to 0.99 s, so the turning points spread over many frames instead of
    // all falling in one.
    tweens.to(Ref<Target>(targets[static_cast<std::size_t>(i)]), getValue, setValue, 1.f, 0.5f + 0.01f * static_cast<float>(i % 50))
        .setLoops(kLoopForever, LoopType::Yoyo)
        .onComplete([&completions] { ++completions; });
  }
  for (int i = 0; i < 100; ++i) {
    // Targets 400 to 499 belong to the sequences, so no value is driven by two tweens.
    Target& t = targets[static_cast<std::size_t>(400 + i)];
    // One pass takes 0.3 s of tween plus 0.2 s of wait, about 30 frames, then makes the call and
    // restarts.
    tweens.sequence()
        .append(tweens.to(Ref<Target>(t), getValue, setValue, 2.f, 0.3f))
        .appendWait(0.2f)
        .appendCall([&completions] { ++completions; })
        .setLoops(kLoopForever, LoopType::Restart);
  }
  // The first update runs outside the counted loop, so work done once at a tween's start is not
  // charged to a frame.
  tweens.update(kDt, kDt);
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    bench::AllocationScope scope;
    tweens.update(kDt, kDt);
    allocations += scope.count();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_AllocationsPerFrameWhileRunning);

// Creating up to the reserved capacity (500 tweens, 100 sequences of a tween, a wait and a
// call), running a frame, killing everything.
void BM_AllocationsCreateAndKillCapacity(benchmark::State& state) {
  // Lives across rounds: each round must end with everything killed, or the next would need room
  // beyond the 500 tweens and 100 sequences.
  Tweens tweens;
  std::unique_ptr<Target[]> targets(new Target[500]);
  uint64_t allocations = 0, rounds = 0;
  int calls = 0;
  for (auto _ : state) {
    bench::AllocationScope scope;
    for (int i = 0; i < 400; ++i) {
      tweens.to(Ref<Target>(targets[static_cast<std::size_t>(i)]), getValue, setValue, 1.f, 1.f)
          .setEase(Ease::OutBack)
          .onKill([&calls] { ++calls; });
    }
    for (int i = 0; i < 100; ++i) {
      // A pointer, so the callback can copy it; the loop variable itself is gone by the time the
      // call could run.
      Target* t = &targets[static_cast<std::size_t>(400 + i)];
      tweens.sequence()
          .append(tweens.to(Ref<Target>(*t), getValue, setValue, 2.f, 0.3f))
          .appendWait(0.2f)
          .appendCall([t] { t->value = 0; })
          .setId("popup");
    }
    tweens.update(kDt, kDt);
    // Removes the sequences by their shared id; the 400 plain tweens carry no id and are left to
    // killAll, so both ways of killing are counted.
    tweens.killById("popup", true);
    tweens.killAll();
    allocations += scope.count();
    ++rounds;
  }
  state.counters["allocs_per_round"] = static_cast<double>(allocations) / static_cast<double>(rounds);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_AllocationsCreateAndKillCapacity);

}  // namespace

BENCHMARK_MAIN();
