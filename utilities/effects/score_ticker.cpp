/*
 * Shows the shared count before raising it, so a lone label starts at 989959 itself.
 */
#include "utilities/effects/score_ticker.h"

#include <string>

#include "engine/ui/text.h"

int scoremanager::score = scoremanager::kStart;

void scoremanager::onCreate() {
  text = engine::Ref<engine::Text>(getComponent<engine::Text>());
  score = kStart;
}

void scoremanager::onUpdate() {
  if (engine::Text* t = text.get()) t->setText(std::to_string(score));
  ++score;
}
