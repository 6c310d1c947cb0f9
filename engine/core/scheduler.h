#pragma once
// Delayed calls and timed routines of components.
//
// Walk rules (both lists): entries added while a phase walks the list are not run in that
// phase; entries stopped or cancelled during the walk are skipped and removed after it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
class Time;
class Log;

class Scheduler {
 public:
  Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // A repeating call fires at most this many times in one frame; what fell due beyond that
  // in a long frame is skipped, and the schedule goes on from the next due time.
  static constexpr int kMaxFiresPerFrame = 32;

  // Delayed calls, on scaled time. interval < 0: once; otherwise the n-th fire (from 0) is due
  // at now + delay + n * interval (interval must be above 0: Component refuses others).
  void invoke(Component& owner, std::string name, float delay, float interval, std::function<void()> call);
  void cancelInvoke(const Component& owner, std::string_view name);
  void cancelInvokes(const Component& owner);
  bool isInvoking(const Component& owner, std::string_view name) const;
  size_t delayedCallCount() const;

  // Routines. start runs the first step at once.
  RoutineHandle start(Component& owner, Routine routine);
  void stop(RoutineHandle handle);
  void stopAll(const Component& owner);
  bool isRunning(RoutineHandle handle) const;
  size_t routineCount() const;

  // Frame phases.
  void runRoutines();
  void runDelayedCalls();

  // Drops everything (application shutdown).
  void clear();

 private:
  struct Call {
    Ref<Component> owner;
    std::string name;
    std::function<void()> fn;
    double first;   // due time of the first fire
    uint64_t fires;  // fires so far
    float interval;
    bool cancelled;
    double due() const { return first + static_cast<double>(fires) * interval; }
  };
  struct Running {
    uint32_t id;
    Ref<Component> owner;
    Routine::Handle h;
    double waitStart;    // clock value when the wait began
    uint64_t waitFrame;  // frame in which the wait began
    bool running;        // inside resume(): the frame must not be destroyed yet
    bool stopped;
  };

  // Runs one step of routines_[index]; returns false when the routine is over. During a step
  // entries are only appended, so the index stays that routine's.
  bool step(size_t index);
  void finish(Running& r);
  bool due(const Running& r) const;

  const Time& time_;
  Log& log_;
  std::vector<Call> calls_;
  std::vector<Running> routines_;
  uint32_t nextId_ = 1;
  bool walkingCalls_ = false;
};

}  // namespace engine
