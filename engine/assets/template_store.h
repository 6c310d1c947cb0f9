#pragma once
// The resource store of templates: every assets/templates/**.json, read on first use,
// validated once, and copied into scenes. Destroyed copies come back from a pool per template
// when they can (template_pool.h), so copying one in every frame allocates nothing.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/read_context.h"
#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {

class Application;
class Registry;
class Scene;
class SceneObject;
class TemplatePool;
struct TemplateRef;
struct JsonKeyOrder;

// One stored template: a scene-object tree in JSON, checked against the registry.
class Template {
 public:
  Template(std::string path, Json root);
  ~Template();
  const std::string& path() const { return path_; }
  const Json& root() const { return root_; }
  // Registered names of the components on the root object.
  const std::vector<std::string>& rootComponents() const { return rootComponents_; }
  // The file's key order, so copies apply fields as the file lists them (may be null).
  const JsonKeyOrder* keyOrder() const { return order_.get(); }
  // The template's file, for messages.
  const std::string& file() const { return file_; }
  // The destroyed copies kept for reuse, or nullptr when copies of this template are always
  // built anew (see template_pool.h).
  TemplatePool* pool() const { return pool_.get(); }

 private:
  friend class TemplateStore;
  std::string path_;
  Json root_;
  std::vector<std::string> rootComponents_;
  std::shared_ptr<const JsonKeyOrder> order_;
  std::string file_;
  std::unique_ptr<TemplatePool> pool_;
};

class TemplateStore : public Service {
 public:
  // templatesDir is assets/templates; registry names the component types.
  TemplateStore(std::filesystem::path templatesDir, const Registry& registry);
  ~TemplateStore() override;

  const std::filesystem::path& folder() const { return dir_; }
  // Whether "stones/big_a" names a template file (the path is checked first).
  bool exists(std::string_view path) const;
  // Reads and validates on first use; throws SceneFileError naming the template's file.
  const Template& get(std::string_view path);
  // Every template whose root object carries a component of the given registered type, in
  // a stable order (sorted by path). Reads every template of the folder, so a damaged one
  // anywhere is reported here (SceneFileError).
  std::vector<const Template*> withRootComponent(std::string_view typeName);

  // A copy in the active scene (under parent when given) at a world position and rotation;
  // all its components are created before any of them is started. Throws SceneFileError.
  // The copy is a kept one made new when the template's pool has one.
  SceneObject& instantiate(Application& app, const Template& t, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);
  SceneObject& instantiate(Application& app, const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);
  // For tests and benchmarks: how many copies were built from a template's file tree (the
  // others came from its pool).
  uint64_t copiesRead() const { return copiesRead_; }

 private:
  std::filesystem::path fileOf(std::string_view path) const;

  std::filesystem::path dir_;
  const Registry& registry_;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> loaded_;
  // Templates being read right now, outermost first: a template met again inside itself.
  std::vector<std::string> reading_;
  // Templates are checked by building a copy in a scene of this private application, which
  // never makes anything live; that copy is kept as the template's prototype.
  std::unique_ptr<Application> scratch_;
  std::unique_ptr<Scene> prototypes_;  // goes before the application it belongs to
  uint64_t copiesRead_ = 0;
};

}  // namespace engine
