#include "penguin_defense/combat/scene_links.h"

#include <exception>

#include "engine/assets/template_store.h"
#include "utilities/audio/audio_manager.h"

namespace combat {

void reportProblem(const engine::Component& who, std::string_view what) {
  who.app().log().error(who.typeName() + " on \"" + who.object().path() + "\": " + std::string(what));
}

engine::SceneObject* copyTemplate(const engine::Component& who, const engine::TemplateRef& ref, const engine::Vec3& position,
                                  const engine::Quat& rotation) {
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

void playSound(const engine::Component& who, const std::string& name) {
  AudioManager::play(who.app(), name);
}

}  // namespace combat
