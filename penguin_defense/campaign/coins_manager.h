#pragma once
// CoinsManager: the campaign controller on the scene object "GameManager", hub of a battle.
// It activates the level object of the stored level number, mirrors the stored coin balance
// and kill count into `score` and `kill` (which towers, weapons, enemies and the shop read and
// change directly), shows the battle display and the panels' labels, runs the win and lose
// sequences and the panel buttons.
//
// Each sequence runs once per battle: the first frame that meets its condition stops every
// spawner of the scene (nothing appears afterwards), explodes the enemies, removes the
// defenders, ends any extra move, hides the line's message and shows the panel; later frames
// leave the finished battle alone. Winning and losing do not exclude each other.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "penguin_defense/shared/battle_counters.h"

namespace engine {
class Text;
class Image;
class PickupFlight;
}  // namespace engine
class EnemyHealthBar;
class PengwinHealth;
class moveLeftRight;

class CoinsManager : public BattleCounters {
 public:
  // Refreshed every frame from the tags "Enemy", "defend", "Player" and "spawn".
  std::vector<engine::Ref<engine::SceneObject>> enemys;
  std::vector<engine::Ref<engine::SceneObject>> defends;
  std::vector<engine::Ref<engine::SceneObject>> players;
  std::vector<engine::Ref<engine::SceneObject>> spawnerManage;
  // The level objects, indexed by level number; a number past the list plays the last one.
  std::vector<engine::Ref<engine::SceneObject>> levels;
  int Lnumber = 0;
  engine::Ref<engine::Text> text;      // "score"
  engine::Ref<engine::Text> killtext;  // "killtext"
  engine::Ref<engine::Text> winLevel, winTarget, wincoins;
  engine::Ref<engine::Text> looseLevel, looseTarget, loosecoins;
  engine::Ref<engine::SceneObject> loosePanel, winPanel;
  engine::Ref<EnemyHealthBar> enemybar;
  engine::Ref<PengwinHealth> pengHealth;
  engine::Ref<moveLeftRight> playermove;
  engine::Ref<engine::Image> close;
  engine::Ref<engine::Text> levelText;            // the battle display's level number
  engine::Ref<engine::SceneObject> lineBroken;    // the lose zone's message, hidden by either panel
  engine::Ref<engine::PickupFlight> coinFlight;   // coins flying from a kill to the display's coin icon
  // What the level earned, on the panels: the coins its kills paid, whatever was spent since.
  engine::Ref<engine::Text> winEarned, looseEarned;

  // The lose and win sequences.
  void GameOver() override;
  void win();
  void onKillPaid(const engine::Vec3& where) override;
  bool hasLost() const { return lost_; }
  bool hasWon() const { return won_; }

  // Panel buttons. Scene changes take effect after the frame.
  void nextLevel();
  void repeate();
  void ToHome();
  void resett();
  void battle();
  void extraActivate();
  void activaterig();

  // Only the level object at Lnumber stays active.
  void AllLevelManager();

  void onStart() override;
  void onUpdate() override;

 private:
  void startback();
  void endBattle(const engine::Ref<engine::SceneObject>& panel);
  void refresh(std::vector<engine::Ref<engine::SceneObject>>& list, const char* tag);

  bool lost_ = false;
  bool won_ = false;
  std::vector<engine::SceneObject*> tagged_;  // kept for refresh's lookups, so frames allocate nothing
};
