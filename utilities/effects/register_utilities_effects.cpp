/*
 * Ties each component type to a name and its fields to field names, which scene files must spell
 * exactly as here.
 */
#include "utilities/effects/register_utilities_effects.h"

#include "engine/assets/ref_codec.h"
#include "engine/assets/registry.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "utilities/effects/camera_shake.h"
#include "utilities/effects/inert_scripts.h"
#include "utilities/effects/rotator.h"
#include "utilities/effects/score_ticker.h"
#include "utilities/effects/scrolling_texture.h"
#include "utilities/effects/swipe_rotate.h"
#include "utilities/effects/ui_scaler.h"

void registerUtilitiesEffects(engine::Registry& registry) {
  // The camera, startPosition and initialDuration are left out because onStart fills them in from
  // the live scene.
  registry.add<CameraShake>("CameraShake")
      .field("power", &CameraShake::power)
      .field("duration", &CameraShake::duration)
      .field("slowdownamount", &CameraShake::slowdownamount)
      .field("shooldshake", &CameraShake::shooldshake);
  registry.add<Rotator>("Rotator").field("rotateSpeed", &Rotator::rotateSpeed);
  registry.add<SwipeRotate>("SwipeRotate").field("rotationSpeed", &SwipeRotate::rotationSpeed);
  // The component takes its Renderer from its own object in onStart, hence the stated need.
  registry.add<ScrolingTexture>("ScrolingTexture").field("scrollSpeed", &ScrolingTexture::scrollSpeed).needs<engine::Renderer>();
  // Values given for resoX and resoY are replaced in onStart once the scaler and the screen are
  // found.
  registry.add<UIScaler>("UIScaler").field("resoX", &UIScaler::resoX).field("resoY", &UIScaler::resoY).needs<engine::CanvasScaler>();
  registry.add<scoremanager>("scoremanager").needs<engine::Text>();
  registry.add<NewBehaviourScript>("NewBehaviourScript");
  registry.add<EffectScaler>("EffectScaler");
  // Each entry of sections is itself a structure, described by Section::describe.
  registry.add<Readme>("Readme")
      .field("icon", &Readme::icon)
      .field("title", &Readme::title)
      .field("sections", &Readme::sections)
      .field("loadedLayout", &Readme::loadedLayout);
}
