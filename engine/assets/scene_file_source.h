#pragma once
// Scenes from files: the SceneSource that reads assets/scenes/<Name>.json, the build list
// (assets/build.json), and opening an arbitrary scene file by its path.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"

namespace engine {

class Application;
class Registry;
class TemplateStore;

class SceneFileSource : public SceneSource {
 public:
  // The registry and the store must outlive the source (the application owns all three).
  SceneFileSource(std::filesystem::path scenesDir, const Registry& registry, TemplateStore& templates);

  // Throws SceneFileError; the scene is left half-built then and must be discarded.
  void build(Scene& into, const std::string& name) override;
  bool has(const std::string& name) const override;
  std::filesystem::path fileOf(const std::string& name) const { return dir_ / (name + ".json"); }

 private:
  std::filesystem::path dir_;
  const Registry& registry_;
  TemplateStore& templates_;
};

// Reads {"scenes": ["Launcher", ...]}; every name must have its file in the scenes folder
// beside the list. Throws SceneFileError.
std::vector<std::string> loadBuildList(const std::filesystem::path& file);

// Opens the scene file at path now, as the active scene, named after the file's stem; the
// name then stands for this file in later loads too. Needs installAssets; throws
// SceneFileError with the current scene untouched. Not inside a frame.
void loadSceneFileNow(Application& app, const std::filesystem::path& file);

}  // namespace engine
