#pragma once
// Scene: an ordered list of root objects and everything under them. The application holds
// the active scene and a persistent scene for objects kept across loads.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Application;

class Scene {
 public:
  Scene(Application& app, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Application& app() const { return *app_; }
  const std::string& name() const { return name_; }
  // Index in the build list; -1 for scenes that are not in it (the persistent scene, files
  // opened directly).
  int buildIndex() const { return buildIndex_; }

  // A new object, last among the roots (or the children of parent). rect: a user-interface
  // rectangle transform. In a live scene the object is live at once, so components added to
  // it are created immediately.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr, bool rect = false);

  // Puts a destroyed tree that a recycler kept (see ObjectRecycler) back as a new object, last
  // among the roots (or the children of parent), not live and not destroying, each of its
  // objects with a new life (Refs to the old one stay dead). Its components are the
  // recycler's to make new (SceneObject::remakeComponent); the caller makes the tree live.
  SceneObject& adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent = nullptr);

  size_t rootCount() const { return roots_.size(); }
  SceneObject& root(size_t i) const;

  // Every object, parents before children, in sibling order.
  void forEachObject(const std::function<void(SceneObject&)>& fn) const;

  bool isLive() const { return live_; }

 private:
  friend class SceneObject;
  friend class Application;

  Application* app_;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
