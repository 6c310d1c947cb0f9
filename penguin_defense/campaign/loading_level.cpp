/*
 * Runs the load as a coroutine, so the game keeps drawing while it waits. onUpdate keeps the
 * stored index current, and loadlevel() passes it on by value, so later changes don't affect a
 * load under way.
 */
#include "penguin_defense/campaign/loading_level.h"

#include <algorithm>

#include "engine/core/scene_manager.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "penguin_defense/shared/campaign_keys.h"
#include "penguin_defense/shared/campaign_links.h"
#include "penguin_defense/shared/campaign_text.h"

void loadingLevel::onStart() {
  if (auto* p = panelLoding.get()) p->setActive(false);
}

void loadingLevel::onUpdate() { Game_level_index = campaign::keys::gamelevel.read(campaign::store(*this)); }

void loadingLevel::loadlevel() { startRoutine(loading(Game_level_index + 1)); }

engine::Routine loadingLevel::loading(int buildIndex) {
  if (auto* p = panelLoding.get()) p->setActive(true);
  campaign::setSlider(slid, 0.f);
  campaign::setText(progressText, "0%");
  co_await engine::waitRealSeconds(kShownBeforeLoad);  // a paused clock must not hold the load
  const std::shared_ptr<engine::AsyncLoad> load = app().scenes().loadSceneAsync(buildIndex);
  if (!load) co_return;  // the scene manager has reported the unknown index
  // A failed load must end the loop too, as it may never count as done.
  while (!load->isDone() && !load->failed()) {
    // A raw progress of 0.45 shows as half a bar; the clamp holds a raw 1.0, which would give
    // about 1.11, at full.
    const float progress = std::clamp(load->progress() / kBuiltProgress, 0.f, 1.f);
    campaign::setSlider(slid, progress);
    campaign::setText(progressText, generalFloat(progress * 100.f) + "%");
    co_await engine::nextFrame();
  }
}
