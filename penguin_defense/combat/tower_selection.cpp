#include "penguin_defense/combat/tower_selection.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/physics3d/collider3d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/camera.h"
#include "penguin_defense/combat/towers.h"

namespace {
constexpr float kReach = 100.f;
}

void Clickber_Camera::onUpdate() {
  const auto* input = app().find<engine::Input>();
  if (!input || !input->pointerPressedThisFrame()) return;
  engine::Camera* cam = engine::Camera::main(app());
  auto* physics = app().find<engine::Physics3D>();
  if (!cam || !physics) return;
  const engine::Ray ray = cam->screenPointToRay(input->pointerPosition());
  const auto hit = physics->raycast(ray.origin, ray.direction, kReach, engine::kDefaultRaycastLayers);
  if (!hit || !hit->collider) return;
  // The volume hit belongs to one tower even when the towers share a rigid body on a parent:
  // look from the volume's own object up to the body's owner, nearest first.
  for (engine::SceneObject* o = &hit->collider->object(); o; o = o->parent()) {
    if (select(*o)) return;
    if (o == hit->object) return;
  }
}

bool Clickber_Camera::select(engine::SceneObject& o) {
  def1 = engine::Ref<Playershoot2>(o.getComponent<Playershoot2>());
  def2 = engine::Ref<playershoot3>(o.getComponent<playershoot3>());
  def4 = engine::Ref<playershoot4>(o.getComponent<playershoot4>());
  def3 = engine::Ref<PlayerShoot>(o.getComponent<PlayerShoot>());
  DefenderTower* tower = def1.get();
  if (!tower) tower = def2.get();
  if (!tower) tower = def4.get();
  if (!tower) tower = def3.get();
  if (!tower) return false;
  goo = o.name();
  tower->ActiveExMove();
  return true;
}
