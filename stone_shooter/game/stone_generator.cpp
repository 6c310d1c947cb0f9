/*
 * Drives the supply of stones from two events: the game start spawns the first, and each break
 * lowers the count in play, raises the running HP and may spawn the next. Spawning copies a
 * template, counts its whole family of stones, gives them HP, freezes the root and starts a
 * routine that glides it in and then releases it. The count is kept only by these steps; the scene
 * is not searched for stones.
 */
#include "stone_shooter/game/stone_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/assets/template_store.h"
#include "engine/core/application.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/render/camera.h"
#include "framework/events/events.h"
#include "stone_shooter/game/player.h"
#include "stone_shooter/game/stone.h"

namespace Quarrix {

using Orlix::Events;

namespace {

// Drops the fraction; values outside the int range (or not numbers) are held at its ends
// (0 for not-a-number), so the conversion is always defined.
int trunc(float v) {
  if (std::isnan(v)) return 0;
  // 2^31 is exact as a float while the largest int is not, so this test needs >= and the lower one
  // <. In between, 2.9 becomes 2 and -2.9 becomes -2.
  if (v >= 2147483648.f) return std::numeric_limits<int>::max();
  if (v < -2147483648.f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// The widest circle of the stone's root, in world units.
float radiusOf(const engine::SceneObject& stone) {
  // Stays 0 when the root has no circle, and the stone is then fitted as a point. Circle offsets
  // are not added.
  float r = 0.f;
  const float scale = std::abs(stone.transform().lossyScale().x);
  for (const auto* c : stone.getComponents<engine::CircleCollider2D>()) r = std::max(r, c->radius() * scale);
  return r;
}

// The scene's points are laid out for one shape of screen. On any shape the stone comes in
// from beyond the edge of the view on the side it starts (so none pops up in sight) and its
// glide ends with all of it in the view, between the side walls.
void fitGlideToView(const engine::Application& app, float radius, engine::Vec3& from, engine::Vec3& to) {
  const engine::Camera* camera = engine::Camera::main(app);
  const float half = cameraHalfWidth(app);
  // The negated test also catches a half width that is not a number; the scene's points are then
  // used unchanged.
  if (!camera || !(half > 0.f)) return;
  const float cx = camera->transform().position().x;
  // With half 5, radius 1 and the camera at x 0, room is 4, so a target at 7 becomes 4. A stone
  // wider than the view gets room 0 and ends at the centre.
  const float room = std::max(0.f, half - radius);
  to.x = std::clamp(to.x, cx - room, cx + room);
  const float outside = half + radius;
  // In the same example outside is 6: a start at -5 moves to -6, one at -8 stays. A start exactly
  // at the centre takes the target's side, or the right if that is centred too.
  if (std::abs(from.x - cx) < outside) {
    const float side = from.x != cx ? from.x - cx : to.x - cx;
    from.x = cx + (side < 0.f ? -outside : outside);
  }
}

}  // namespace

void StoneGenerator::onStart() {
  Events::GameStarted += {this, &StoneGenerator::OnGameStarted};
  Events::StoneBroken += {this, &StoneGenerator::OnStoneBroken};
  subscribed_ = true;
}

void StoneGenerator::onDestroy() {
  // Destruction before onStart leaves nothing to remove.
  if (!subscribed_) return;
  Events::GameStarted -= {this, &StoneGenerator::OnGameStarted};
  Events::StoneBroken -= {this, &StoneGenerator::OnStoneBroken};
}

float StoneGenerator::speed() const {
  const Player* p = _player.get();
  if (!p) throw std::logic_error("StoneGenerator on '" + object().path() + "': _player is empty");
  return p->ShootSpeed();
}

float StoneGenerator::power() const {
  const Player* p = _player.get();
  if (!p) throw std::logic_error("StoneGenerator on '" + object().path() + "': _player is empty");
  return p->ShootPower();
}

void StoneGenerator::OnGameStarted() {
  _startGeneratedStoneHP = trunc(speed());
  SpawnSmallStone();
}

void StoneGenerator::OnStoneBroken(Stone&) {
  --_stoneCountInScene;
  // Speed 10 and power 2.5 give a = 7 and an increment of 3 to 6, the upper end being excluded. HP
  // grows even when no stone follows this break.
  const int a = trunc(speed() * power() * 0.3f);
  const int increment = app().random().range(trunc(static_cast<float>(a) * 0.5f), a);
  const long long grown = static_cast<long long>(_startGeneratedStoneHP) + increment;
  _startGeneratedStoneHP = grown > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(grown);
  // Equality passes, and the new family is not counted yet: with a cap of 4, a count of 4 still
  // admits a stone with two children, making 7.
  if (_stoneCountInScene > _maxStoneCountInScene) return;
  // The first stone has already made the small count 1, so _smallStoneCount 3 allows three more.
  // The medium count starts at 0, so _mediumStoneCount 2 allows three.
  if (_smallStoneSpawnedCount <= _smallStoneCount)
    SpawnSmallStone();
  else if (_mediumStoneSpawnedCount <= _mediumStoneCount)
    SpawnMediumStone();
  else
    SpawnBigStone();
}

const engine::TemplateRef& StoneGenerator::pick(const std::vector<engine::TemplateRef>& list, const char* name) {
  if (list.empty()) throw std::logic_error("StoneGenerator on '" + object().path() + "': " + name + " is empty");
  return list[static_cast<size_t>(app().random().range(0, static_cast<int>(list.size())))];
}

void StoneGenerator::SpawnSmallStone() {
  // Counted after the spawn, so a throw leaves the schedule where it was.
  SpawnStone(pick(_smallStonePrefab, "_smallStonePrefab"));
  ++_smallStoneSpawnedCount;
}

void StoneGenerator::SpawnMediumStone() {
  SpawnStone(pick(_mediumStonePrefab, "_mediumStonePrefab"));
  ++_mediumStoneSpawnedCount;
}

void StoneGenerator::SpawnBigStone() { SpawnStone(pick(_bigStonePrefab, "_bigStonePrefab")); }

Stone& StoneGenerator::SpawnStone(const engine::TemplateRef& stoneTemplate) {
  if (_startPoints.empty()) throw std::logic_error("StoneGenerator on '" + object().path() + "': _startPoints is empty");
  if (_endPoints.size() < _startPoints.size())
    throw std::logic_error("StoneGenerator on '" + object().path() + "': _endPoints has fewer entries than _startPoints");
  engine::SceneObject& copy =
      app().get<engine::TemplateStore>().instantiate(app(), stoneTemplate, engine::Vec3(0.f), engine::identityQuat());
  Stone* root = copy.getComponent<Stone>();
  if (!root) {
    copy.destroy();
    throw std::logic_error("StoneGenerator: template \"" + stoneTemplate.path + "\" carries no Quarrix::Stone on its root");
  }
  IncreaseStonesCountInScene(*root);
  // Only this stone's HP is capped, the running value grows on: at speed 10 and power 2.5 the cap
  // is 100, so a running 130 gives 100.
  const int cap = trunc(speed() * power() * 4.f);
  int hp = _startGeneratedStoneHP;
  if (hp < 1)
    hp = 1;
  else if (hp > cap)
    hp = cap;
  SetStonesHP(*root, hp);
  root->DisableMovement();
  const size_t i = static_cast<size_t>(app().random().range(0, static_cast<int>(_startPoints.size())));
  engine::SceneObject* start = _startPoints[i].get();
  engine::SceneObject* end = _endPoints[i].get();
  if (!start || !end) {
    copy.destroy();
    throw std::logic_error("StoneGenerator on '" + object().path() + "': start or end point " + std::to_string(i) + " is empty");
  }
  engine::Vec3 from = start->transform().position(), to = end->transform().position();
  fitGlideToView(app(), radiusOf(copy), from, to);
  copy.transform().setPosition(from);
  // The routine outlives this call, so it gets a Ref, through which it can notice that the stone
  // has gone.
  startRoutine(MoveStoneToPosition(engine::Ref<engine::SceneObject>(&copy), to));
  return *root;
}

// Hidden children are counted up front because each will take one off when it breaks: a root with
// two childless children adds 3.
void StoneGenerator::IncreaseStonesCountInScene(Stone& stone) {
  ++_stoneCountInScene;
  for (const auto& child : stone.ChildStones())
    if (Stone* c = child.get()) IncreaseStonesCountInScene(*c);
}

void StoneGenerator::SetStonesHP(Stone& stone, int hp) {
  stone.UpdateHP(hp);
  // Halves at each generation, dropping the fraction: 5 gives 2, then 1, and 1 stays 1.
  for (const auto& child : stone.ChildStones())
    if (Stone* c = child.get()) SetStonesHP(*c, std::max(1, hp / 2));
}

engine::Routine StoneGenerator::MoveStoneToPosition(engine::Ref<engine::SceneObject> stone, engine::Vec3 desiredPosition) {
  for (;;) {
    engine::SceneObject* o = stone.get();
    if (!o || o->isDestroying()) co_return;
    const engine::Vec3 p = o->transform().position();
    const engine::Vec3 towards = desiredPosition - p;
    const float distance = glm::length(towards);
    if (!(distance > 0.005f)) break;
    const float step = _startMovementLerpSpeed * app().time().deltaTime();
    // Constant speed, not easing: at speed 2 a 0.1 s frame moves 0.2 units. A last step that would
    // overshoot lands exactly on the target, and the next pass leaves the loop.
    o->transform().setPosition(step >= distance ? desiredPosition : p + towards / distance * step);
    co_await engine::nextFrame();
  }
  if (engine::SceneObject* o = stone.get())
    if (Stone* s = o->getComponent<Stone>()) s->EnableMovement();
}

}  // namespace Quarrix
