#pragma once
// Component: a behaviour attached to a scene object, driven by the engine's lifecycle calls.
//
// Lifecycle, in the order the engine guarantees:
//   onCreate     once, when the object is first active in the hierarchy (all components of a
//                newly loaded scene or copied template are created before any is started)
//   onEnable     each time it becomes active and enabled
//   onStart      once, just before its first onUpdate (in the frame's start phase)
//   onUpdate     every frame while active and enabled
//   onFixedUpdate every physics step while active and enabled (after started)
//   onDisable    each time it stops being active and enabled (also before destruction)
//   onDestroy    once, when destroyed, if it was ever created
// Contacts and pointer notifications arrive only while the component is active and enabled.
// An exception thrown from a lifecycle call is logged to the error log and the frame goes on.

#include <functional>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/pointer_event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Application;
class Scene;
class Collider2D;
class Collider3D;
struct Collision2D;
struct Collision3D;

class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  Application& app() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and created.
  bool isActiveAndEnabled() const;
  bool isStarted() const { return started_; }
  bool isCreated() const { return created_; }
  // Destruction has been requested and happens at the end of the frame.
  bool isDestroying() const { return destroying_; }
  // Destruction has been requested for it, its object or one of that object's ancestors: it
  // goes at the end of the frame, and nothing scheduled for it runs any more.
  bool isGoing() const;

  // The type's name in the component registry (or the C++ type name for unregistered types).
  std::string typeName() const;

  // Components on the same object.
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;

  // --- delayed calls: run on scaled time, keep running while the component is disabled, are
  // dropped once the component, its object or an ancestor is marked for destruction (a call
  // due later in that frame no longer runs). A repeating call's n-th fire
  // (from 0) is due at the time of the call + firstDelay + n * interval, whatever the frame
  // rate: a long frame fires what fell due in it (at most Scheduler::kMaxFiresPerFrame, then
  // the schedule skips ahead). An interval that is not above 0 is refused and logged.
  void invoke(std::string name, float delay, std::function<void()> call);
  void invokeRepeating(std::string name, float firstDelay, float interval, std::function<void()> call);
  void cancelInvoke(std::string_view name);
  void cancelInvoke();
  bool isInvoking(std::string_view name) const;

  // --- timed routines: the first step runs inside startRoutine; a routine stops, without
  // running further, when the object is deactivated or destroyed, or through its handle.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // --- lifecycle hooks
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onFixedUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // --- physics contacts (delivered after the physics step)
  virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void onTriggerExit2D(Collider2D& /*other*/) {}
  virtual void onCollisionEnter2D(const Collision2D& /*contact*/) {}
  virtual void onCollisionExit2D(const Collision2D& /*contact*/) {}
  virtual void onTriggerEnter3D(Collider3D& /*other*/) {}
  virtual void onTriggerExit3D(Collider3D& /*other*/) {}
  virtual void onCollisionEnter3D(const Collision3D& /*contact*/) {}
  virtual void onCollisionExit3D(const Collision3D& /*contact*/) {}

  // --- user-interface pointer notifications. A component that handles one says so by
  // returning true from wantsPointer(kind); the event system finds the first such component
  // from the hit element up its hierarchy.
  enum class PointerKind { Down, Up, Drag, Click };
  virtual bool wantsPointer(PointerKind /*kind*/) const { return false; }
  virtual void onPointerDown(const PointerEvent& /*e*/) {}
  virtual void onPointerUp(const PointerEvent& /*e*/) {}
  virtual void onPointerDrag(const PointerEvent& /*e*/) {}
  virtual void onPointerClick(const PointerEvent& /*e*/) {}

  // Called where a component's type is known (SceneObject::addComponent<T>, the registry's
  // factories): notes which of the frame calls its type has of its own. A type that keeps
  // Component's onUpdate or onFixedUpdate (which do nothing) is left out of that loop; one
  // whose override cannot be named from here is called.
  template <class T>
  void noteFrameCalls() {
    static_assert(std::is_base_of_v<Component, T>);
    updates_ = !requires { requires std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>; };
    fixedUpdates_ = !requires { requires std::is_same_v<decltype(&T::onFixedUpdate), void (Component::*)()>; };
  }

 private:
  friend class SceneObject;
  friend class Application;
  friend class Lifecycle;
  friend class Scheduler;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool enableCalled_ = false;  // between onEnable and onDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  bool destroyCalled_ = false;
  // Whether the frame loops call onUpdate / onFixedUpdate: false for a type known to keep
  // Component's own, which do nothing (see noteFrameCalls).
  bool updates_ = true;
  bool fixedUpdates_ = true;
  int updateIndex_ = -1;  // slots in the application's update lists, -1 when not in them
  int fixedIndex_ = -1;
  int routineCount_ = 0;
};

}  // namespace engine

#include "engine/core/scene_object.h"

namespace engine {
template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return object_->getComponentInChildren<T>(includeInactive);
}
}  // namespace engine
