/*
 * Finds scenes by name or index, builds them and hands them to the application. loadScene and
 * loadSceneAsync only queue a request; processPending carries it out later, while loadNow does so
 * at once. A scene is built in full before switchTo is called, so a build that throws leaves the
 * active scene in place.
 */
#include "engine/core/scene_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/application.h"

namespace engine {

SceneManager::SceneManager(Application& app) : app_(app) {}
SceneManager::~SceneManager() = default;

int SceneManager::buildIndexOf(std::string_view name) const {
  // The first match wins, so a name listed twice has its lower index.
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::registerScene(std::string name, std::function<void(Scene&)> builder) {
  // Registering a name again replaces its earlier builder.
  builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::known(const std::string& name) const {
  return builders_.count(name) || (source_ && source_->has(name));
}

Scene& SceneManager::active() const { return *app_.active_; }
Scene& SceneManager::persistent() const { return *app_.persistent_; }
int SceneManager::activeBuildIndex() const { return app_.active_->buildIndex(); }

std::unique_ptr<Scene> SceneManager::build(const std::string& name) {
  auto scene = std::make_unique<Scene>(app_, name, buildIndexOf(name));
  // A registered builder takes precedence over the source when both know the name.
  if (auto it = builders_.find(name); it != builders_.end())
    it->second(*scene);
  else if (source_)
    source_->build(*scene, name);
  else
    throw std::runtime_error("no scene source for '" + name + "'");
  return scene;
}

void SceneManager::loadNow(const std::string& name) {
  if (app_.inFrame()) throw std::logic_error("SceneManager::loadNow inside a frame; use loadScene");
  if (!known(name)) throw std::runtime_error("scene '" + name + "' is neither built in nor found");
  app_.switchTo(build(name));
}

void SceneManager::loadScene(std::string_view name) {
  const std::string n(name);
  // Checked at the request so that an unknown name is reported at once; bad data inside a known
  // scene shows only when processPending builds it.
  if (n.empty() || !known(n)) {
    app_.log().error(fmt::format("cannot open scene '{}': it is not in the build list", n));
    return;
  }
  // Always after a frame, never inside the caller: the caller is usually a component of the
  // scene that is about to go, still running its own method.
  pending_.push_back(n);
}

void SceneManager::loadScene(int buildIndex) {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildList_.size()) {
    app_.log().error(fmt::format("cannot open scene with build index {}: the build list has {} scenes", buildIndex, buildList_.size()));
    return;
  }
  loadScene(buildList_[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncLoad>();
  op->buildIndex_ = buildIndex;
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildList_.size() || !known(buildList_[static_cast<size_t>(buildIndex)])) {
    app_.log().error(fmt::format("cannot load scene with build index {} in the background: the build list has {} scenes", buildIndex, buildList_.size()));
    // The caller still gets an operation, already done and failed, so code polling isDone() ends.
    // It is never queued.
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  op->name_ = buildList_[static_cast<size_t>(buildIndex)];
  async_.push_back(op);
  return op;
}

void SceneManager::processPending() {
  // A plain load requested during the frame wins; the last request counts.
  if (!pending_.empty()) {
    const std::string name = pending_.back();
    // Emptied before the build: a failed scene is not tried again, and a request made by the
    // builder itself stays queued for the next call.
    pending_.clear();
    std::unique_ptr<Scene> next;
    try {
      next = build(name);
    } catch (const std::exception& e) {
      app_.log().error(fmt::format("cannot open scene '{}': {}", name, e.what()));
      return;
    }
    app_.switchTo(std::move(next));
    // Background loads do not advance in this call but keep their place, so one of them can still
    // replace the scene just opened.
    return;
  }
  if (async_.empty()) return;
  // Background loads advance one stage per frame: read and build (0.3), settle (0.6),
  // ready (0.9), then the scene replaces the current one and the load is done.
  auto op = async_.front();
  // Only the front load advances, one stage per call. It finishes on its fourth call, so two loads
  // queued together take eight.
  switch (op->stage_) {
    case 0:
      try {
        op->prepared_ = build(op->name_);
      } catch (const std::exception& e) {
        app_.log().error(fmt::format("background load of '{}' failed: {}", op->name_, e.what()));
        op->failed_ = true;
        op->done_ = true;
        async_.erase(async_.begin());
        return;
      }
      op->progress_ = 0.3f;
      break;
    case 1: op->progress_ = 0.6f; break;
    case 2: op->progress_ = 0.9f; break;
    default: {
      // The queue and the operation are brought up to date before the switch, so code run by
      // switchTo sees the load as done. The local op keeps the operation alive after the erase.
      async_.erase(async_.begin());
      std::unique_ptr<Scene> next = std::move(op->prepared_);
      op->progress_ = 1.f;
      op->done_ = true;
      app_.switchTo(std::move(next));
      return;
    }
  }
  ++op->stage_;
}

}  // namespace engine
