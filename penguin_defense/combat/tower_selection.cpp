#include "penguin_defense/combat/tower_selection.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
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
  if (!hit || !hit->object) return;
  engine::SceneObject& o = *hit->object;

  def1 = engine::Ref<Playershoot2>(o.getComponent<Playershoot2>());
  if (Playershoot2* t = def1.get()) {
    goo = o.name();
    t->ActiveExMove();
    return;
  }
  def2 = engine::Ref<playershoot3>(o.getComponent<playershoot3>());
  if (playershoot3* t = def2.get()) {
    goo = o.name();
    t->ActiveExMove();
    return;
  }
  def4 = engine::Ref<playershoot4>(o.getComponent<playershoot4>());
  if (playershoot4* t = def4.get()) {
    goo = o.name();
    t->ActiveExMove();
    return;
  }
  def3 = engine::Ref<PlayerShoot>(o.getComponent<PlayerShoot>());
  if (PlayerShoot* t = def3.get()) {
    goo = o.name();
    t->ActiveExMove();
  }
}
