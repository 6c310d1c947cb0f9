#pragma once
// SceneObject: an entity of a scene with a name, a tag, a layer, an active flag, a place in the
// hierarchy (parent, ordered children) and a transform; it owns its components and children.
//
// Objects are made by Scene::createObject, by scene files and by copying templates; they are
// destroyed at the end of the frame (destroy()) or after a delay. Hold a Ref<SceneObject> to
// keep pointing at one across frames.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class ObjectRecycler;
class Scene;
class Application;
class RectTransform;

class SceneObject : public Trackable {
 public:
  // Use Scene::createObject.
  SceneObject(Scene& scene, std::string name, bool rect);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  // Activation. Deactivating disables the components of the object and of its active
  // descendants and stops their routines; activating creates components never created yet.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  // The child at index; throws std::out_of_range past the end.
  SceneObject& child(size_t index) const;
  int siblingIndex() const;
  // Moves among the siblings; the index is clamped to the list.
  void setSiblingIndex(int index);
  void setAsLastSibling();
  // Re-parents (nullptr: to the scene root). With keepWorld the world placement is kept,
  // otherwise the local values are. Refuses (std::invalid_argument) a parent inside itself.
  void setParent(SceneObject* parent, bool keepWorld = true);
  void unparent() { setParent(nullptr, true); }
  // A descendant by relative path ("Panel/Button"), active or not; nullptr if none.
  SceneObject* findChild(std::string_view path) const;
  bool isChildOf(const SceneObject& ancestor) const;
  // "Root/Child/Leaf".
  std::string path() const;

  Transform& transform() const { return *transform_; }
  // The rectangle transform, or nullptr for a plain one.
  RectTransform* rectTransform() const;

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->template noteFrameCalls<T>();
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  Component& addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;
  size_t componentCount() const { return components_.size(); }
  Component& componentAt(size_t i) const;

  Scene& scene() const { return *scene_; }
  Application& app() const;

  // Moves this root (unparenting it first) to the persistent scene that survives loads.
  void keepAcrossLoads();
  bool keptAcrossLoads() const;

  // Destroys at the end of the frame, or after delay seconds of scaled time.
  void destroy(float delay = 0.f);
  bool isDestroying() const { return destroying_; }
  // True once the object is part of a live scene (its components may have been created).
  bool isLive() const { return live_; }

  // For object pools: where this root goes when destroyed instead of being freed (nullptr:
  // freed). Set by whoever made the tree and can make it new again.
  void setRecycler(ObjectRecycler* recycler) { recycler_ = recycler; }
  ObjectRecycler* recycler() const { return recycler_; }
  // For object pools, on a destroyed tree out of every scene: ends the life of component i and
  // makes a new component in its place through `remake`, which must construct an object of
  // the component's own type there and return it (the new one is not created, started or
  // enabled yet).
  void remakeComponent(size_t i, Component* (*remake)(Component&));

 private:
  friend class Scene;
  friend class Application;
  friend class Lifecycle;
  friend class Component;

  Component& attach(std::unique_ptr<Component> c);
  void setSceneRecursive(Scene* s);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool live_ = false;
  bool destroying_ = false;
  ObjectRecycler* recycler_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/component.h"

namespace engine {

template <class T>
T* SceneObject::getComponent() const {
  for (auto& c : components_)
    if (c->isAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto walk = [&](auto& self, const SceneObject& o) -> void {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (auto& c : o.components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : o.children_) self(self, *ch);
  };
  walk(walk, *this);
  return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (auto* t = o->getComponent<T>()) return t;
  return nullptr;
}

}  // namespace engine
