#pragma once
// The component registry: every component type a scene file may name, with its schema.
// Modules add their types through one explicit function each (registerPhysics2D(Registry&)).

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/assets/schema.h"
#include "engine/core/component.h"

namespace engine {

class Application;

struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> make;
  SchemaInfo schema;
  // The component as the T* its schema's fields are read through (the Component base need
  // not sit at the start of a T).
  void* (*self)(Component&) = nullptr;
  // Ends a destroyed T's life and constructs a new T in its place, as make() would, and
  // returns it (object pools).
  Component* (*remake)(Component&) = nullptr;
};

class Registry {
 public:
  // Registers T under name; throws std::logic_error for a name or type registered twice.
  template <class T>
  Schema<T> add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    auto t = std::make_unique<ComponentType>(ComponentType{name, std::type_index(typeid(T)), [] {
      auto c = std::make_unique<T>();
      c->template noteFrameCalls<T>();
      return c;
    }, {}});
    t->self = [](Component& c) -> void* { return dynamic_cast<T*>(&c); };
    t->remake = [](Component& c) -> Component* {
      T* old = dynamic_cast<T*>(&c);
      if (!old || typeid(c) != typeid(T)) std::terminate();  // only a T made by make() comes here
      std::destroy_at(old);
      // The old T is gone: a constructor that failed now would leave its owner nothing to
      // free, so it ends the program (default constructors of components fail only when
      // memory runs out).
      T* made = nullptr;
      try {
        made = std::construct_at(old);
      } catch (...) {
        std::terminate();
      }
      made->template noteFrameCalls<T>();
      return made;
    };
    ComponentType& ref = insert(std::move(t));
    return Schema<T>(ref.schema);
  }

  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index type) const;
  template <class T>
  const ComponentType* find() const {
    return find(std::type_index(typeid(T)));
  }
  // Registered names, sorted.
  std::vector<std::string> names() const;

  // Tells the application the registered names, for its messages.
  void nameTypesIn(Application& app) const;

 private:
  ComponentType& insert(std::unique_ptr<ComponentType> t);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
