/*
 * Keeps destroyed object trees of one template and turns them into fresh copies by overwriting
 * them from a prototype tree. poolable() tells beforehand whether that can work, recycle() stores
 * a tree whose shape still matches, and take() puts one into a scene and runs remake() over it.
 * remake() walks copy and prototype side by side by index without checks of its own, so it relies
 * on what the other two let through.
 */
#include "engine/assets/template_pool.h"

#include <typeindex>

#include "engine/assets/registry.h"
#include "engine/core/application.h"

namespace engine {

TemplatePool::TemplatePool(const SceneObject& prototype, const Registry& registry) : prototype_(prototype), registry_(registry) {
  kept_.reserve(kCapacity);  // so keeping one never allocates
}

TemplatePool::~TemplatePool() = default;

bool TemplatePool::poolable(const SceneObject& prototype, const Registry& registry, bool references) {
  if (references) return false;
  // The lambda takes itself as a parameter because it cannot name itself to recurse into the
  // children.
  auto walk = [&registry](auto& self, const SceneObject& o) -> bool {
    // remake() copies local position, rotation and scale, and nothing particular to a rectangle
    // transform.
    if (o.rectTransform()) return false;
    for (size_t i = 0; i < o.componentCount(); ++i) {
      const Component& c = o.componentAt(i);
      const ComponentType* type = registry.find(std::type_index(typeid(c)));
      if (!type || !type->remake) return false;
      for (const FieldInfo& f : type->schema.fields)
        if (!f.copy) return false;
    }
    for (size_t i = 0; i < o.childCount(); ++i)
      if (!self(self, o.child(i))) return false;
    return true;
  };
  return walk(walk, prototype);
}

// Compares exact component types position by position, so the same components in another order
// count as a different shape.
bool TemplatePool::sameShape(const SceneObject& copy, const SceneObject& prototype) const {
  if (copy.componentCount() != prototype.componentCount() || copy.childCount() != prototype.childCount() ||
      (copy.rectTransform() != nullptr) != (prototype.rectTransform() != nullptr))
    return false;
  for (size_t i = 0; i < copy.componentCount(); ++i)
    if (typeid(copy.componentAt(i)) != typeid(prototype.componentAt(i))) return false;
  for (size_t i = 0; i < copy.childCount(); ++i)
    if (!sameShape(copy.child(i), prototype.child(i))) return false;
  return true;
}

// Ownership moves only when the tree is kept; on an early return the caller's pointer still owns
// it.
void TemplatePool::recycle(std::unique_ptr<SceneObject>& tree) {
  if (kept_.size() >= kCapacity || !sameShape(*tree, prototype_)) return;
  // A tree is offered while its scene is still whole.
  const Application& app = tree->app();
  // The first tree kept binds the pool to its application for good; trees of another one are
  // refused.
  if (owner_ && owner_ != &app) return;
  owner_ = &app;
  kept_.push_back(std::move(tree));
}

void TemplatePool::remake(SceneObject& copy, const SceneObject& prototype) const {
  copy.setName(prototype.name());
  copy.setTag(prototype.tag());
  copy.setLayer(prototype.layer());
  if (&prototype != &prototype_) copy.setActive(prototype.activeSelf());  // the root's is the caller's
  Transform& t = copy.transform();
  const Transform& place = prototype.transform();
  t.setLocalPosition(place.localPosition());
  t.setLocalRotation(place.localRotation());
  t.setLocalScale(place.localScale());
  for (size_t i = 0; i < copy.componentCount(); ++i) {
    const Component& source = prototype.componentAt(i);
    // poolable() found every type: only registered types with their remake come here.
    const ComponentType& type = *registry_.find(std::type_index(typeid(source)));
    copy.remakeComponent(i, type.remake);
    // Fetched after remakeComponent, since the fields must go into the new object.
    Component& made = copy.componentAt(i);
    // The field copiers cast void pointers straight to the component's own type, so both addresses
    // come from type.self and not from the Component base.
    void* to = type.self(made);
    const void* from = type.self(const_cast<Component&>(source));
    for (const FieldInfo& f : type.schema.fields) f.copy(to, from);
    made.setEnabled(source.enabled());
  }
  for (size_t i = 0; i < copy.childCount(); ++i) remake(copy.child(i), prototype.child(i));
}

// Returns nullptr with `active` untouched when nothing fits. Otherwise the root stays inactive,
// because remake() skips the root's flag, and the caller switches it on.
SceneObject* TemplatePool::take(Scene& into, SceneObject* parent, bool& active) {
  if (kept_.empty() || owner_ != &into.app()) return nullptr;
  std::unique_ptr<SceneObject> tree = std::move(kept_.back());
  kept_.pop_back();
  SceneObject& root = into.adopt(std::move(tree), parent);
  root.setActive(false);
  remake(root, prototype_);
  active = prototype_.activeSelf();
  return &root;
}

}  // namespace engine
