/*
 * Keeps the object tree in order: a parent owns its children, an object owns its components, and
 * parent_ and scene_ point back up. Moving an object takes its owning pointer out of one list and
 * puts it into another, then reports the change through tagsChanged. When a change flips
 * activeInHierarchy() on a live object, the application is asked to activate or deactivate the
 * whole subtree.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/rect_transform.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name, bool rect)
    : scene_(&scene),
      name_(std::move(name)),
      transform_(rect ? std::make_unique<RectTransform>(*this) : std::make_unique<Transform>(*this)) {}

SceneObject::~SceneObject() {
  // Marked here because the base destructor would do it only after the members are gone, and Refs
  // to this object would test true while its children are torn down.
  markDead();
  // Children and components go first, while this object is still whole.
  children_.clear();
  // All are marked before the first is freed, so a component's destructor finds Refs to its
  // siblings already dead.
  for (auto& c : components_) c->markDead();
  components_.clear();
}

Application& SceneObject::app() const { return scene_->app(); }

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // Both tags are reported, since the old one loses this object and the new one gains it.
  app().tagChanged(tag_);
  tag_ = std::move(tag);
  app().tagChanged(tag_);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // The flag alone does not decide: under an inactive parent both was and now are false, so the
  // flag changes but nothing is activated.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  app().tagsChanged(*this);
  const bool now = activeInHierarchy();
  if (!live_ || was == now || destroying_) return;
  if (now)
    app().activateTree(*this);
  else
    app().deactivateTree(*this);
}

SceneObject& SceneObject::child(size_t index) const {
  if (index >= children_.size())
    throw std::out_of_range("child index " + std::to_string(index) + " past the " + std::to_string(children_.size()) +
                            " children of '" + name_ + "'");
  return *children_[index];
}

int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  // Reached when no list holds the object, as with a tree kept outside every scene.
  return -1;
}

void SceneObject::setSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  const int from = siblingIndex();
  if (from < 0) return;
  const int last = static_cast<int>(list.size()) - 1;
  // The target is the index after the move: in A B C D, moving A to 2 leaves B C D, and inserting
  // at 2 gives B C A D. The list holds this object, so last is at least 0.
  const int to = std::clamp(index, 0, last);
  if (to == from) return;
  auto self = std::move(list[static_cast<size_t>(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(self));
  app().tagsChanged(*this);
}

// Any index past the end is clamped to the last place.
void SceneObject::setAsLastSibling() { setSiblingIndex(1 << 30); }

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void SceneObject::setSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->setSceneRecursive(s);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // A cycle would cut the subtree off from the roots, and the walks up through parent_ would not
  // end.
  if (newParent == this || (newParent && newParent->isChildOf(*this)))
    throw std::invalid_argument("cannot parent '" + name_ + "' to itself or to one of its descendants");
  if (newParent && newParent->destroying_) return;
  // World values depend on the parent chain, so they are read before it changes.
  const Vec3 worldPos = transform_->position();
  const Quat worldRot = transform_->rotation();
  const Vec3 worldScale = transform_->lossyScale();
  const bool was = activeInHierarchy();

  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  // Holds the object while it is in neither list; erasing the slot without this would destroy it.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);

  parent_ = newParent;
  // Without a new parent the object becomes a root of the scene it is already in.
  Scene* target = newParent ? newParent->scene_ : scene_;
  if (target != scene_) setSceneRecursive(target);
  (newParent ? newParent->children_ : scene_->roots_).push_back(std::move(self));
  app().tagsChanged(*this);

  if (keepWorld) {
    transform_->setPosition(worldPos);
    transform_->setRotation(worldRot);
    const Vec3 parentScale = newParent ? newParent->transform_->lossyScale() : Vec3(1.f);
    // World scale 3 under a parent scale of 2 becomes a local 1.5; an axis the parent flattens to
    // almost zero gets 0 instead of a huge or infinite value.
    auto div = [](float a, float b) { return std::abs(b) < 1e-20f ? 0.f : a / b; };
    transform_->setLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z)});
  }
  // Compared after the pose is restored, so whatever activation runs sees the object in its final
  // place.
  const bool now = activeInHierarchy();
  if (live_ && was != now && !destroying_) {
    if (now)
      app().activateTree(*this);
    else
      app().deactivateTree(*this);
  }
}

SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    // The first child with the name is taken and there is no going back: if only a later child of
    // the same name has the rest of the path, the result is nullptr. An empty path gives the
    // object itself.
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

RectTransform* SceneObject::rectTransform() const { return transform_->asRect(); }

Component& SceneObject::componentAt(size_t i) const {
  if (i >= components_.size())
    throw std::out_of_range("component index " + std::to_string(i) + " past the " + std::to_string(components_.size()) +
                            " components of '" + name_ + "'");
  return *components_[i];
}

Component& SceneObject::attach(std::unique_ptr<Component> c) {
  if (!c) throw std::invalid_argument("null component added to '" + name_ + "'");
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  // Comes last, so the component already has its object and its place in the list when it is
  // awakened. On an object that is inactive or not live it is only stored.
  if (live_ && !destroying_ && activeInHierarchy()) app().awaken(ref);
  return ref;
}

void SceneObject::keepAcrossLoads() {
  if (destroying_) return;
  // Only a root can be moved to the persistent scene, so a child leaves its parent first, keeping
  // its world pose.
  if (parent_) setParent(nullptr, true);
  Scene& persistent = app().persistentScene();
  if (scene_ == &persistent) return;
  auto& from = scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  setSceneRecursive(&persistent);
  persistent.roots_.push_back(std::move(self));
  app().tagsChanged(*this);
}

bool SceneObject::keptAcrossLoads() const { return scene_ == &app().persistentScene(); }

void SceneObject::remakeComponent(size_t i, Component* (*remake)(Component&)) {
  Component& c = componentAt(i);
  // Both conditions matter: a component that is still alive would be built over, and a live object
  // must not have one swapped under it.
  if (c.isAlive() || live_) throw std::logic_error("only a destroyed component out of every scene can be made again, not one of '" + name_ + "'");
  // The new component is reached only through the pointer its construction gave: one to the
  // old one's base part does not name the new object.
  Component* made = remake(c);
  (void)components_[i].release();  // the storage now holds `made`, owned through it
  components_[i].reset(made);
  // The new component starts without a link to its object, as in attach().
  made->object_ = this;
}

void SceneObject::destroy(float delay) { app().destroy(*this, delay); }

}  // namespace engine
