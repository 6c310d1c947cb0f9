/*
 * Turns position and rotation by the same small step each frame, scaled by frame time.
 */
#include "utilities/effects/rotator.h"

#include "engine/core/application.h"
#include "engine/core/transform.h"

void Rotator::onUpdate() {
  const float degrees = rotateSpeed * app().time().deltaTime();
  const engine::Quat step = glm::angleAxis(degrees * engine::kDegToRad, engine::Vec3(0.f, 1.f, 0.f));
  engine::Transform& t = transform();
  t.setPosition(step * t.position());
  // Normalising keeps rounding errors from building up over many frames.
  t.setRotation(glm::normalize(step * t.rotation()));
}
