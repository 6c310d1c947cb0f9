/*
 * Makes objects, takes recycled trees back and walks the tree. An object is owned by its parent's
 * child list or, without a parent, by the scene's roots, and it copies its scene and live flag
 * from where it is put. The application is told of the tags once the object is linked in.
 */
#include "engine/core/scene.h"

#include <stdexcept>

#include "engine/core/application.h"

namespace engine {

Scene::Scene(Application& app, std::string name, int buildIndex) : app_(&app), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name, SceneObject* parent, bool rect) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name), rect);
  SceneObject& ref = *obj;
  if (parent) {
    // The parent may belong to another scene than this one; the parent's scene wins.
    obj->scene_ = parent->scene_;
    obj->parent_ = parent;
    obj->live_ = parent->live_;
    parent->children_.push_back(std::move(obj));
  } else {
    obj->live_ = live_;
    roots_.push_back(std::move(obj));
  }
  app_->tagChanged(ref.tag());
  return ref;
}

SceneObject& Scene::adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
  // A live tree is refused because renewLife() leaves a live token as it is, and Refs to the old
  // life would carry on into the new one.
  if (!tree || tree->isAlive()) throw std::logic_error("only a destroyed tree can be adopted by a scene");
  SceneObject& ref = *tree;
  ref.parent_ = nullptr;
  Scene* target = parent ? parent->scene_ : this;
  auto renew = [target](auto& self, SceneObject& o) -> void {
    o.renewLife();
    o.scene_ = target;
    o.live_ = false;
    o.destroying_ = false;
    for (auto& ch : o.children_) self(self, *ch);
  };
  renew(renew, ref);
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(std::move(tree));
  } else {
    roots_.push_back(std::move(tree));
  }
  app_->tagsChanged(ref);
  return ref;
}

SceneObject& Scene::root(size_t i) const {
  if (i >= roots_.size()) throw std::out_of_range("root index " + std::to_string(i) + " past the scene's " + std::to_string(roots_.size()) + " roots");
  return *roots_[i];
}

void Scene::forEachObject(const std::function<void(SceneObject&)>& fn) const {
  auto walk = [&](auto& self, SceneObject& o) -> void {
    fn(o);
    // The count is read again at each step, so children that fn appends to o are visited too.
    for (size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i));
  };
  for (size_t i = 0; i < roots_.size(); ++i) walk(walk, *roots_[i]);
}

}  // namespace engine
