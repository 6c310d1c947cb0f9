#include "stone_shooter/game/stone_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/assets/template_store.h"
#include "engine/core/application.h"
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
  if (v >= 2147483648.f) return std::numeric_limits<int>::max();
  if (v < -2147483648.f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

void StoneGenerator::onStart() {
  Events::GameStarted += {this, &StoneGenerator::OnGameStarted};
  Events::StoneBroken += {this, &StoneGenerator::OnStoneBroken};
  subscribed_ = true;
}

void StoneGenerator::onDestroy() {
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
  const int a = trunc(speed() * power() * 0.3f);
  const int increment = app().random().range(trunc(static_cast<float>(a) * 0.5f), a);
  const long long grown = static_cast<long long>(_startGeneratedStoneHP) + increment;
  _startGeneratedStoneHP = grown > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(grown);
  if (_stoneCountInScene > _maxStoneCountInScene) return;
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
  copy.transform().setPosition(start->transform().position());
  startRoutine(MoveStoneToPosition(engine::Ref<engine::SceneObject>(&copy), end->transform().position()));
  return *root;
}

void StoneGenerator::IncreaseStonesCountInScene(Stone& stone) {
  ++_stoneCountInScene;
  for (const auto& child : stone.ChildStones())
    if (Stone* c = child.get()) IncreaseStonesCountInScene(*c);
}

void StoneGenerator::SetStonesHP(Stone& stone, int hp) {
  stone.UpdateHP(hp);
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
    o->transform().setPosition(step >= distance ? desiredPosition : p + towards / distance * step);
    co_await engine::nextFrame();
  }
  if (engine::SceneObject* o = stone.get())
    if (Stone* s = o->getComponent<Stone>()) s->EnableMovement();
}

}  // namespace Quarrix
