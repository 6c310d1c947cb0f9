#pragma once
// EnemyHealthBar: the objective bar on "GameManager". It reads the kill objective of the
// current level ("levelindex" into `levelobjective`), shows it after the kill count, fills its
// bar with kills ÷ objective, and wins the level when the stored kill count reaches it.

#include <vector>

#include "engine/core/component.h"

namespace engine {
class Text;
class Image;
}  // namespace engine
class CoinsManager;

class EnemyHealthBar : public engine::Component {
 public:
  // Kill objective of each level; an index past the list uses the last entry.
  std::vector<float> levelobjective;
  int levelIndex = 0;
  engine::Ref<engine::Text> TextLevelIndex;
  engine::Ref<engine::Image> bar;
  float max_health = 0.f;  // objective of the current level
  float cur_health = 0.f;  // kills so far
  engine::Ref<CoinsManager> coinss;

  // The win test: plays "win" once, when it first wins the level.
  void dec();

  void onStart() override;
  void onUpdate() override;

 private:
  bool reportedNoObjective_ = false;
};
