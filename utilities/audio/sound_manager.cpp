/*
 * Links a slider to the listener's volume: start-up restores the slider from the store, and a
 * switch writes its value to the audio and the store.
 */
#include "utilities/audio/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/store/settings_store.h"
#include "engine/ui/slider.h"
#include "utilities/audio/sound_keys.h"
#include "utilities/audio/sound_switch_picture.h"

void SoundManager::onStart() {
  m_soundSlider = engine::Ref<engine::Slider>(getComponent<engine::Slider>());
  if (auto* slider = m_soundSlider.get()) {
    const auto& store = app().get<engine::SettingsStore>();
    // Presence is tested rather than the value, so a stored level of 0 is restored as 0 instead of
    // falling back to sound_on.
    if (sound_keys::sound_level.in(store)) {
      slider->setValue(sound_keys::sound_level.read(store));
      app().get<engine::Audio>().setVolume(slider->value());
    } else {
      slider->setValue(static_cast<float>(sound_keys::sound_on.read(store)));
    }
  } else
    app().log().error("SoundManager on \"" + object().path() + "\": no Slider on its object");
  m_soundButton = engine::Ref<engine::SceneObject>(app().find("SoundButton/Button"));
  showSoundState(app());
}

void SoundManager::SwitchSound() {
  auto* slider = m_soundSlider.get();
  if (!slider) return;
  const float value = slider->value();
  app().get<engine::Audio>().setVolume(value);
  auto& store = app().get<engine::SettingsStore>();
  sound_keys::sound_level.write(store, value);
  // The cast drops the fraction: 0.7 is stored as 0, and 1 as 1.
  sound_keys::sound_on.write(store, static_cast<int>(value));
  showSoundState(app());
}
