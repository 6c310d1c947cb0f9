/*
 * Connects scene names and paths to scene files on disk. SceneFileSource maps a name to a file in
 * its folder and hands it to readSceneFile, loadBuildList validates an ordered list of such names,
 * and loadSceneFileNow registers a loader for one file and then loads it by name. The source and
 * the build list share one name rule, so a name accepted in the list is also accepted by the
 * source.
 */
#include "engine/assets/scene_file_source.h"

#include <algorithm>

#include "engine/assets/json_document.h"
#include "engine/assets/registry_service.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "engine/core/application.h"

namespace engine {

namespace {
// Object names already exclude '/', so with the backslash and the dot names refused as well, a
// name stays a single file name once ".json" is added. The prefix completes the message: "scene "
// + "names cannot be empty".
std::string sceneNameProblem(const std::string& name) {
  if (const std::string problem = objectNameProblem(name); !problem.empty()) return "scene " + problem;
  if (name == "." || name == ".." || name.find('\\') != std::string::npos) return "scene names are plain file names";
  return {};
}
}  // namespace

SceneFileSource::SceneFileSource(std::filesystem::path scenesDir, const Registry& registry, TemplateStore& templates)
    : dir_(std::move(scenesDir)), registry_(registry), templates_(templates) {}

bool SceneFileSource::has(const std::string& name) const {
  std::error_code ec;
  // The name is checked first, so a bad one never reaches the disk. With ec, a file system error
  // counts as false instead of throwing.
  return sceneNameProblem(name).empty() && std::filesystem::is_regular_file(fileOf(name), ec);
}

void SceneFileSource::build(Scene& into, const std::string& name) {
  if (const std::string problem = sceneNameProblem(name); !problem.empty()) throw SceneFileError(dir_.string(), "/", problem + ": \"" + name + "\"");
  readSceneFile(fileOf(name), into, registry_, templates_);
}

std::vector<std::string> loadBuildList(const std::filesystem::path& file) {
  const JsonDocument doc = readJsonDocument(file);
  const std::string f = file.string();
  const Json& j = doc.value;
  if (!j.is_object()) throw SceneFileError(f, "/", std::string("expected a build list {\"scenes\": [...]}, got ") + detail::jsonKind(j));
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "scenes") throw SceneFileError(f, "/" + escapePointerSegment(it.key()), "unknown key \"" + it.key() + "\" (expected scenes)");
  if (!j.contains("scenes")) throw SceneFileError(f, "/", "a build list needs \"scenes\"");
  const Json& list = j["scenes"];
  if (!list.is_array()) throw SceneFileError(f, "/scenes", std::string("expected an array of scene names, got ") + detail::jsonKind(list));
  if (list.empty()) throw SceneFileError(f, "/scenes", "the build list is empty; its first scene is the one the application opens");
  const std::filesystem::path scenes = file.parent_path() / "scenes";
  std::vector<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = "/scenes/" + std::to_string(i);
    if (!list[i].is_string()) throw SceneFileError(f, where, std::string("expected a scene name, got ") + detail::jsonKind(list[i]));
    std::string name = list[i].get<std::string>();
    if (const std::string problem = sceneNameProblem(name); !problem.empty()) throw SceneFileError(f, where, problem);
    if (std::find(names.begin(), names.end(), name) != names.end()) throw SceneFileError(f, where, "scene \"" + name + "\" is listed twice");
    std::error_code ec;
    // Checked here so that a missing scene is reported at its list entry, such as /scenes/2, and
    // not when it is first loaded.
    if (!std::filesystem::is_regular_file(scenes / (name + ".json"), ec))
      throw SceneFileError(f, where, "scene \"" + name + "\" has no file scenes/" + name + ".json");
    names.push_back(std::move(name));
  }
  return names;
}

void loadSceneFileNow(Application& app, const std::filesystem::path& file) {
  const Registry& registry = app.get<RegistryService>().registry();
  TemplateStore& templates = app.get<TemplateStore>();
  const std::string name = file.stem().string();
  if (name.empty()) throw SceneFileError(file.string(), "/", "not a scene file name");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw SceneFileError(file.string(), "/", "no such file");
  // The loader can run again on later loads, so it holds its own copy of the path; the registry
  // and the store are held by reference and must outlive the registration.
  app.scenes().registerScene(name, [file, &registry, &templates](Scene& into) { readSceneFile(file, into, registry, templates); });
  app.scenes().loadNow(name);
}

}  // namespace engine
