/*
 * Copies a chosen fire point's position and rotation into a Muzzle.
 */
#include "penguin_defense/combat/fire_points.h"

#include "engine/core/transform.h"
#include "penguin_defense/combat/scene_links.h"

namespace combat {

bool muzzleAt(const std::vector<engine::Ref<engine::SceneObject>>& points, int index, Muzzle& out) {
  const engine::Ref<engine::SceneObject>* entry = clampedEntry(points, index);
  engine::SceneObject* point = entry ? entry->get() : nullptr;
  // On failure out keeps its earlier contents, so callers must test the result.
  if (!point) return false;
  out.position = point->transform().position();
  out.rotation = point->transform().rotation();
  return true;
}

}  // namespace combat
