#pragma once
// ObjectRecycler: where a destroyed tree may go instead of being freed. The application offers
// it a root once the whole tree has been destroyed (every component disabled, its onDestroy
// run, its routines, delayed calls and Refs dead); a recycler that takes the tree keeps it out
// of every scene until it hands it out again through Scene::adopt, as a new object.

#include <memory>

namespace engine {

class SceneObject;

class ObjectRecycler {
 public:
  virtual ~ObjectRecycler() = default;
  // Takes the tree (leaving `tree` empty) or leaves it to be freed.
  virtual void recycle(std::unique_ptr<SceneObject>& tree) = 0;
};

}  // namespace engine
