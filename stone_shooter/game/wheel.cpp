/*
 * Measures how far the cannon moved since the last frame and adds the matching angle to the
 * wheel's own rotation.
 */
#include "stone_shooter/game/wheel.h"

#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"

namespace Quarrix {

namespace {
constexpr float kPi = 3.1415927f;
}

void Wheel::onCreate() {
  engine::SceneObject* player = _player.get();
  if (!player) throw std::logic_error("Wheel on '" + object().path() + "': _player is empty");
  // Starting from the cannon's current x keeps the first update from turning the wheel by its
  // whole distance from 0.
  _lastPlayerPositionX = player->transform().position().x;
  if (const auto* sprite = getComponent<engine::SpriteRenderer>()) _wheelDiameter = sprite->localBounds().size.x;
}

void Wheel::onUpdate() {
  engine::SceneObject* player = _player.get();
  if (!player) return;
  const float x = player->transform().position().x;
  const float d = x - _lastPlayerPositionX;
  _lastPlayerPositionX = x;
  // A wheel without width (no sprite) cannot roll; turning it by d / 0 would not be a number.
  if (!(_wheelDiameter > 0.f) || d == 0.f) return;
  engine::Vec3 euler = transform().localEulerAngles();
  // With diameter 2, a move of 3.14 to the right adds about -180 degrees, half a turn.
  euler.z = euler.z + (d * -360.f) / (_wheelDiameter * kPi);
  transform().setLocalEulerAngles(euler);
}

}  // namespace Quarrix
