#pragma once
// The best time of a measured side and of its floor over a run, each timed in the same
// iteration, so a busy machine's interruptions do not land on one side only; the measured side's
// time is the iteration's (manual time).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace bench {

class BestTimes {
 public:
  using Clock = std::chrono::steady_clock;
  void add(benchmark::State& state, Clock::duration floor, Clock::duration measured) {
    const double f = std::chrono::duration<double>(floor).count(), m = std::chrono::duration<double>(measured).count();
    floor_ = std::min(floor_, f);
    measured_ = std::min(measured_, m);
    state.SetIterationTime(m);
  }
  double floorSeconds() const { return floor_; }
  double measuredSeconds() const { return measured_; }
  double ratio() const { return measured_ / floor_; }

 private:
  double floor_ = 1e300, measured_ = 1e300;
};

}  // namespace bench
