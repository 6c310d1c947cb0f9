#pragma once
// PoolsManager: one object pool per concrete PoolableElement type, filled by the start-up
// from every stored template whose root carries such a type, and kept for the rest of the
// application (no pool is added or removed later).
//
// A pool's elements wait, inactive, under its holder "pool.<Type>" (the type's name without
// namespace); holder and elements are kept across scene loads, so an element returned before
// a reload is handed out again after it. Retrieval takes a random waiting element, or clones
// a random template of the type when none waits; the clone carries its template's name.
//
// Contracts:
// - Retrieving, returning or listing a type without a pool throws std::out_of_range naming
//   the type; nothing changes.
// - Returning an element that is not out (a second return) is reported on the error log and
//   ignored; the pool stays as it was.
// - Elements destroyed by others (or with their application) are dropped from the pool when
//   it next meets them; a pool whose application has ended throws std::logic_error.
// - Hooks may retrieve and return elements: ReturnElements returns the elements that were
//   out when it began; elements retrieved by its hooks stay out.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "framework/core/auto_loadable.h"
#include "framework/pool/poolable_element.h"

namespace engine {
class Application;
class SceneObject;
class TemplateStore;
class Registry;
}  // namespace engine

namespace Orlix::Core {
class AutoLoader;
}

namespace Orlix::Pool {

class PoolsManager : public Core::IAutoLoadable {
 public:
  class Pool {
   public:
    // typeName: the registered name ("Quarrix::Bullet"); the holder is made in app's
    // persistent scene.
    Pool(engine::Application& app, std::type_index type, std::string typeName);

    // A template's path in the application's template store.
    void AddElementTemplate(std::string templatePath);

    // Takes an element out; preCreate (when given) sees it still inactive.
    PoolableElement& RetrieveElement(const std::function<void(PoolableElement&)>* preCreate);
    void ReturnElement(PoolableElement& element);
    void ReturnAllElements();
    template <class T>
    std::vector<T*> GetActiveElements() const;
    void DestroyElements();

    const std::string& typeName() const { return typeName_; }
    const std::vector<std::string>& elementTemplates() const { return elementTemplates_; }
    size_t activeCount() const { return activeElements_.size(); }
    size_t inactiveCount() const { return inactiveElements_.size(); }
    engine::SceneObject* holder() const { return holder_.get(); }

   private:
    engine::Application& app() const;
    PoolableElement& Instantiate();
    PoolableElement* GetFromInactiveElements();
    void RetrieveElementActions(PoolableElement& element, const std::function<void(PoolableElement&)>* preCreate);
    void ReturnElementActions(PoolableElement& element);

    std::type_index type_;
    std::string typeName_;
    std::vector<std::string> elementTemplates_;
    std::vector<engine::Ref<PoolableElement>> activeElements_;
    std::vector<engine::Ref<PoolableElement>> inactiveElements_;
    engine::Ref<engine::SceneObject> holder_;
  };

  // The start-up step: an empty table filled from the application's template store (when it
  // has one; none means no pools). Throws what reading a template throws.
  static void Initialize(engine::Application& app);
  // Fills the table from `store`, typed through `registry`: every template whose root carries
  // a registered PoolableElement type, in path order.
  static void CreatePools(engine::Application& app, engine::TemplateStore& store, const engine::Registry& registry);

  template <class T>
  static T& RetrieveElement(const std::function<void(T&)>& preCreate = {});
  static void ReturnElement(PoolableElement& element);
  template <class T>
  static void ReturnElements();
  // A copy: later retrievals and returns leave it as it is.
  template <class T>
  static std::vector<T*> GetActiveElements();
  // Destroys every element of T's pool, out or waiting, calling none of the pool hooks.
  template <class T>
  static void DestroyElements();

  // The pool of a type, or nullptr.
  static Pool* Find(std::type_index type);
  static size_t PoolCount() { return pools().size(); }

 private:
  friend class Core::AutoLoader;
  static void Reset();
  static std::unordered_map<std::type_index, std::unique_ptr<Pool>>& pools();
  static Pool& PoolOf(std::type_index type);
};

template <class T>
std::vector<T*> PoolsManager::Pool::GetActiveElements() const {
  std::vector<T*> out;
  out.reserve(activeElements_.size());
  for (const auto& e : activeElements_)
    if (auto* t = dynamic_cast<T*>(e.get())) out.push_back(t);
  return out;
}

template <class T>
T& PoolsManager::RetrieveElement(const std::function<void(T&)>& preCreate) {
  static_assert(std::is_base_of_v<PoolableElement, T>, "pooled types derive from PoolableElement");
  Pool& pool = PoolOf(typeid(T));
  PoolableElement* element = nullptr;
  if (preCreate) {
    const std::function<void(PoolableElement&)> pre = [&preCreate](PoolableElement& e) { preCreate(static_cast<T&>(e)); };
    element = &pool.RetrieveElement(&pre);
  } else {
    element = &pool.RetrieveElement(nullptr);
  }
  return static_cast<T&>(*element);
}

template <class T>
void PoolsManager::ReturnElements() {
  PoolOf(typeid(T)).ReturnAllElements();
}

template <class T>
std::vector<T*> PoolsManager::GetActiveElements() {
  return PoolOf(typeid(T)).template GetActiveElements<T>();
}

template <class T>
void PoolsManager::DestroyElements() {
  PoolOf(typeid(T)).DestroyElements();
}

}  // namespace Orlix::Pool
