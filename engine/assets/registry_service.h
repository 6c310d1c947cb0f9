#pragma once
// The application's component registry, held as a service so the application, the scene
// dump and tools can reach the types its modules registered.

#include "engine/assets/registry.h"
#include "engine/core/system.h"

namespace engine {

class RegistryService : public Service {
 public:
  explicit RegistryService(Registry registry = {}) : registry_(std::move(registry)) {}
  Registry& registry() { return registry_; }
  const Registry& registry() const { return registry_; }

 private:
  Registry registry_;
};

}  // namespace engine
