/*
 * Runs two upgrade tracks, each a list of buttons in which the entry at the current step is the
 * one shown. A purchase checks the controller's score, advances the index, swaps the shown button
 * and takes the price. The win display depends on the size of enemys, which nextLevel() refills
 * from the scene's tags.
 */
#include "penguin_defense/campaign/game_manager.h"

#include "engine/animation/animator.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/ui/text.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/combat/towers.h"
#include "penguin_defense/shared/campaign_keys.h"
#include "penguin_defense/shared/campaign_links.h"

namespace {

void setActive(const std::vector<engine::Ref<engine::SceneObject>>& list, int index, bool active) {
  // An index outside the list is ignored, so callers may step past the end: going from 2 to 3 in a
  // list of three shows nothing new and only hides entry 2.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
  if (auto* o = list[static_cast<size_t>(index)].get()) o->setActive(active);
}

void setAllActive(const std::vector<engine::Ref<engine::SceneObject>>& list, bool active) {
  for (auto& o : list)
    if (o) o->setActive(active);
}

void collect(std::vector<engine::Ref<engine::SceneObject>>& list, engine::Application& app, const char* tag) {
  // Clearing first makes this a replacement, not an append. The lookup's order becomes the index
  // order, and so the order of the upgrade steps.
  list.clear();
  for (engine::SceneObject* o : app.findAllWithTag(tag)) list.emplace_back(o);
}

void enableLabel(const engine::Ref<engine::Text>& label, bool on) {
  if (auto* t = label.get()) t->setEnabled(on);
}

// A missing object and an object without an animator both give an empty reference, which callers
// test before setting a trigger.
engine::Ref<engine::Animator> animatorOf(const engine::Ref<engine::SceneObject>& o) {
  return engine::Ref<engine::Animator>(o ? o->getComponent<engine::Animator>() : nullptr);
}

}  // namespace

void GameManager::onStart() {
  if (auto* p = panelwin.get()) p->setActive(false);
  levelnumber = campaign::componentOn<engine::Text>(*this, "level number");
  enableLabel(Textinfo, false);
  anim = animatorOf(panelshop);
  anim1 = animatorOf(panelwin);
  // Order matters: the lists must be filled before they can be hidden, and the current step shown
  // after the hiding, or it would be switched off again.
  collect(Powerbuttons, app(), "pp");
  collect(Speedbuttons, app(), "bb");
  setAllActive(Speedbuttons, false);
  setActive(Speedbuttons, indexSpeed, true);
  setAllActive(Powerbuttons, false);
  setActive(Powerbuttons, indexPower, true);
  setAllActive(Levels, false);
  if (auto* w = win.get()) w->setActive(false);
  invoke("startgame", 2.f, [this] { startgame(); });
}

void GameManager::onUpdate() {
  // This counts list entries, whether or not their objects still exist; the block below runs in
  // every frame in which the list is empty.
  levelElement = static_cast<int>(enemys.size());
  if (levelElement == 0) {
    if (auto* p = panelwin.get()) p->setActive(true);
    if (auto* a = anim1.get()) a->setTrigger("win");
    if (auto* w = win.get()) w->setActive(true);
  }
}

void GameManager::nextSpeed() {
  CoinsManager* m = manager.get();
  // A missing controller is refused like too small a balance, so the lines below can use it
  // unchecked.
  if (!m || m->score < speedcost) {
    enableLabel(Textinfo, true);
    campaign::playSound(*this, "404");
    return;
  }
  campaign::playSound(*this, "speedup");
  ++indexSpeed;
  setActive(Speedbuttons, indexSpeed, true);
  enableLabel(Textinfo, false);
  setActive(Speedbuttons, indexSpeed - 1, false);
  // Each step lowers the value by 0.05, so two purchases take off 0.1.
  if (auto* tower = Pshoot.get()) tower->speedshoot -= 0.05f;
  m->score -= speedcost;
}

void GameManager::nextPower() {
  CoinsManager* m = manager.get();
  // Tested before the price is read, because the index may have moved past the list: with costs
  // {10, 20}, index 2 is refused.
  const bool priced = indexPower >= 0 && static_cast<size_t>(indexPower) < powercost.size();
  if (!m || !priced || m->score < powercost[static_cast<size_t>(indexPower)]) {
    enableLabel(Textinfo, true);
    campaign::playSound(*this, "404");
    return;
  }
  // The price must be taken before the index advances. With costs {10, 20} at index 0 this charges
  // 10; after the increment it would charge 20.
  m->score -= powercost[static_cast<size_t>(indexPower)];
  campaign::playSound(*this, "powerup");
  ++indexPower;
  setActive(Powerbuttons, indexPower, true);
  enableLabel(Textinfo, false);
  setActive(Powerbuttons, indexPower - 1, false);
}

void GameManager::startgame() {
  campaign::playSound(*this, "click");
  if (auto* a = anim.get()) a->setTrigger("startgame");
  setAllActive(Levels, false);
}

void GameManager::firrre() {
  if (auto* tower = Pshoot.get()) tower->shoot();
}

void GameManager::nextLevel() {
  campaign::playSound(*this, "click");
  collect(enemys, app(), "Enemy");
  if (auto* a = anim1.get()) a->setTrigger("next");
  app().scenes().loadScene("Main");
}

void GameManager::again() {
  campaign::playSound(*this, "click");
  app().scenes().loadScene("Main");
}

void GameManager::reest() { campaign::eraseCampaign(campaign::store(*this)); }

void GameManager::activaterig() {
  // Works on the list as last collected and hands each body to the physics simulation; enemies
  // without a rigid body are skipped.
  for (auto& o : enemys)
    if (o)
      if (auto* body = o->getComponent<engine::RigidBody3D>()) body->setKinematic(false);
}
