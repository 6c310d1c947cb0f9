#pragma once
// MenuManager: the home menu. Entering it clears the battle counters ("kill", "score"); it
// shows the coin balance and the level number (on the start page and, in large, on the level
// page), and offers the start and full-reset buttons.

#include "engine/core/component.h"

namespace engine {
class Text;
}

class MenuManager : public engine::Component {
 public:
  engine::Ref<engine::Text> scoreText;  // "scoretext"
  engine::Ref<engine::Text> LevelText;  // "Leveltext"
  engine::Ref<engine::Text> levelPageText;  // the level page's number, if the menu has one
  int score = 0;
  int level = 0;

  // Opens the battle scene "Main" after this frame.
  void startGame();
  // Erases the whole settings store, the other game's values included.
  void resetgame();

  void onStart() override;
  void onUpdate() override;
};
