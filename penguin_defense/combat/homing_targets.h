#pragma once
// HomingTargets: the positions of the objects homing enemies steer for, shared by every enemy
// of an application. A large battle asks for the same few defenders' positions thousands of
// times a frame; each is computed as Transform::position() computes it and kept.
//
// When a kept position is taken again: it is used only while the object and every ancestor up
// to its root are the same objects as when it was taken (compared by life token: the kept
// references hold them, so no object made later can carry one of them) with the same
// transform versions; otherwise it is computed again. Objects deeper than kMaxDepth, and those
// with a rect transform on their chain, are never kept. A kept entry whose object has died makes room for the next object asked about.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/system.h"

namespace engine {
class Application;
}

class HomingTargets : public engine::Service {
 public:
  static constexpr int kMaxDepth = 6;
  static constexpr size_t kMaxKept = 64;

  // The application's instance, added on first use.
  static HomingTargets& of(engine::Application& app);

  // Exactly o.transform().position().
  engine::Vec3 positionOf(const engine::SceneObject& o);

 private:
  struct Link {
    engine::Ref<engine::SceneObject> object;
    uint32_t version = 0;
  };
  struct Entry {
    std::array<Link, kMaxDepth> chain;
    int depth = 0;
    engine::Vec3 position{0.f};
  };
  static bool holds(const Entry& e, const engine::SceneObject& o);
  static void take(Entry& e, const engine::SceneObject& o);

  std::vector<Entry> kept_;
};
