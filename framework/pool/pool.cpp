/*
 * Implements the pool of one element type, moving elements between an active and an inactive list
 * and cloning a template only when nothing waits. Retrieval takes or clones an element, runs the
 * caller's callback, lists it as active, then activates it and runs its hooks. A return runs the
 * opposite hooks, deactivates the element, puts it back under the holder and lists it as inactive.
 * References in both lists can turn null when an element is destroyed elsewhere, so they are
 * tested before use.
 */
#include <fmt/format.h>

#include <stdexcept>

#include "engine/assets/template_store.h"
#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "framework/pool/pools_manager.h"

namespace Orlix::Pool {

namespace {

// The holder's name part: the type's name without its namespace ("Quarrix::Bullet" → "Bullet").
std::string shortName(const std::string& typeName) {
  const size_t colon = typeName.rfind("::");
  return colon == std::string::npos ? typeName : typeName.substr(colon + 2);
}

// out must have room for maxCount floats. A size outside the range writes nothing, and entries
// past the end of j keep what the caller put there: a two-number position leaves z at its preset
// 0.
bool readFloats(const engine::Json& j, float* out, size_t minCount, size_t maxCount) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// A copy is placed where the store is told; a pooled clone keeps its template's own local
// placement under the holder instead, so it is put back from the template's root.
void applyTemplatePlacement(engine::SceneObject& clone, const engine::Json& root) {
  if (!root.is_object()) return;
  engine::Transform& t = clone.transform();
  engine::RectTransform* r = t.asRect();
  float v[3] = {0, 0, 0};
  if (root.contains("position")) readFloats(root.at("position"), v, 2, 3);
  // A rectangle's x and y come from its anchored position; only z is its own.
  t.setLocalPosition(r ? engine::Vec3(r->localPosition().x, r->localPosition().y, v[2]) : engine::Vec3(v[0], v[1], v[2]));
  float q[4] = {0, 0, 0, 0};
  engine::Quat rotation = engine::identityQuat();
  if (root.contains("rotation")) {
    const engine::Json& rot = root.at("rotation");
    // Three numbers are Euler angles. Four are a quaternion stored as x, y, z, w, while the
    // constructor takes w first, hence q[3] in front. Anything else leaves the identity rotation.
    if (readFloats(rot, q, 3, 4))
      rotation = rot.size() == 3 ? engine::quatFromEuler({q[0], q[1], q[2]}) : glm::normalize(engine::Quat(q[3], q[0], q[1], q[2]));
  }
  t.setLocalRotation(rotation);
  if (r) {
    float a[2] = {0, 0};
    if (root.contains("rect") && root.at("rect").is_object() && root.at("rect").contains("anchoredPosition"))
      readFloats(root.at("rect").at("anchoredPosition"), a, 2, 2);
    r->setAnchoredPosition({a[0], a[1]});
  }
}

}  // namespace

PoolsManager::Pool::Pool(engine::Application& app, std::type_index type, std::string typeName)
    : type_(type), typeName_(std::move(typeName)) {
  // Uses the member typeName_, because the parameter has already been moved from.
  engine::SceneObject& h = app.persistentScene().createObject("pool." + shortName(typeName_));
  holder_ = engine::Ref<engine::SceneObject>(&h);
  h.keepAcrossLoads();
  activeElements_.reserve(16);
  inactiveElements_.reserve(16);
}

// Reaches the application through the holder instead of storing a pointer to it, so a lost holder
// gives an exception and not a dangling access.
engine::Application& PoolsManager::Pool::app() const {
  engine::SceneObject* h = holder_.get();
  if (!h) throw std::logic_error("the pool of " + typeName_ + " has lost its holder (its application has ended)");
  return h->app();
}

void PoolsManager::Pool::AddElementTemplate(std::string templatePath) { elementTemplates_.push_back(std::move(templatePath)); }

// Returns the new element inactive and in neither list; RetrieveElementActions is what lists it as
// active.
PoolableElement& PoolsManager::Pool::Instantiate() {
  engine::Application& a = app();
  if (elementTemplates_.empty()) throw std::logic_error("the pool of " + typeName_ + " has no template to copy");
  auto* store = a.find<engine::TemplateStore>();
  if (!store) throw std::logic_error("the pool of " + typeName_ + " needs the application's template store");
  // The result is used as an index, so this relies on range leaving out its upper bound: 3
  // templates need picks from 0 to 2.
  const size_t pick = static_cast<size_t>(a.random().range(0, static_cast<int>(elementTemplates_.size())));
  const engine::Template& t = store->get(elementTemplates_[pick]);
  engine::SceneObject& holder = *holder_;
  engine::SceneObject& clone =
      store->instantiate(a, t, holder.transform().position(), holder.transform().rotation(), &holder);
  applyTemplatePlacement(clone, t.root());
  if (t.root().is_object() && t.root().contains("name") && t.root().at("name").is_string())
    clone.setName(t.root().at("name").get<std::string>());
  PoolableElement* element = nullptr;
  for (size_t i = 0; i < clone.componentCount() && !element; ++i) {
    engine::Component& c = clone.componentAt(i);
    // Compares the exact dynamic type, so a component of a class derived from type_ does not
    // match; the table keeps one pool per concrete type.
    if (std::type_index(typeid(c)) == type_) element = dynamic_cast<PoolableElement*>(&c);
  }
  if (!element) {
    // The clone already sits under the holder, so it is destroyed before the throw to leave no
    // stray object behind.
    clone.destroy();
    throw std::logic_error("template \"" + t.path() + "\" carries no " + typeName_ + " on its root");
  }
  clone.setActive(false);
  return *element;
}

PoolableElement* PoolsManager::Pool::GetFromInactiveElements() {
  // Elements destroyed behind the pool's back are dropped as they are met.
  std::erase_if(inactiveElements_, [](const engine::Ref<PoolableElement>& e) { return !e; });
  if (inactiveElements_.empty()) return nullptr;
  const int n = static_cast<int>(inactiveElements_.size());
  const size_t pick = static_cast<size_t>(app().random().range(0, n));
  PoolableElement* e = inactiveElements_[pick].get();
  // Taken off the list before any hook runs, so a hook that retrieves in turn cannot be given the
  // same element.
  inactiveElements_.erase(inactiveElements_.begin() + static_cast<std::ptrdiff_t>(pick));
  return e;
}

PoolableElement& PoolsManager::Pool::RetrieveElement(const std::function<void(PoolableElement&)>* preCreate) {
  PoolableElement* e = GetFromInactiveElements();
  PoolableElement& element = e ? *e : Instantiate();
  RetrieveElementActions(element, preCreate);
  return element;
}

void PoolsManager::Pool::RetrieveElementActions(PoolableElement& element, const std::function<void(PoolableElement&)>* preCreate) {
  if (preCreate && *preCreate) (*preCreate)(element);
  // Listed before the hooks run, so that a hook may return this very element: ReturnElement
  // accepts only what it finds in the active list.
  activeElements_.emplace_back(&element);
  element.Activate();
  element.Subscribe();
  element.OnRetrieved();
}

void PoolsManager::Pool::ReturnElementActions(PoolableElement& element) {
  element.Unsubscribe();
  element.OnReturned();
  element.Deactivate();  // also kills its tracked sequences
  // The element may have been given another parent while out, so it goes back under the holder,
  // unless the holder is gone.
  if (engine::SceneObject* h = holder_.get()) element.object().setParent(h, false);
}

void PoolsManager::Pool::ReturnElement(PoolableElement& element) {
  const engine::Ref<PoolableElement> ref(&element);
  auto it = std::find(activeElements_.begin(), activeElements_.end(), ref);
  if (it == activeElements_.end()) {
    app().log().error(fmt::format("PoolsManager.ReturnElement: '{}' ({}) is not out of its pool; the return is ignored",
                                  element.object().path(), typeName_));
    return;
  }
  ReturnElementActions(element);
  // The hooks may have retrieved or returned others: find it again.
  it = std::find(activeElements_.begin(), activeElements_.end(), ref);
  if (it != activeElements_.end()) activeElements_.erase(it);
  // Joins the inactive list only after its hooks, so a retrieval made inside them cannot hand out
  // the element still being returned.
  inactiveElements_.push_back(ref);
}

void PoolsManager::Pool::ReturnAllElements() {
  // The elements out now, in retrieval order; those a hook returns first are skipped, those
  // a hook retrieves stay out.
  const std::vector<engine::Ref<PoolableElement>> out = activeElements_;
  std::erase_if(activeElements_, [](const engine::Ref<PoolableElement>& e) { return !e; });
  for (const auto& e : out) {
    PoolableElement* p = e.get();
    // Checked again at each step, since earlier hooks may have changed the list. With A, B and C
    // out, if A's hook returns B, B is skipped here without an error being logged, and C is
    // returned next.
    if (!p || std::find(activeElements_.begin(), activeElements_.end(), e) == activeElements_.end()) continue;
    ReturnElement(*p);
  }
}

// The templates and the holder stay, so a later retrieval simply clones again.
void PoolsManager::Pool::DestroyElements() {
  for (auto* list : {&activeElements_, &inactiveElements_}) {
    for (auto& e : *list)
      if (PoolableElement* p = e.get()) p->object().destroy();
    list->clear();
  }
}

}  // namespace Orlix::Pool
