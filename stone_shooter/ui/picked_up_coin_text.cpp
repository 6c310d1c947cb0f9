/*
 * Plays one popup from retrieval to return: OnRetrieved starts the animation and passes the pool
 * return as its finish action.
 */
#include "stone_shooter/ui/picked_up_coin_text.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "framework/pool/pools_manager.h"

namespace Quarrix {

using engine::tween::Ease;

void PickedUpCoinText::OnRetrieved() {
  PoolableElement::OnRetrieved();
  Animate([this] { Orlix::Pool::PoolsManager::ReturnElement(*this); });
}

// finishAction is the last step, after the scale is back at 0, so the popup is already invisible
// when it goes back to the pool.
void PickedUpCoinText::Animate(std::function<void()> finishAction) {
  SetScale(0.f);
  Sequence({Scale(1.5f, 0.2f).setEase(Ease::OutBack), Delay(0.1f), Scale(0.f, 0.2f).setEase(Ease::InBack), OnFinish(std::move(finishAction))});
}

void PickedUpCoinText::SetText(const std::string& text) {
  auto* label = getComponent<engine::Text>();
  if (!label) throw std::logic_error("PickedUpCoinText on '" + object().path() + "' has no text label");
  label->setText(text);
}

}  // namespace Quarrix
