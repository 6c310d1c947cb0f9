#pragma once
// SoundManager: the sound slider. It starts at its own stored level ("sound_level"), or at the
// stored "sound_on" before any level was stored, and gives the listener that volume; switching
// sets the listener's global volume to the slider's value, stores that level, stores the value
// cut down to a whole number as "sound_on" (the menu kit's sound button reads 1 as on), and
// has the menu's sound switch picture at "SoundButton/Button" show whether sound is heard (a
// level above 0: a quarter is still "on").

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class Slider;
}

class SoundManager : public engine::Component {
 public:
  engine::Ref<engine::Slider> m_soundSlider;          // the slider on this object
  engine::Ref<engine::SceneObject> m_soundButton;     // "SoundButton/Button", if any

  // Bound to the slider or its button.
  void SwitchSound();

  void onStart() override;
};
