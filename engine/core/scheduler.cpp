#include "engine/core/scheduler.h"

#include <algorithm>
#include <fmt/format.h>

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
  calls_.push_back({Ref<Component>(&owner), std::move(name), std::move(call), time_.timePrecise() + std::max(0.f, delay),
                    interval, false});
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view name) {
  for (auto& c : calls_)
    if (c.owner.rawUnchecked() == &owner && c.name == name) c.cancelled = true;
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
  const size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    Call& c = calls_[i];
    if (c.cancelled) continue;
    if (!c.owner.alive() || c.owner->isDestroying()) {
      c.cancelled = true;
      continue;
    }
    if (now + kTimeSlack < c.due) continue;
    // A repeating call fires at most once per frame; if frames are longer than its interval
    // it catches up over the following frames instead of firing in a burst.
    std::function<void()> fn;
    if (c.interval < 0) {
      c.cancelled = true;
      fn = std::move(c.fn);
    } else {
      c.due += std::max(c.interval, 0.f);
      fn = c.fn;
    }
    Component* owner = c.owner.get();
    try {
      fn();  // may add calls (not run now) or cancel any; c may dangle after this
    } catch (const std::exception& e) {
      log_.error(fmt::format("delayed call '{}' of {} on '{}' failed: {}", calls_[i].name, owner ? owner->typeName() : "?",
                             owner && owner->isAlive() ? owner->object().name() : "?", e.what()));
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
  if (nextId_ == 0) nextId_ = 1;
  routines_.push_back({id, Ref<Component>(&owner), h, time_.timePrecise(), time_.frameCount(), false, false});
  ++owner.routineCount_;
  // The first step runs now. routines_ may grow inside it, so find the entry again after.
  if (!step(routines_.back())) {
    for (auto& r : routines_)
      if (r.id == id) finish(r);
    return {id};
  }
  return {id};
}

bool Scheduler::step(Running& entry) {
  const uint32_t id = entry.id;
  Routine::Handle h = entry.h;
  entry.running = true;
  h.resume();
  // The vector may have grown during the step: look the entry up again by id.
  Running* r = nullptr;
  for (auto& x : routines_)
    if (x.id == id) {
      r = &x;
      break;
    }
  if (!r) return false;
  r->running = false;
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      Component* owner = r->owner.get();
      log_.error(fmt::format("routine of {} on '{}' failed: {}", owner ? owner->typeName() : "?",
                             owner ? owner->object().name() : "?", e.what()));
    } catch (...) {
      log_.error("routine failed with an unknown exception");
    }
    return false;
  }
  if (r->stopped || h.done()) return false;
  r->waitStart = h.promise().wait.kind == RoutineWait::Kind::RealSeconds ? time_.unscaledTimePrecise() : time_.timePrecise();
  r->waitFrame = time_.frameCount();
  return true;
}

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
    case RoutineWait::Kind::Seconds: return time_.timePrecise() + kTimeSlack >= r.waitStart + w.seconds;
    case RoutineWait::Kind::RealSeconds: return time_.unscaledTimePrecise() + kTimeSlack >= r.waitStart + w.seconds;
    case RoutineWait::Kind::Until: return !w.until || w.until();
  }
  return true;
}

void Scheduler::runRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    if (routines_[i].stopped || routines_[i].running) continue;
    if (!routines_[i].owner.alive()) {
      finish(routines_[i]);
      continue;
    }
    bool ready = false;
    try {
      ready = due(routines_[i]);
    } catch (const std::exception& e) {
      log_.error(fmt::format("routine wait condition failed: {}", e.what()));
      finish(routines_[i]);
      continue;
    }
    if (!ready) continue;
    const uint32_t id = routines_[i].id;
    if (!step(routines_[i])) {
      for (auto& r : routines_)
        if (r.id == id && !r.running) finish(r);
    }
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
  if (owner.routineCount_ == 0) return;
  for (auto& r : routines_)
    if (!r.stopped && r.owner.rawUnchecked() == &owner) finish(r);
}

bool Scheduler::isRunning(RoutineHandle handle) const {
  return std::any_of(routines_.begin(), routines_.end(), [&](const Running& r) { return r.id == handle.id && !r.stopped; });
}

size_t Scheduler::routineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const Running& r) { return !r.stopped; }));
}

}  // namespace engine
