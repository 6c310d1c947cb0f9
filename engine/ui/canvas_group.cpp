#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace engine {

void CanvasGroup::setAlpha(float a) { alpha_ = std::isnan(a) ? 0.f : std::clamp(a, 0.f, 1.f); }

namespace {
// Calls fn on each counting group from the object upwards until it returns false or a group
// ignores its parents.
template <class Fn>
void walkGroups(const SceneObject& object, Fn&& fn) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (CanvasGroup* g : o->getComponents<CanvasGroup>()) {
      if (!g->isAlive() || !g->enabled() || !o->activeInHierarchy()) continue;
      if (!fn(*g) || g->ignoreParentGroups) return;
    }
  }
}
}  // namespace

float CanvasGroup::effectiveAlpha(const SceneObject& object) {
  float a = 1.f;
  walkGroups(object, [&](CanvasGroup& g) {
    a *= g.alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::allowsInteraction(const SceneObject& object) {
  bool ok = true;
  walkGroups(object, [&](CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

bool CanvasGroup::allowsRaycasts(const SceneObject& object) {
  bool ok = true;
  walkGroups(object, [&](CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

}  // namespace engine
