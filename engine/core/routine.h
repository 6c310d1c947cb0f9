#pragma once
// Timed routines: C++ coroutines owned by a component, resumed by the engine once per frame
// or after a wait.
//
//   Routine blink() {
//     for (;;) { toggle(); co_await waitSeconds(0.5f); }
//   }
//   startRoutine(blink());
//
// The first step runs inside startRoutine. A wait always ends in a later frame than the one it
// began in (waitSeconds(0) resumes in the next frame). Waits: nextFrame(), waitSeconds (scaled
// time), waitRealSeconds (unscaled), waitUntil(predicate checked once per frame).

#include "engine/std_compat.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineWait {
  enum class Kind { Frame, Seconds, RealSeconds, Until };
  Kind kind = Kind::Frame;
  float seconds = 0.f;
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  // Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// The awaitable behind every wait: records what the routine waits for in its promise.
struct RoutineAwait {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

inline RoutineAwait nextFrame() { return {RoutineWait{RoutineWait::Kind::Frame, 0.f, {}}}; }
inline RoutineAwait waitSeconds(float s) { return {RoutineWait{RoutineWait::Kind::Seconds, s, {}}}; }
inline RoutineAwait waitRealSeconds(float s) { return {RoutineWait{RoutineWait::Kind::RealSeconds, s, {}}}; }
inline RoutineAwait waitUntil(std::function<bool()> pred) {
  return {RoutineWait{RoutineWait::Kind::Until, 0.f, std::move(pred)}};
}

// Names one started routine; a handle whose routine has ended is harmless.
struct RoutineHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
