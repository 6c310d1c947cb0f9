/*
 * Stores component types under two keys, the registered name and the C++ type. The name map owns
 * each entry and the type map points at the same one, so both lookups lead to one object.
 */
#include "engine/assets/registry.h"

#include <stdexcept>

#include "engine/core/application.h"

namespace engine {

ComponentType& Registry::insert(std::unique_ptr<ComponentType> t) {
  // Both checks run before either map changes, so a refused duplicate leaves the registry as it
  // was.
  if (byName_.count(t->name)) throw std::logic_error("component type registered twice: " + t->name);
  if (byType_.count(t->type)) throw std::logic_error("C++ type registered twice, now as " + t->name);
  ComponentType& ref = *t;
  byType_[t->type] = &ref;
  byName_.emplace(t->name, std::move(t));
  return ref;
}

const ComponentType* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (auto& [n, t] : byName_) out.push_back(n);
  return out;
}

void Registry::nameTypesIn(Application& app) const {
  for (auto& [n, t] : byName_) app.nameType(t->type, n);
}

}  // namespace engine
