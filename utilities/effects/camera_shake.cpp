/*
 * Places the camera each frame at a fresh random offset from the position saved at start, so
 * offsets never add up, and refills the timer when a shake ends.
 */
#include "utilities/effects/camera_shake.h"

#include "engine/core/application.h"
#include "engine/render/camera.h"

void CameraShake::onStart() {
  engine::Camera* cam = engine::Camera::main(app());
  camera = cam ? engine::Ref<engine::Transform>(&cam->transform(), cam->object().lifeToken()) : engine::Ref<engine::Transform>();
  if (!camera) {
    app().log().error("CameraShake on \"" + object().path() + "\": no main camera to shake");
    return;
  }
  startPosition = camera->localPosition();
  initialDuration = duration;
}

void CameraShake::onUpdate() {
  if (!shooldshake) return;
  engine::Transform* cam = camera.get();
  if (duration > 0.f) {
    if (cam) cam->setLocalPosition(startPosition + app().random().insideUnitSphere() * power);
    // The time left falls by frame time times slowdownamount: a duration of 1 with slowdownamount
    // 2 shakes for about half a second.
    duration -= app().time().deltaTime() * slowdownamount;
  } else {
    // Ending restores the exact starting place, so repeated shakes never drift the camera.
    shooldshake = false;
    duration = initialDuration;
    if (cam) cam->setLocalPosition(startPosition);
  }
}
