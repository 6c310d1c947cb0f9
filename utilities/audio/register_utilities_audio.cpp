/*
 * Binds the string names of the audio components to their C++ members in the registry. Scene data
 * relies on these strings, so renaming a C++ member is harmless as long as its string stays the
 * same.
 */
#include "utilities/audio/register_utilities_audio.h"

#include "engine/assets/ref_codec.h"
#include "engine/assets/registry.h"
#include "utilities/audio/audio_manager.h"
#include "utilities/audio/mute_manager.h"
#include "utilities/audio/sound_manager.h"
#include "utilities/audio/toggle_button.h"
#include "engine/ui/selectable.h"
#include "engine/ui/graphic.h"

void registerUtilitiesAudio(engine::Registry& registry) {
  registry.add<AudioManager>("AudioManager")
      .field("sounds", &AudioManager::sounds)
      .method("Playsound", &AudioManager::Playsound)
      .method("Stopsound", &AudioManager::Stopsound);
  registry.add<MuteManager>("MuteManager").field("isMuted", &MuteManager::isMuted).method("mutePressed", &MuteManager::mutePressed);
  registry.add<SoundManager>("SoundManager").method("SwitchSound", &SoundManager::SwitchSound);
  // The on state and interactable go through their getters and setters, so setting them by name
  // runs the setter's code, while the colours, graphics and listener list are bound straight to
  // the members.
  registry.add<ToggleButton>("ToggleButton")
      .property<bool>("interactable", &ToggleButton::interactable, &ToggleButton::setInteractable)
      .field<engine::ColorBlock>("colors", &ToggleButton::colors)
      .field<engine::Ref<engine::Graphic>>("targetGraphic", &ToggleButton::targetGraphic)
      .property<bool>("isOn", &ToggleButton::isOn, &ToggleButton::setIsOn)
      .field<engine::Ref<engine::Graphic>>("graphic", &ToggleButton::graphic)
      .field<engine::ValueChangedList<bool>>("onValueChanged", &ToggleButton::onValueChanged);
}
