#pragma once
// The contact rule of both physics worlds, and the one piece of code that hands a contact to
// the components of a side.
//
//   - Begins and ends found by a step are delivered after that step.
//   - A contact goes to each side: the active and enabled components of the object of the
//     side's rigid body, and of the collider's own object when that is another one.
//   - The components a side has when its delivery begins hear it; a component added by a
//     handler hears from the next contact on.
//   - A begin stops reaching a side's components once a handler takes the other side out of
//     play (disabled, deactivated, marked for destruction).
//   - When either side of a touching pair is disabled, deactivated or destroyed, the other side
//     hears the end once, at that moment (the side that left is still whole then).
//   - Whatever a handler throws is reported with the call's name and goes no further.

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

// Calls `notify(component)` for the components of `own` and then of `carrier` (when not null
// and not `own`) that are active and enabled, as the rule above says. `otherInPlay()` is asked
// before each component of a begin.
template <class InPlay, class Notify>
void deliverContact(Application& app, SceneObject& own, SceneObject* carrier, const char* call, bool begin,
                    InPlay&& otherInPlay, Notify&& notify) {
  auto visit = [&](SceneObject& o) {
    const size_t n = o.componentCount();
    for (size_t i = 0; i < n && i < o.componentCount(); ++i) {
      if (begin && !otherInPlay()) return;
      Component& c = o.componentAt(i);
      if (!c.isActiveAndEnabled() || c.isDestroying()) continue;
      app.guard(&c, call, [&] { notify(c); });
    }
  };
  // Objects are freed only at the end of the frame, so both stay valid through the delivery.
  visit(own);
  if (carrier && carrier != &own) visit(*carrier);
}

}  // namespace engine
