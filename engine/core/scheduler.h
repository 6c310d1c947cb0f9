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

  // Delayed calls, on scaled time. interval < 0: once.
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
    double due;
    float interval;
    bool cancelled;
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

  // Runs one step; returns false when the routine is over.
  bool step(Running& r);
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
