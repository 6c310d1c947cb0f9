/*
 * Fires the paid weapons, charges for them and keeps the barrage's health. An activation method
 * sets off its effect and calls pay, which works on the stored balance and copies the result to
 * the controller. Each update judges the buttons by the controller's score, looks up the camera,
 * bar and tower again, and then acts on spent barrage health.
 */
#include "penguin_defense/combat/extra_weapon.h"

#include "engine/core/application.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "penguin_defense/combat/scene_links.h"
#include "penguin_defense/shared/battle_counters.h"
#include "penguin_defense/shared/campaign_keys.h"
#include "utilities/effects/camera_shake.h"

namespace {
constexpr float kThunderTime = 0.8f;
constexpr float kBarrageHit = 15.f;
}  // namespace

void Extraweapon::onStart() {
  coinss = combat::componentOn<BattleCounters>(*this, "GameManager");
  // Overrides a cur_health given by the scene.
  cur_health = max_health;
}

void Extraweapon::onUpdate() {
  buttonverification();
  // Looking these up each frame lets the references follow objects that appear or go during the
  // battle.
  engine::SceneObject* cam = app().find("Main Camera");
  shake = engine::Ref<CameraShake>(cam ? cam->getComponent<CameraShake>() : nullptr);
  engine::SceneObject* colour = app().find("Color Tower");
  bar = engine::Ref<engine::Image>(colour ? colour->getComponent<engine::Image>() : nullptr);
  tower1 = engine::Ref<engine::SceneObject>(app().findWithTag("tower"));
  if (cur_health <= 0.f)
    if (engine::SceneObject* t = tower1.get()) t->destroy();
}

void Extraweapon::buttonverification() {
  struct Weapon {
    int price;
    engine::Button* button;
    engine::SceneObject* image;
  };
  // The order must match affordable_, which is indexed alongside. A balance of 85 enables barrage
  // and mine but not thunder.
  const std::array<Weapon, 3> weapons{{{kBarragePrice, barageButton.get(), barageimage.get()},
                                       {kThunderPrice, thunderButton.get(), Flashimage.get()},
                                       {kMinePrice, MineButton.get(), bombimage.get()}}};
  const int balance = coinss ? coinss->score : campaign::keys::score.read(app().get<engine::SettingsStore>());
  for (size_t i = 0; i < weapons.size(); ++i) {
    const bool can = balance >= weapons[i].price;
    if (weapons[i].button) weapons[i].button->setInteractable(can);
    if (weapons[i].image) weapons[i].image->setActive(can);
    // The flags start false, so the first update also sounds the cue for weapons the balance
    // already covers.
    if (can && !affordable_[i]) combat::playSound(*this, "speedup");
    affordable_[i] = can;
  }
}

void Extraweapon::pay(int price) {
  auto& store = app().get<engine::SettingsStore>();
  // The controller receives the stored balance even when nothing is charged: with 70 stored and a
  // price of 80, both end at 70.
  int balance = campaign::keys::score.read(store);
  if (balance >= price) {
    balance -= price;
    campaign::keys::score.write(store, balance);
  }
  if (BattleCounters* c = coinss.get()) c->score = balance;
}

void Extraweapon::startShake() {
  if (CameraShake* s = shake.get()) s->shooldshake = true;
}

void Extraweapon::ActiveThunder() {
  if (engine::SceneObject* t = Thunder.get()) t->setActive(true);
  combat::playSound(*this, "ele");
  startShake();
  pay(kThunderPrice);
  invoke("desactive", kThunderTime, [this] { desactive(); });
}

void Extraweapon::desactive() {
  if (engine::SceneObject* t = Thunder.get()) t->setActive(false);
}

void Extraweapon::ActiveMine() {
  if (engine::SceneObject* p = minePoint.get()) combat::copyTemplate(*this, Mine, p->transform().position());
  combat::playSound(*this, "speedup");
  startShake();
  pay(kMinePrice);
}

void Extraweapon::ActivateBarage() {
  // A refill, not an addition: 40 of 100 becomes 100. It happens even when no barrage point is
  // set.
  cur_health = max_health;
  if (engine::SceneObject* p = baragepoint.get()) combat::copyTemplate(*this, barage, p->transform().position());
  combat::playSound(*this, "speedup");
  pay(kBarragePrice);
}

void Extraweapon::dec() {
  // With the default maximum of 100, six hits leave 10 and the seventh leaves −5, after which
  // onUpdate starts removing towers.
  cur_health -= kBarrageHit;
  // A zero maximum would make the fraction meaningless; the bar then shows empty.
  if (engine::Image* b = bar.get()) b->setFillAmount(max_health > 0.f ? cur_health / max_health : 0.f);
}
