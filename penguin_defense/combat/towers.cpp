/*
 * Fills one name table per tower type, which that type's constructor passes to the shared
 * DefenderTower base. Entries are matched by position, so their order must follow the fields of
 * TowerNames.
 */
#include "penguin_defense/combat/towers.h"

#include "penguin_defense/shared/campaign_keys.h"

const TowerNames PlayerShoot::kNames{campaign::keys::bulletsindex, campaign::keys::Powercost, campaign::keys::towerindex, "B1", "B1Text"};
const TowerNames Playershoot2::kNames{campaign::keys::bulletsindex2, campaign::keys::Powercost2, campaign::keys::towerindex2, "B2", "B2Text"};
const TowerNames playershoot3::kNames{campaign::keys::bulletsindex3, campaign::keys::Powercost3, campaign::keys::towerindex3, "B3", "B3Text"};
const TowerNames playershoot4::kNames{campaign::keys::bulletsindex4, campaign::keys::Powercost4, campaign::keys::towerindex4, "B4", "B4Text"};
