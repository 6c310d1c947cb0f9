/*
 * Navigation only replaces the desired pose, and onUpdate does all the moving, so a new choice
 * during a glide simply redirects it from where the camera is.
 */
#include "penguin_defense/campaign/menu_camera.h"

#include "penguin_defense/shared/campaign_links.h"

void MenuCamera::onStart() {
  startPosition = transform().localPosition();
  startRotation = transform().rotation();
  desiredPosition = startPosition;
  desiredRotation = startRotation;
}

void MenuCamera::onUpdate() {
  engine::Transform& t = transform();
  const engine::Vec3 p = t.localPosition();
  // From 10 units away the steps are 2, then 1.6, then 1.28: quick at first, then ever slower.
  t.setLocalPosition(p + (desiredPosition - p) * kShare);
  engine::Quat from = t.localRotation();
  // The nearer of the two equal quaternions, so the turn takes the short way round.
  if (glm::dot(from, desiredRotation) < 0.f) from = -from;
  // A componentwise blend of two unit quaternions is generally shorter than unit length, so it
  // must be normalized to remain a pure rotation.
  t.setLocalRotation(glm::normalize(from + (desiredRotation - from) * kShare));
}

void MenuCamera::BacktoMenu() {
  desiredPosition = startPosition;
  desiredRotation = startRotation;
}

// Copies the waypoint's local pose once, so later movement of the waypoint is not followed. An
// unset waypoint is reported and leaves the current target in place.
void MenuCamera::moveTo(const engine::Ref<engine::SceneObject>& waypoint, const char* field) {
  if (auto* w = waypoint.get()) {
    desiredPosition = w->transform().localPosition();
    desiredRotation = w->transform().localRotation();
  } else {
    campaign::report(*this, std::string(field) + " is not set");
  }
}

void MenuCamera::movetoshop() { moveTo(shopwaypoint, "shopwaypoint"); }
void MenuCamera::movetoLevel() { moveTo(levelwaypoint, "levelwaypoint"); }
