#pragma once
// How the combat components reach the rest of a battle: components on named scene objects,
// copies of templates, and sounds by name. Each failure is reported in the error log with the
// asking component's object, and the caller carries on without the missing piece.

#include <string>
#include <string_view>

#include "engine/assets/template_ref.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace combat {

// Logs "<Type> on \"<path>\": <what>" to the error log.
void reportProblem(const engine::Component& who, std::string_view what);

// The T on the active object named objectName, or an empty Ref (reported) when either is missing.
template <class T>
engine::Ref<T> componentOn(const engine::Component& who, std::string_view objectName) {
  engine::SceneObject* o = who.app().find(objectName);
  T* found = o ? o->getComponent<T>() : nullptr;
  if (!found) reportProblem(who, o ? "no such component on \"" + std::string(objectName) + "\"" : "no scene object named \"" + std::string(objectName) + "\"");
  return engine::Ref<T>(found);
}

// A copy of the template at a world position and rotation, or nullptr for an empty reference.
// A template that cannot be copied is reported and yields nullptr.
engine::SceneObject* copyTemplate(const engine::Component& who, const engine::TemplateRef& ref, const engine::Vec3& position,
                                  const engine::Quat& rotation = engine::identityQuat());

// Plays a named entry of the scene's sound table; an unknown name plays nothing, a scene
// without a table is reported.
void playSound(const engine::Component& who, const std::string& name);

// The entry of a list at index, clamped into the list; nullptr for an empty list. Stored
// indices may run past the lists a scene provides (other writers advance them), and then the
// last entry stands for every later level.
template <class List>
auto clampedEntry(const List& list, int index) -> decltype(&list[0]) {
  if (list.empty()) return nullptr;
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) >= list.size()) index = static_cast<int>(list.size()) - 1;
  return &list[static_cast<size_t>(index)];
}

}  // namespace combat
