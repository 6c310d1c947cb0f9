#pragma once
// shopManager: the shop. It sells ships (two buttons on one ship step) and bullet-speed steps
// from its own stored balance "coins", using the controller's `score` as its scratch balance
// during a purchase. Its whole state is in the settings store.
//
// A step exists while the price list has an entry for it: at the end of the list a ship
// purchase is refused like an unaffordable one. Displays are shown only for steps the lists
// hold, so the shop shows nothing new after its last step.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "utilities/store_key.h"

namespace engine {
class ParticleEffect;
class Text;
}  // namespace engine
class PlayerShoot;
class CoinsManager;

class shopManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> listtt;  // ship displays, one per ship step
  std::vector<engine::Ref<engine::SceneObject>> butt;    // ship buttons, one per ship step
  std::vector<engine::Ref<engine::SceneObject>> bullet;  // bullet-speed displays, one per step
  std::vector<engine::Ref<engine::ParticleEffect>> particule;
  int shopshipindex = 0;
  int bulletsIndex = 0;
  int speedcost = 50;  // price of one bullet-speed step
  // The tower whose shot interval a bullet-speed step lowers; without one, the interval the
  // towers read from the store.
  engine::Ref<PlayerShoot> Pshoot;
  engine::Ref<CoinsManager> manager;
  std::vector<int> powercost;  // ship prices, indexed by ship step
  // What the page shows a buyer: the balance, and the prices on the speed button and on each
  // ship button's label (its name, then the price of its step).
  engine::Ref<engine::Text> balancetext;
  engine::Ref<engine::Text> speedtext;

  void nextship1();
  void nextship2();
  void nextBulletSpeed();

  void onStart() override;
  void onUpdate() override;

 private:
  void buyShip(StoreKey<int> flag);
  int balance();  // reads "coins" into manager.score
  float currentInterval();
  void showPrices();
  std::vector<std::string> shipNames_;  // the ship buttons' labels as the scene gives them
};
