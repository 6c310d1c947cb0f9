// The input stage of a frame while taps faster than frames wait: one finger's backlog of taps,
// of which each frame takes one landing or lift, and a second finger dragged every frame. The
// floor takes the same two events a frame from one plain queue and applies them to two
// touches. The cost may not grow with the backlog: a thousand waiting taps and a hundred
// thousand give the same ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>

#include "bench/support/alloc_counter.h"
#include "bench/support/best_times.h"
#include "engine/core/application.h"
#include "engine/input/input.h"

namespace {

using namespace engine;
using Clock = bench::BestTimes::Clock;

void InputFrameWithTapBacklogVsQueue(benchmark::State& state) {
  const int taps = static_cast<int>(state.range(0));
  Application app;
  app.log().setConsole(false);
  Input& input = installInput(app);
  auto refill = [&] {
    while (input.pendingEvents() < 2u * static_cast<size_t>(taps)) {
      if (input.touchHeld(0))
        input.releaseTouch(0);
      else
        input.pressTouch(0, {10, 10});
    }
  };
  input.pressTouch(1, {0, 0});
  refill();
  input.onInput(app);

  // The floor: the same events in one queue, applied to two touches.
  std::deque<PendingEvent> queue;
  for (int i = 0; i < 2 * taps; ++i) queue.push_back({i % 2 ? PendingEvent::Kind::Release : PendingEvent::Kind::Press, 0, Vec2(10.f), false});
  Touch touches[2] = {};

  uint64_t allocs = 0;
  bench::BestTimes best;
  float x = 0;
  for (auto _ : state) {
    x += 1.f;
    const auto t0 = Clock::now();
    queue.push_back({PendingEvent::Kind::Move, 1, Vec2(x, 0.f), true});
    const PendingEvent tap = queue.front();
    queue.pop_front();
    touches[0].phase = tap.kind == PendingEvent::Kind::Press ? TouchPhase::Began : TouchPhase::Ended;
    touches[0].position = tap.position;
    const PendingEvent move = queue.back();
    queue.pop_back();
    touches[1].deltaPosition = move.position - touches[1].position;
    touches[1].position = move.position;
    benchmark::DoNotOptimize(touches);
    const auto t1 = Clock::now();
    {
      const bench::AllocationScope scope;
      input.moveTouch(1, {x, 0});
      input.onInput(app);
      allocs += scope.count();
    }
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(input.touchCount());
    queue.push_back(tap);
    refill();
    best.add(state, t1 - t0, t2 - t1);
  }
  state.counters["frame_ns"] = 1e9 * best.measuredSeconds();
  state.counters["queue_ns"] = 1e9 * best.floorSeconds();
  state.counters["ratio"] = best.ratio();
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(InputFrameWithTapBacklogVsQueue)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
