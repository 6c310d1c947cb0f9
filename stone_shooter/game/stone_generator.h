#pragma once
// StoneGenerator: brings stones into play. Small stones first, then medium ones, then big
// ones for the rest of the game; each root stone's HP grows with the breaks so far and is
// capped by the cannon's fire power (children get half their parent's, never below 1). A new
// stone glides from an entry point to its start point and is then released to the physics;
// both points are fitted to the view, so it comes in from beyond the edge and stops inside.
// New stones come only from the game start and from breaks, while the stones in play
// (hidden children included) are within the cap.

#include <vector>

#include "engine/assets/template_ref.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Quarrix {

class Player;
class Stone;

class StoneGenerator : public engine::Component {
 public:
  // --- editor fields
  engine::Ref<Player> _player;
  std::vector<engine::TemplateRef> _smallStonePrefab;
  int _smallStoneCount = 0;  // small stones after the first
  std::vector<engine::TemplateRef> _mediumStonePrefab;
  int _mediumStoneCount = 0;  // medium stones minus one
  std::vector<engine::TemplateRef> _bigStonePrefab;
  std::vector<engine::Ref<engine::SceneObject>> _startPoints;
  std::vector<engine::Ref<engine::SceneObject>> _endPoints;  // paired by index with _startPoints
  float _startMovementLerpSpeed = 2.f;  // world units per second
  int _maxStoneCountInScene = 4;

  // Subscribes to GameStarted and StoneBroken (after the cannon, which subscribes when
  // created, so this handler of GameStarted runs first).
  void onStart() override;
  void onDestroy() override;

  void OnGameStarted();
  void OnStoneBroken(Stone& stone);

  int StartGeneratedStoneHP() const { return _startGeneratedStoneHP; }
  int StoneCountInScene() const { return _stoneCountInScene; }
  int SmallStoneSpawnedCount() const { return _smallStoneSpawnedCount; }
  int MediumStoneSpawnedCount() const { return _mediumStoneSpawnedCount; }

 private:
  // Each throws std::logic_error naming the list when the schedule reaches an empty one, and
  // SpawnStone when the template's root carries no Stone or the points are missing.
  void SpawnSmallStone();
  void SpawnMediumStone();
  void SpawnBigStone();
  Stone& SpawnStone(const engine::TemplateRef& stoneTemplate);
  void IncreaseStonesCountInScene(Stone& stone);
  void SetStonesHP(Stone& stone, int hp);
  engine::Routine MoveStoneToPosition(engine::Ref<engine::SceneObject> stone, engine::Vec3 desiredPosition);

  float speed() const;
  float power() const;
  const engine::TemplateRef& pick(const std::vector<engine::TemplateRef>& list, const char* name);

  int _startGeneratedStoneHP = 0;
  int _smallStoneSpawnedCount = 0;
  int _mediumStoneSpawnedCount = 0;
  int _stoneCountInScene = 0;
  bool subscribed_ = false;
};

}  // namespace Quarrix
