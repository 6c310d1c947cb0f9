#pragma once
// The one table of the campaign's stored keys, each with its type. Every read, write and delete
// of a campaign key goes through an entry here; a campaign reset erases exactly these keys and
// the sound switches, and leaves any other game's keys in the store alone.

#include <array>
#include <string_view>

#include "utilities/audio/sound_keys.h"
#include "utilities/store_key.h"

namespace campaign::keys {

inline constexpr StoreKey<int> score{"score"};            // battle coin balance
inline constexpr StoreKey<float> kill{"kill"};            // enemies killed in this level
inline constexpr StoreKey<int> lnumber{"lnumber"};        // current level number
inline constexpr StoreKey<int> levelindex{"levelindex"};  // index of the level's kill objective
inline constexpr StoreKey<int> gamelevel{"gamelevel"};    // scene the loading screen opens (build index − 1)
inline constexpr StoreKey<float> speedshoot{"speedshoot"};  // seconds between two shots of every defender
inline constexpr StoreKey<int> bulletsindex{"bulletsindex"};  // tower 1's and the auxiliaries' bullet; the shop's speed step
inline constexpr StoreKey<int> bulletsindex2{"bulletsindex2"};
inline constexpr StoreKey<int> bulletsindex3{"bulletsindex3"};
inline constexpr StoreKey<int> bulletsindex4{"bulletsindex4"};
inline constexpr StoreKey<int> Powercost{"Powercost"};  // upgrade step of tower 1 (2, 3, 4 below)
inline constexpr StoreKey<int> Powercost2{"Powercost2"};
inline constexpr StoreKey<int> Powercost3{"Powercost3"};
inline constexpr StoreKey<int> Powercost4{"Powercost4"};
inline constexpr StoreKey<int> towerindex{"towerindex"};  // model shown for tower 1 (2, 3, 4 below)
inline constexpr StoreKey<int> towerindex2{"towerindex2"};
inline constexpr StoreKey<int> towerindex3{"towerindex3"};
inline constexpr StoreKey<int> towerindex4{"towerindex4"};
inline constexpr StoreKey<int> bulletsindexP{"bulletsindexP"};  // the principal shooter's bullet
inline constexpr StoreKey<int> prefabsIndex{"prefabsIndex"};    // the principal shooter's fire point
inline constexpr StoreKey<int> coins{"coins"};                  // the shop's balance
inline constexpr StoreKey<int> shopshipindex{"shopshipindex"};  // the shop's ship step
inline constexpr StoreKey<int> canshot1{"canshot1"};            // 1 once a ship was bought through a ship button
inline constexpr StoreKey<int> canshot2{"canshot2"};

inline constexpr std::array<std::string_view, 24> kAll{
    score.name,      kill.name,       lnumber.name,    levelindex.name, gamelevel.name,     speedshoot.name,    bulletsindex.name,
    bulletsindex2.name, bulletsindex3.name, bulletsindex4.name, Powercost.name, Powercost2.name, Powercost3.name, Powercost4.name,
    towerindex.name, towerindex2.name, towerindex3.name, towerindex4.name, bulletsindexP.name, prefabsIndex.name, coins.name,
    shopshipindex.name, canshot1.name, canshot2.name};

}  // namespace campaign::keys

namespace campaign {

// A full reset of the campaign: its keys and the sound switches go, other games' keys stay.
inline void eraseCampaign(engine::SettingsStore& store) {
  for (std::string_view key : keys::kAll) store.deleteKey(key);
  for (std::string_view key : sound_keys::kAll) store.deleteKey(key);
}

}  // namespace campaign
