/*
 * Binds the kit's component types to the strings scene files use, so renaming one breaks files
 * that use it. The isOn property goes through setOn, while the sprites are written directly as
 * fields.
 */
#include "engine/guikit/register_guikit.h"

#include "engine/assets/registry.h"
#include "engine/guikit/first_run.h"
#include "engine/guikit/sound_button.h"
#include "engine/ui/image.h"

namespace engine {

void registerGuiKit(Registry& registry) {
  registry.add<SoundButton>("SoundButton")
      .field("onSprite", &SoundButton::onSprite)
      .field("offSprite", &SoundButton::offSprite)
      .property("isOn", &SoundButton::isOn, &SoundButton::setOn)
      .needs<Image>()
      .method("Toggle", &SoundButton::toggle)
      .method("SetOn", &SoundButton::setOn);
  registry.add<FirstRun>("FirstRun");
}

}  // namespace engine
