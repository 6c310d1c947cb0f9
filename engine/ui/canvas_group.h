#pragma once
// CanvasGroup: fades and switches off a whole part of a user interface at once. Its alpha
// multiplies the alpha of every graphic below it (groups nest by multiplying); interactable
// off makes every selectable below it refuse input; blocksRaycasts off lets the pointer pass
// through every graphic below it. A group with ignoreParentGroups is not affected by the
// groups above it. Only active and enabled groups count.

#include "engine/core/component.h"

namespace engine {

class SceneObject;

class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  // Clamped to 0..1, so a fade computed past its end shows as fully clear or opaque.
  void setAlpha(float a);
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The product of the alphas of the groups on the object and above it.
  static float effectiveAlpha(const SceneObject& object);
  // False when a group on the object or above it has interactable (or blocksRaycasts) off.
  static bool allowsInteraction(const SceneObject& object);
  static bool allowsRaycasts(const SceneObject& object);

 private:
  float alpha_ = 1.f;
};

}  // namespace engine
