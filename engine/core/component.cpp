/*
 * Ties a component to its object, application and scheduler. The accessors, delayed calls and
 * routines reach the application through object_, so they need an attached component. Enabling
 * keeps two states apart: enabled_ is what was asked for, while enableCalled_ records that
 * onEnable has run without its matching onDisable, and isActiveAndEnabled answers from the second.
 */
#include "engine/core/component.h"

#include "engine/core/application.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Application& Component::app() const { return object_->app(); }

bool Component::isActiveAndEnabled() const { return enableCalled_; }

// Walks up to the root on every call, so the cost grows with the object's depth.
bool Component::isGoing() const {
  if (destroying_) return true;
  for (const SceneObject* o = object_; o; o = o->parent())
    if (o->isDestroying()) return true;
  return false;
}

std::string Component::typeName() const { return object_ ? app().typeName(typeid(*this)) : "component"; }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Here only the wish is recorded and no hook runs.
  if (!created_ || !object_->live_ || destroying_) return;
  if (enabled && !enableCalled_ && object_->activeInHierarchy()) {
    // Set before the hook, so an onEnable that calls setEnabled(false) still gets its onDisable,
    // nested inside it.
    enableCalled_ = true;
    app().guard(this, "onEnable", [this] { onEnable(); });
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    app().guard(this, "onDisable", [this] { onDisable(); });
  }
}

void Component::invoke(std::string name, float delay, std::function<void()> call) {
  app().scheduler().invoke(*this, std::move(name), delay, -1.f, std::move(call));
}
void Component::invokeRepeating(std::string name, float firstDelay, float interval, std::function<void()> call) {
  // The negated test also refuses NaN, which fails every comparison; 0 and -2 stop here too,
  // infinity at isfinite.
  if (!(interval > 0.f) || !std::isfinite(interval)) {
    app().log().error(fmt::format("repeating call '{}' of {} on '{}' refused: its interval must be above 0 seconds, not {}", name,
                                  typeName(), object_->path(), interval));
    return;
  }
  app().scheduler().invoke(*this, std::move(name), firstDelay, interval, std::move(call));
}
void Component::cancelInvoke(std::string_view name) { app().scheduler().cancelInvoke(*this, name); }
void Component::cancelInvoke() { app().scheduler().cancelInvokes(*this); }
bool Component::isInvoking(std::string_view name) const { return app().scheduler().isInvoking(*this, name); }

// enabled_ is not consulted: a disabled component on an active object can start a routine.
RoutineHandle Component::startRoutine(Routine routine) {
  // Like the engines game developers know: an inactive object cannot start routines.
  if (!object_->live_ || !object_->activeInHierarchy() || destroying_) {
    app().log().error("a routine of " + typeName() + " on '" + object_->path() + "' was not started: its object is inactive");
    return {};
  }
  return app().scheduler().start(*this, std::move(routine));
}
void Component::stopRoutine(RoutineHandle handle) { app().scheduler().stop(handle); }
void Component::stopAllRoutines() { app().scheduler().stopAll(*this); }

}  // namespace engine
