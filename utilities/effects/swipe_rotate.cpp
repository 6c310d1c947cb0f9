/*
 * Turns the object by the first touch's sideways movement, with no frame time involved because the
 * movement is already a distance.
 */
#include "utilities/effects/swipe_rotate.h"

#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

void SwipeRotate::onUpdate() {
  const auto* input = app().find<engine::Input>();
  if (!input || input->touchCount() < 1) return;
  const engine::Touch& first = input->touch(0);
  if (first.phase != engine::TouchPhase::Moved) return;
  // Movement of +50 pixels at 0.2 gives -10 degrees.
  const float degrees = -first.deltaPosition.x * rotationSpeed;
  const engine::Quat step = glm::angleAxis(degrees * engine::kDegToRad, engine::Vec3(0.f, 1.f, 0.f));
  transform().setRotation(glm::normalize(step * transform().rotation()));
}
