/*
 * Places template copies in the scene and turns failures into a report and a null result.
 */
#include "penguin_defense/combat/scene_links.h"

#include <exception>

#include "engine/assets/template_store.h"

namespace combat {

engine::SceneObject* copyTemplate(const engine::Component& who, const engine::TemplateRef& ref, const engine::Vec3& position,
                                  const engine::Quat& rotation) {
  // An empty reference is a normal case and is not reported, unlike a missing store or a failed
  // copy.
  if (!ref) return nullptr;
  auto* store = who.app().find<engine::TemplateStore>();
  if (!store) {
    reportProblem(who, "no template store to copy \"" + ref.path + "\" from");
    return nullptr;
  }
  try {
    return &store->instantiate(who.app(), ref, position, rotation);
  } catch (const std::exception& e) {
    reportProblem(who, "cannot copy template \"" + ref.path + "\": " + e.what());
    return nullptr;
  }
}

}  // namespace combat
