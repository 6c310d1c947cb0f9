#pragma once
// DefenderTower: the behaviour the four defender towers share. A tower fires on the shared
// rhythm (0.1 s pause, then the stored "speedshoot" wait, 0.15 s when that is not positive)
// for as long as it exists, follows its level from the store every frame (projectile, model,
// price), sells its next level for coins, and can be put into extra move, where it shoots
// from its second fire point and the finger drags the extra-move object instead of the
// defender line.
//
// The towers differ only in their stored keys and in the names of their badge and price
// label objects (TowerNames); each is its own component type so tower selection can tell
// them apart.
//
// Levels: a tower has as many levels as its shortest list allows — Prefabs and towers hold
// one entry per level, powercost one price per purchase. At the last level the price label
// shows "MAX", the upgrade button stays off and a purchase is refused like an unaffordable
// one. Stored indices beyond a list (the shop also advances "bulletsindex") use its last entry.

#include <vector>

#include "engine/assets/template_ref.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "utilities/store_key.h"

namespace engine {
class Animator;
class AnimationPlayer;
class Button;
class Image;
class Text;
}  // namespace engine
class BattleCounters;
class Extra_Move;
class moveLeftRight;

// The stored keys and scene-object names that set one tower apart from the others.
struct TowerNames {
  StoreKey<int> bulletsKey;  // projectile index
  StoreKey<int> costKey;     // levels bought, the index into powercost
  StoreKey<int> modelKey;    // index of the visible model
  const char* badge;       // object carrying the badge animator
  const char* priceLabel;  // object carrying the price text
};

class DefenderTower : public engine::Component {
 public:
  float speedshoot = 0.f;
  std::vector<engine::Ref<engine::SceneObject>> FirePoint;
  int firepoint_index = 0;  // 0 in normal mode, 1 in extra move
  std::vector<int> powercost;
  int indexPower = 0;
  engine::Ref<engine::Button> Upgrade;
  std::vector<engine::TemplateRef> Prefabs;
  std::vector<engine::Ref<engine::SceneObject>> towers;
  engine::TemplateRef fxx;
  engine::Ref<BattleCounters> coinss;
  engine::Ref<engine::Text> PcostText;
  engine::Ref<engine::AnimationPlayer> camAnim;  // kept for the scene; nothing reads it
  engine::Ref<engine::Animator> anim;
  engine::Ref<Extra_Move> Extra;
  engine::Ref<engine::Button> close;
  engine::Ref<moveLeftRight> playerMove;
  engine::Ref<engine::Image> forflech;
  engine::TemplateRef efffect;

  const TowerNames& names() const { return names_; }
  int projectileIndex() const { return indexPrefabPrincipal; }
  int modelIndex() const { return towerindex; }
  // Whether another level can be bought at all (prices and lists permitting), whatever the balance.
  bool hasNextLevel() const;

  void onStart() override;
  void onUpdate() override;

  void shoot();
  void pauseshoot();
  void nextweapon();
  void buttonverification();
  void ActiveExMove();
  void desActiveExMove();

 protected:
  explicit DefenderTower(const TowerNames& names) : names_(names) {}

 private:
  int balance() const;
  // The price of the next level, when there is one.
  const int* nextPrice() const;

  const TowerNames& names_;
  int indexPrefabPrincipal = 0;
  int towerindex = 0;
};

// The price label text at the last level.
inline constexpr const char* kMaxLevelLabel = "MAX";
