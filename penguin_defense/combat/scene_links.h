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
#include "penguin_defense/shared/campaign_links.h"

namespace combat {

// Reports and lookups are the campaign's own (campaign_links.h): one wording for both halves.
inline void reportProblem(const engine::Component& who, std::string_view what) { campaign::report(who, what); }
using campaign::componentOn;
using campaign::playSound;

// A copy of the template at a world position and rotation, or nullptr for an empty reference.
// A template that cannot be copied is reported and yields nullptr.
engine::SceneObject* copyTemplate(const engine::Component& who, const engine::TemplateRef& ref, const engine::Vec3& position,
                                  const engine::Quat& rotation = engine::identityQuat());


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
