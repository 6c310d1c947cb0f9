#pragma once
// TemplatePool: the destroyed copies of one template, kept so that copying the template again
// reuses one instead of reading the template and building every object, component and physics
// body anew. Game code keeps calling instantiate and destroy; a copy handed out of the pool is
// a new object in every way game code can tell:
//   - its components are new C++ objects, made in the old ones' place, given the template's
//     field values from the template's prototype (a copy read once, never live), and go through
//     the lifecycle of a new copy (onCreate, onEnable, onStart, ...);
//   - its objects have the template's name, tag, layer, active flags and local placement, and
//     a new life: Refs to the old copy stay dead, delayed destruction asked of the old copy
//     does not reach the new one;
//   - the old life's routines, delayed calls, tweens and handlers ended when it was destroyed;
//   - while kept it is in no scene: no lookup, tag list or dump finds it.
// Only copies whose tree is still the template's (no component or child added or removed) are
// kept, up to a bound; a template whose copies hold references between their own objects, a
// rectangle transform or a component that cannot be remade in place is never pooled.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/object_recycler.h"

namespace engine {

class Application;
class Registry;
class Scene;
class SceneObject;

class TemplatePool final : public ObjectRecycler {
 public:
  // Copies kept at most; more are freed as they are destroyed.
  static constexpr size_t kCapacity = 256;

  TemplatePool(const SceneObject& prototype, const Registry& registry);
  ~TemplatePool() override;

  // Whether copies of the prototype can be remade from it (see above); `references` tells
  // whether the template's copies hold references between their objects.
  static bool poolable(const SceneObject& prototype, const Registry& registry, bool references);

  void recycle(std::unique_ptr<SceneObject>& tree) override;
  // A kept copy made new, last among the roots of `into` (or the children of parent), its root
  // held inactive and not live; `active` receives the flag the root is to have. nullptr when
  // none is kept for `into`'s application.
  SceneObject* take(Scene& into, SceneObject* parent, bool& active);
  size_t size() const { return kept_.size(); }

 private:
  bool sameShape(const SceneObject& copy, const SceneObject& prototype) const;
  void remake(SceneObject& copy, const SceneObject& prototype) const;

  const SceneObject& prototype_;
  const Registry& registry_;
  const Application* owner_ = nullptr;  // the application whose copies are kept
  std::vector<std::unique_ptr<SceneObject>> kept_;
};

}  // namespace engine
