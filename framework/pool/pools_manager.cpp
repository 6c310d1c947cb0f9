/*
 * Builds and looks up the table of pools, keyed by concrete element type. Initialize empties the
 * table and, when the application has both a template store and a registry, lets CreatePools
 * assign each template with a pooled root to one pool. Later calls find their pool through PoolOf,
 * which throws for an unknown type where Find gives null. The table is static and so shared by the
 * whole process.
 */
#include "framework/pool/pools_manager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/assets/registry.h"
#include "engine/assets/registry_service.h"
#include "engine/assets/template_store.h"
#include "engine/core/application.h"
#include "engine/core/scene_object.h"

namespace Orlix::Pool {

namespace {

std::string demangled(std::type_index type) {
  int status = 0;
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Falls back to the raw type name when demangling fails. The buffer comes from malloc, hence the
  // free below, which accepts null.
  std::string name = status == 0 && d ? d : type.name();
  std::free(d);
  return name;
}

}  // namespace

std::unordered_map<std::type_index, std::unique_ptr<PoolsManager::Pool>>& PoolsManager::pools() {
  // Built on first use, so it does not depend on the order in which static objects are
  // initialised.
  static std::unordered_map<std::type_index, std::unique_ptr<Pool>> table;
  return table;
}

void PoolsManager::Reset() { pools().clear(); }

void PoolsManager::Initialize(engine::Application& app) {
  pools().clear();
  auto* store = app.find<engine::TemplateStore>();
  auto* registry = app.find<engine::RegistryService>();
  if (!store || !registry) return;  // no stored templates: no pools
  CreatePools(app, *store, registry->registry());
}

void PoolsManager::CreatePools(engine::Application& app, engine::TemplateStore& store, const engine::Registry& registry) {
  // The registered types whose components are pooled elements: told by a probe instance,
  // which never joins a scene.
  std::vector<const engine::ComponentType*> pooled;
  for (const std::string& name : registry.names()) {
    const engine::ComponentType* type = registry.find(name);
    if (!type || !type->make) continue;
    const std::unique_ptr<engine::Component> probe = type->make();
    if (dynamic_cast<PoolableElement*>(probe.get())) pooled.push_back(type);
  }
  // Every template with a pooled root, in path order.
  std::vector<const engine::Template*> templates;
  for (const engine::ComponentType* type : pooled)
    for (const engine::Template* t : store.withRootComponent(type->name))
      if (std::find(templates.begin(), templates.end(), t) == templates.end()) templates.push_back(t);
  std::sort(templates.begin(), templates.end(), [](const engine::Template* a, const engine::Template* b) { return a->path() < b->path(); });

  for (const engine::Template* t : templates) {
    // The concrete type: the first pooled component on the template's root.
    const engine::ComponentType* type = nullptr;
    // The order of components on the root decides: with Image, Bullet and Rocket, the last two
    // pooled, the template joins only Bullet's pool.
    for (const std::string& name : t->rootComponents()) {
      auto it = std::find_if(pooled.begin(), pooled.end(), [&](const engine::ComponentType* p) { return p->name == name; });
      if (it != pooled.end()) {
        type = *it;
        break;
      }
    }
    if (!type) continue;
    // The lookup inserts an empty slot for a new type; later templates of that type join the pool
    // made here.
    auto& slot = pools()[type->type];
    if (!slot) slot = std::make_unique<Pool>(app, type->type, type->name);
    slot->AddElementTemplate(t->path());
  }
}

PoolsManager::Pool* PoolsManager::Find(std::type_index type) {
  auto it = pools().find(type);
  return it == pools().end() ? nullptr : it->second.get();
}

PoolsManager::Pool& PoolsManager::PoolOf(std::type_index type) {
  if (Pool* p = Find(type)) return *p;
  throw std::out_of_range("no pool for " + demangled(type) + ": no stored template carries it");
}

// typeid on a reference gives the dynamic type, so an element passed as its base still reaches its
// own pool.
void PoolsManager::ReturnElement(PoolableElement& element) { PoolOf(typeid(element)).ReturnElement(element); }

}  // namespace Orlix::Pool
