#include "utilities/audio/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/guikit/sound_button.h"
#include "engine/store/settings_store.h"
#include "engine/ui/slider.h"

void SoundManager::onStart() {
  m_soundSlider = engine::Ref<engine::Slider>(getComponent<engine::Slider>());
  if (auto* slider = m_soundSlider.get())
    slider->setValue(static_cast<float>(app().get<engine::SettingsStore>().getInt("sound_on")));
  else
    app().log().error("SoundManager on \"" + object().path() + "\": no Slider on its object");
  m_soundButton = engine::Ref<engine::SceneObject>(app().find("SoundButton/Button"));
}

void SoundManager::SwitchSound() {
  auto* slider = m_soundSlider.get();
  if (!slider) return;
  const float value = slider->value();
  app().get<engine::Audio>().setVolume(value);
  app().get<engine::SettingsStore>().setInt("sound_on", static_cast<int>(value));
  if (auto* button = m_soundButton.get())
    if (auto* picture = button->getComponent<engine::SoundButton>()) picture->toggle();
}
