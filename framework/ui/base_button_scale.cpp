/*
 * Scales the button on press and release, each stopping the other's tween and continuing from the
 * current scale.
 */
#include "framework/ui/base_button_scale.h"

namespace Orlix::UI {

void BaseButtonScale::onPointerDown(const engine::PointerEvent&) {
  KillSequences();
  Sequence({Scale(0.8f, 0.1f)});
}

void BaseButtonScale::onPointerUp(const engine::PointerEvent&) {
  KillSequences();
  Sequence({Scale(1.f, 0.1f)});
}

}  // namespace Orlix::UI
