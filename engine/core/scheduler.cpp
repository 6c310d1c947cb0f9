/*
 * Runs delayed calls and coroutine routines on behalf of components, from two vectors that a phase
 * function walks by index. invoke and start append entries stamped with the current clock;
 * runDelayedCalls and runRoutines later compare them with the clock and fire or resume what is
 * due. Callbacks may re-enter the scheduler, so cancelling or stopping during a walk leaves the
 * entry in place, and the walk erases it at its end. A routine goes through step until it returns,
 * throws or is stopped, then through finish, which frees its frame and lowers the owner's count.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Frame times are sums of floats; a due time this close counts as reached.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
  calls_.clear();
  for (auto& r : routines_)
    if (r.h && !r.running) {
      r.h.destroy();
      r.h = {};
    }
  routines_.clear();
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::invoke(Component& owner, std::string name, float delay, float interval, std::function<void()> call) {
  if (!call) return;
  // A negative, infinite or NaN delay becomes 0. Even then the call waits for the next
  // runDelayedCalls, because nothing is fired from here.
  const float wait = std::isfinite(delay) ? std::max(0.f, delay) : 0.f;
  calls_.push_back({Ref<Component>(&owner), std::move(name), std::move(call), time_.timePrecise() + wait, 0, interval, false});
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view name) {
  for (auto& c : calls_)
    if (c.owner.rawUnchecked() == &owner && c.name == name) c.cancelled = true;
  // During a walk the mark is enough: erasing here would shift the indices runDelayedCalls relies
  // on.
  if (!walkingCalls_) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

void Scheduler::cancelInvokes(const Component& owner) {
  for (auto& c : calls_)
    if (c.owner.rawUnchecked() == &owner) c.cancelled = true;
  if (!walkingCalls_) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.owner.alive() && c.owner.rawUnchecked() == &owner && c.name == name;
  });
}

size_t Scheduler::delayedCallCount() const {
  return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled && c.owner.alive(); }));
}

void Scheduler::runDelayedCalls() {
  walkingCalls_ = true;
  const double now = time_.timePrecise();
  // Entries are not erased during the walk, so calls_[i] stays the same entry across a call
  // (the vector may grow and move; the callback is moved out while it runs).
  const size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    for (int fired = 0; fired < kMaxFiresPerFrame; ++fired) {
      // Looked up again in each round, since the previous callback may have grown calls_ and moved
      // its entries.
      Call& c = calls_[i];
      if (c.cancelled) break;
      if (!c.owner.alive() || c.owner->isGoing()) {
        c.cancelled = true;
        break;
      }
      if (now + kTimeSlack < c.due()) break;
      const bool once = c.interval < 0;
      // Both updates come before the callback: due() already gives the next fire, and a one-shot
      // call no longer counts as pending, so its callback can invoke the same name again as a
      // separate entry.
      ++c.fires;
      if (once) c.cancelled = true;
      std::function<void()> fn = std::move(c.fn);
      Component* owner = c.owner.get();
      try {
        fn();  // may add calls (not run now) or cancel any
      } catch (const std::exception& e) {
        owner->app().reportException(owner, "delayed call '" + calls_[i].name + "'", e);
      } catch (...) {
        owner->app().reportFailure(owner, "delayed call '" + calls_[i].name + "'", "an exception of unknown type");
      }
      if (once) break;
      calls_[i].fn = std::move(fn);
    }
    Call& c = calls_[i];
    // With first 0, interval 0.125 and now 10, 32 fires reach only due time 4; fires then becomes
    // 80 + 1 = 81, so the next fire is due at 10.125 and the original rhythm is kept.
    if (!c.cancelled && c.interval > 0 && now + kTimeSlack >= c.due()) {
      // More fell due than one frame may fire: skip to the first fire after now.
      c.fires = static_cast<uint64_t>(std::floor((now + kTimeSlack - c.first) / c.interval)) + 1;
    }
  }
  walkingCalls_ = false;
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

// ---------------------------------------------------------------- routines

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  const uint32_t id = nextId_++;
  // Id 0 means no routine in RoutineHandle, so the counter skips it when it wraps.
  if (nextId_ == 0) nextId_ = 1;
  routines_.push_back({id, Ref<Component>(&owner), h, time_.timePrecise(), time_.frameCount(), false, false});
  ++owner.routineCount_;
  // The first step runs now.
  const size_t index = routines_.size() - 1;
  // A routine that ends in its first step is finished here, and the returned handle already names
  // an ended routine.
  if (!step(index)) finish(routines_[index]);
  return {id};
}

bool Scheduler::step(size_t index) {
  Routine::Handle h = routines_[index].h;
  routines_[index].running = true;
  // Returns at the next wait, which await_suspend has stored in the promise, or at the end. An
  // exception does not come out of here: the promise keeps it in error.
  h.resume();
  Running* r = &routines_[index];  // the vector may have grown during the step
  r->running = false;
  if (h.promise().error) {
    // Null when the owner is dead, and also when the routine was stopped during this step, since
    // finish resets the Ref; the error then goes to the log.
    Component* owner = r->owner.get();
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      if (owner)
        owner->app().reportException(owner, "routine", e);
      else
        log_.error(fmt::format("routine: {}", e.what()));
    } catch (...) {
      if (owner)
        owner->app().reportFailure(owner, "routine", "an exception of unknown type");
      else
        log_.error("routine: an exception of unknown type");
    }
    return false;
  }
  if (r->stopped || h.done()) return false;
  // The start must come from the same clock that due() reads for this kind of wait.
  r->waitStart = h.promise().wait.kind == RoutineWait::Kind::RealSeconds ? time_.unscaledTimePrecise() : time_.timePrecise();
  r->waitFrame = time_.frameCount();
  return true;
}

// Can run twice for one routine: if it is stopped during its own step, the first pass must leave
// the executing frame alone, and the second, after step returns false, destroys it. Resetting
// owner keeps the count from dropping twice.
void Scheduler::finish(Running& r) {
  r.stopped = true;
  if (r.h && !r.running) {
    r.h.destroy();
    r.h = {};
  }
  if (Component* owner = r.owner.get()) owner->routineCount_ = std::max(0, owner->routineCount_ - 1);
  r.owner.reset();
}

bool Scheduler::due(const Running& r) const {
  if (time_.frameCount() <= r.waitFrame) return false;  // never in the frame the wait began
  const RoutineWait& w = r.h.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::Frame: return true;
    // A 0.5 second wait begun at 2.0 is due from 2.499999, but not before a later frame.
    case RoutineWait::Kind::Seconds: return time_.timePrecise() + kTimeSlack >= r.waitStart + w.seconds;
    case RoutineWait::Kind::RealSeconds: return time_.unscaledTimePrecise() + kTimeSlack >= r.waitStart + w.seconds;
    case RoutineWait::Kind::Until: return !w.until || w.until();
  }
  return true;
}

void Scheduler::runRoutines() {
  const size_t n = routines_.size();
  // n leaves routines started during this walk for a later one; the second test covers a list that
  // has shrunk meanwhile.
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    if (routines_[i].stopped || routines_[i].running) continue;
    if (!routines_[i].owner.alive()) {
      finish(routines_[i]);
      continue;
    }
    bool ready = false;
    Component* owner = routines_[i].owner.get();
    // A false result from guard ends the routine, so its condition is not tried again in later
    // frames.
    if (!owner->app().guard(owner, "routine wait condition", [&] { ready = due(routines_[i]); })) {
      finish(routines_[i]);
      continue;
    }
    if (!ready) continue;
    if (!step(i) && !routines_[i].running) finish(routines_[i]);
  }
  // Entries whose frame could not be destroyed while running are finished now.
  for (auto& r : routines_)
    if (r.stopped && r.h && !r.running) {
      r.h.destroy();
      r.h = {};
    }
  std::erase_if(routines_, [](const Running& r) { return r.stopped && !r.h; });
}

void Scheduler::stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto& r : routines_)
    if (r.id == handle.id && !r.stopped) finish(r);
}

void Scheduler::stopAll(const Component& owner) {
  // start raises this count and finish lowers it, so zero saves walking the list.
  if (owner.routineCount_ == 0) return;
  for (auto& r : routines_)
    if (!r.stopped && r.owner.rawUnchecked() == &owner) finish(r);
}

bool Scheduler::isRunning(RoutineHandle handle) const {
  // An ended routine keeps its entry until runRoutines erases it, so finding the id alone proves
  // nothing.
  return std::any_of(routines_.begin(), routines_.end(), [&](const Running& r) { return r.id == handle.id && !r.stopped; });
}

size_t Scheduler::routineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const Running& r) { return !r.stopped; }));
}

}  // namespace engine
