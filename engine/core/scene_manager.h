#pragma once
// SceneManager: the build list, and opening scenes by name or build index — after the
// current frame, or in the background over several frames with a progress value.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application;
class Scene;

// Builds the objects of a named scene into a fresh, not yet live scene. Throws on bad data;
// the scene being replaced stays untouched then.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual void build(Scene& into, const std::string& name) = 0;
  // Whether this source knows the scene (a file for it exists, say).
  virtual bool has(const std::string& name) const = 0;
};

// A background load. Progress rises over several frames to 0.9 while the scene is read and
// built, then the scene replaces the current one and the load is done.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  int buildIndex_ = -1;
  int stage_ = 0;
  float progress_ = 0.f;
  bool done_ = false;
  bool failed_ = false;
  std::unique_ptr<Scene> prepared_;
};

class SceneManager {
 public:
  explicit SceneManager(Application& app);
  ~SceneManager();

  void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  // -1 when the name is not in the build list.
  int buildIndexOf(std::string_view name) const;

  // Where scenes come from: a source (scene files) and scenes built by code (tests, tools).
  void setSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }
  SceneSource* source() const { return source_.get(); }
  void registerScene(std::string name, std::function<void(Scene&)> builder);

  // Opens a scene at the end of the current frame (called between frames: of the next one).
  // An unknown name or index is logged as an error and changes nothing.
  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);

  // Opens a scene now; throws what the source throws (used at start-up, where bad data must
  // stop the run). Not allowed inside a frame.
  void loadNow(const std::string& name);

  Scene& active() const;
  Scene& persistent() const;
  int activeBuildIndex() const;
  bool hasPending() const { return !pending_.empty() || !async_.empty(); }

  // The application's scene-change phase.
  void processPending();

 private:
  std::unique_ptr<Scene> build(const std::string& name);
  bool known(const std::string& name) const;

  Application& app_;
  std::vector<std::string> buildList_;
  std::unique_ptr<SceneSource> source_;
  std::map<std::string, std::function<void(Scene&)>, std::less<>> builders_;
  std::vector<std::string> pending_;
  std::vector<std::shared_ptr<AsyncLoad>> async_;
};

}  // namespace engine
