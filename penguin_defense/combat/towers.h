#pragma once
// The four defender towers. They behave alike (DefenderTower) and differ in their stored keys
// and the objects of their badge and price label; tower selection tells them apart by type.
// The level count and price label of towers 2 to 4 also go by their numbered names.

#include "penguin_defense/combat/defender_tower.h"

class PlayerShoot final : public DefenderTower {
 public:
  static const TowerNames kNames;
  PlayerShoot() : DefenderTower(kNames) {}
};

class Playershoot2 final : public DefenderTower {
 public:
  static const TowerNames kNames;
  Playershoot2() : DefenderTower(kNames) {}
  int& indexPower2 = indexPower;
  engine::Ref<engine::Text>& pcosttext2 = PcostText;
};

class playershoot3 final : public DefenderTower {
 public:
  static const TowerNames kNames;
  playershoot3() : DefenderTower(kNames) {}
  int& indexPower3 = indexPower;
  engine::Ref<engine::Text>& pcosttext3 = PcostText;
};

class playershoot4 final : public DefenderTower {
 public:
  static const TowerNames kNames;
  playershoot4() : DefenderTower(kNames) {}
  int& indexPower4 = indexPower;
  engine::Ref<engine::Text>& pcosttext4 = PcostText;
};
