#include "penguin_defense/combat/towers.h"

const TowerNames PlayerShoot::kNames{"bulletsindex", "Powercost", "towerindex", "B1", "B1Text"};
const TowerNames Playershoot2::kNames{"bulletsindex2", "Powercost2", "towerindex2", "B2", "B2Text"};
const TowerNames playershoot3::kNames{"bulletsindex3", "Powercost3", "towerindex3", "B3", "B3Text"};
const TowerNames playershoot4::kNames{"bulletsindex4", "Powercost4", "towerindex4", "B4", "B4Text"};
