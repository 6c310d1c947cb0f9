/*
 * Borrows two walls from the pool at creation, places them on either side of the main camera, and
 * keeps references so that destruction can hand the same two back.
 */
#include "stone_shooter/game/bounds_generator_manager.h"

#include "engine/core/application.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/render/camera.h"
#include "framework/pool/pools_manager.h"
#include "stone_shooter/game/bound.h"
#include "stone_shooter/game/player.h"

namespace Quarrix {

using Orlix::Pool::PoolsManager;

void BoundsGeneratorManager::onCreate() { GenerateBounds(); }

void BoundsGeneratorManager::GenerateBounds() {
  Bound& left = PoolsManager::RetrieveElement<Bound>();
  leftBound = engine::Ref<Bound>(&left);
  Bound& right = PoolsManager::RetrieveElement<Bound>();
  rightBound = engine::Ref<Bound>(&right);
  const engine::Camera* camera = engine::Camera::main(app());
  const engine::Vec3 c = camera ? camera->transform().position() : engine::Vec3(0.f);
  const auto* box = left.getComponent<engine::BoxCollider2D>();
  // The collider's size is local, so the scale turns it into world units. The left wall is
  // measured for both.
  const float wallWidth = box ? box->size().x * left.transform().lossyScale().x : 0.f;
  // Half a wall is added because positions are centres: a half view of 3 and a wall 1 wide give
  // 3.5, leaving the inner faces at 3.
  const float d = cameraHalfWidth(app()) + 0.5f * wallWidth;
  left.SetPosition({c.x - d, c.y, c.z});
  right.SetPosition({c.x + d, c.y, c.z});
}

void BoundsGeneratorManager::onDestroy() {
  Bound* left = leftBound.get();
  Bound* right = rightBound.get();
  if (!left || !right) return;
  PoolsManager::ReturnElement(*left);
  PoolsManager::ReturnElement(*right);
}

}  // namespace Quarrix
