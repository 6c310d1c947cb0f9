/*
 * Polls the tower each frame and copies its state onto the button: the active model's part colour
 * goes to the picture, and hasNextLevel() switches arrow and coin together.
 */
#include "penguin_defense/combat/tower_button_face.h"

#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "penguin_defense/combat/defender_tower.h"

namespace {

// The colour of the shown model's part: the model the tower keeps active, else none.
const engine::Color* shownColour(const DefenderTower& tower, const std::string& part) {
  for (const auto& model : tower.towers) {
    const engine::SceneObject* m = model.get();
    if (!m || !m->activeSelf()) continue;
    const engine::SceneObject* p = m->findChild(part);
    const auto* mesh = p ? p->getComponent<engine::MeshRenderer>() : nullptr;
    // The first active model decides: if it lacks the part or a mesh, the search ends with null
    // and the picture keeps its last colour.
    return mesh ? &mesh->material.color : nullptr;
  }
  return nullptr;
}

void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (engine::SceneObject* s = o.get(); s && s->activeSelf() != on) s->setActive(on);
}

}  // namespace

void TowerButtonFace::onUpdate() {
  const DefenderTower* t = tower.get();
  if (!t) return;
  if (engine::Image* image = picture.get())
    if (const engine::Color* c = shownColour(*t, part)) image->setColor(*c);
  const bool more = t->hasNextLevel();
  show(arrow, more);
  show(coin, more);
}
