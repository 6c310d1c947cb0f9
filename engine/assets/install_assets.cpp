/*
 * Wires the asset services into an application in dependency order: the registry goes first, since
 * the template store and the scene source are both built with the instance the application holds.
 */
#include "engine/assets/install_assets.h"

#include "engine/assets/registry_service.h"
#include "engine/assets/scene_file_source.h"
#include "engine/assets/template_store.h"
#include "engine/core/application.h"

namespace engine {

Registry& installAssets(Application& app, const std::filesystem::path& assetsDir, Registry registry) {
  // The build list is read first: a damaged one leaves the application as it was.
  std::vector<std::string> buildList;
  std::error_code ec;
  // This form of exists does not throw: a path that cannot be examined counts as having no build
  // list.
  if (std::filesystem::exists(assetsDir / "build.json", ec)) buildList = loadBuildList(assetsDir / "build.json");
  Registry& reg = app.emplace<RegistryService>(std::move(registry)).registry();
  reg.nameTypesIn(app);
  TemplateStore& templates = app.emplace<TemplateStore>(assetsDir / "templates", reg);
  app.scenes().setSource(std::make_unique<SceneFileSource>(assetsDir / "scenes", reg, templates));
  if (!buildList.empty()) app.scenes().setBuildList(std::move(buildList));
  return reg;
}

}  // namespace engine
