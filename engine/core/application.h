#pragma once
// Application: owns the scenes, time, scheduling, logs, the random source and every service,
// and runs frames in a fixed order (see system.h). One thread; the headless runner and tests
// step frames with a fixed time step.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/system.h"
#include "engine/core/time.h"

namespace engine {

class Application {
 public:
  explicit Application(uint64_t seed = 1);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  SceneManager& scenes() { return scenes_; }
  Scene& activeScene() const { return scenes_.active(); }
  Scene& persistentScene() const { return *persistent_; }

  // --- services: one instance per type. Systems also take part in every frame.
  template <class T>
  T& add(std::unique_ptr<T> service) {
    T& ref = *service;
    const std::type_index key(typeid(T));
    if (services_.count(key)) throw std::logic_error(std::string("service added twice: ") + typeid(T).name());
    if constexpr (std::is_base_of_v<System, T>) systems_.push_back(&ref);
    services_.emplace(key, std::move(service));
    serviceOrder_.push_back(key);
    return ref;
  }
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    return add(std::make_unique<T>(std::forward<Args>(args)...));
  }
  template <class T>
  T* find() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& get() const {
    if (T* t = find<T>()) return *t;
    throw std::logic_error(std::string("missing engine service: ") + typeid(T).name());
  }

  // --- frames
  void step(double unscaledDt);
  bool inFrame() const { return inFrame_; }

  // --- objects in the active scene
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr, bool rect = false);
  void destroy(SceneObject& object, float delay = 0.f);
  void destroy(Component& component, float delay = 0.f);
  // Makes a freshly built tree live: creates and enables the components of its active
  // objects, all of them before any is started (loaders and template copies call this).
  void makeLive(SceneObject& root);

  // Lookups over the active scene, then the persistent one; active objects only. An object
  // marked for destruction is found by every lookup until the end of the frame, when it goes.
  // A name with '/' is a path from a root ("SoundButton/Button"). Lookups by tag keep the
  // result of each tag until a change in the hierarchy could alter it (a tag, an activation,
  // an object made, destroyed or moved), so repeating one costs what it finds, not the scene;
  // a scene load finds every tag's objects at once, so the frames after it allocate nothing.
  SceneObject* find(std::string_view nameOrPath) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  // The same into `out` (cleared first), allocating nothing once `out` has grown: for code
  // that asks every frame.
  void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
  // Every object of both scenes, parents first.
  void forEachObject(const std::function<void(SceneObject&)>& fn) const;

  // --- notifications. Handlers added during a delivery are called from the next one.
  using Subscription = int;
  Subscription onSceneLoaded(std::function<void(Scene&)> fn);
  Subscription onFocus(std::function<void(bool)> fn);
  Subscription onPause(std::function<void(bool)> fn);
  void unsubscribe(Subscription id);
  void notifyFocus(bool focused);
  void notifyPause(bool paused);

  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // Registry names of component types, for messages and dumps.
  void nameType(std::type_index type, std::string name) { typeNames_[type] = std::move(name); }
  std::string typeName(std::type_index type) const;

  // Reports an exception that escaped a call, naming the call, the component's type and its
  // object (c may be null for calls that belong to no component).
  void reportException(const Component* c, std::string_view call, const std::exception& e);
  void reportFailure(const Component* c, std::string_view call, std::string_view what);
  // Runs f; whatever it throws is reported once and goes no further, so the frame goes on.
  // Returns false when f threw. Every call into game code goes through this.
  template <class F>
  bool guard(const Component* c, std::string_view call, F&& f);

 private:
  friend class SceneObject;
  friend class Component;
  friend class SceneManager;
  friend class Scene;

  void awaken(Component& c);
  void activateTree(SceneObject& o);
  void deactivateTree(SceneObject& o);
  // Destroys whole trees in phases: every component of every tree disabled, then every
  // onDestroy, then everything freed, so components may read each other until the last
  // onDestroy has run. Linear in the objects destroyed.
  void destroyTrees(const std::vector<SceneObject*>& roots);
  void destroyNow(Component& c);
  template <class F>
  void guardSystems(const char* call, F&& f);
  void unlist(Component& c);
  void runStarts();
  void runUpdates();
  void runFixedUpdates();
  void runDestruction();
  void switchTo(std::unique_ptr<Scene> next);
  void unload(Scene& scene);
  template <class Fn>
  struct Subscriber {
    Subscription id;
    Fn fn;
    bool removed;
  };
  template <class Fn>
  void notify(std::vector<Subscriber<Fn>>& list, auto&... args);
  template <class Fn>
  Subscription subscribe(std::vector<Subscriber<Fn>>& list, Fn fn);
  // The kept lookups by tag: what may have changed for one tag, or for every tag in a subtree.
  void tagChanged(std::string_view tag);
  void tagsChanged(const SceneObject& subtree);
  const std::vector<SceneObject*>& tagged(std::string_view tag) const;
  // Calls fn for the active objects of both scenes in lookup order.
  template <class Fn>
  void forEachActive(Fn&& fn) const;
  // Every tag's objects found again in one walk (a scene was loaded).
  void findAllTags();

  Log log_;
  Time time_;
  Random random_;
  Scheduler scheduler_;
  SceneManager scenes_;
  std::unique_ptr<Scene> persistent_;

  std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
  std::vector<std::type_index> serviceOrder_;
  std::vector<System*> systems_;
  std::unordered_map<std::type_index, std::string> typeNames_;

  std::vector<Ref<Component>> pendingStart_, startLeftovers_;
  // Started components, in start order, whose type has its own onUpdate / onFixedUpdate.
  std::vector<Component*> updating_, fixedUpdating_;
  bool runningHoles_ = false;
  struct DestroyRequest {
    Ref<SceneObject> object;
    Ref<Component> component;
    double due;
  };
  std::vector<DestroyRequest> destroyQueue_;
  // Buffers of the destruction phase, reused frame after frame.
  std::vector<SceneObject*> destroyBatch_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<std::vector<std::unique_ptr<SceneObject>>*> destroyLists_;

  std::vector<Subscriber<std::function<void(Scene&)>>> sceneLoaded_;
  std::vector<Subscriber<std::function<void(bool)>>> focus_, pause_;
  Subscription nextSubscription_ = 1;
  int delivering_ = 0;  // notifications in progress: removals wait until the last ends

  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool quit_ = false;

  std::unique_ptr<Scene> active_;

  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  // Active objects of both scenes with the tag, in lookup order, once `known`. Every tag an
  // object was given has its entry (made when it was given), so a tag with none is carried by
  // no object; entries are kept for the application's life, their lists' room with them.
  struct TagList {
    std::vector<SceneObject*> objects;
    bool known = false;
  };
  mutable std::unordered_map<std::string, TagList, TagHash, std::equal_to<>> tagged_;
};

template <class F>
bool Application::guard(const Component* c, std::string_view call, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    reportException(c, call, e);
  } catch (...) {
    reportFailure(c, call, "an exception of unknown type");
  }
  return false;
}

template <class T>
T* Application::findObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  forEachObject([&](SceneObject& o) {
    if (found || (!includeInactive && !o.activeInHierarchy())) return;
    found = o.getComponent<T>();
  });
  return found;
}

template <class T>
std::vector<T*> Application::findObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  forEachObject([&](SceneObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (T* t : o.getComponents<T>()) out.push_back(t);
  });
  return out;
}

}  // namespace engine
