#pragma once
// Scene-file names, fields and button methods of the campaign's components: CoinsManager,
// EnemyHealthBar, PengwinHealth, gameOvermanager, winManager, shopManager, GameManager,
// MenuScene, MenuCamera, MenuManager, loadingLevel, tuto_manager.

namespace engine {
class Registry;
}

void registerCampaign(engine::Registry& registry);
