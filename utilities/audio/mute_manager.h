#pragma once
// MuteManager: the mute switch. Its state starts from the stored flag, but only a press
// changes the listener's global pause, so a stored "muted" does not silence a fresh start.
// The menu's sound switch picture follows the pause.

#include "engine/core/component.h"

class MuteManager : public engine::Component {
 public:
  bool isMuted = false;

  // Bound to the mute button: flips the switch, pauses or resumes all sound, stores the flag.
  void mutePressed();

  void onStart() override;
};
