/*
 * Answers a coin pickup with a popup: the handler takes one from the pool, writes the coin's
 * value, parents it to this canvas and places it where the main camera sees the coin. It listens
 * from creation to destruction.
 */
#include "stone_shooter/ui/coin_picked_up_canvas.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/render/camera.h"
#include "framework/events/events.h"
#include "framework/pool/pools_manager.h"
#include "stone_shooter/game/coin.h"
#include "stone_shooter/ui/picked_up_coin_text.h"

namespace Quarrix {

using Orlix::Events;

void CoinPickedUpCanvas::onCreate() {
  CanvasRect = transform().asRect();
  Events::PlayerPickedUpCoin += {this, &CoinPickedUpCanvas::OnPlayerPickedUpCoin};
}

void CoinPickedUpCanvas::onDestroy() { Events::PlayerPickedUpCoin -= {this, &CoinPickedUpCanvas::OnPlayerPickedUpCoin}; }

void CoinPickedUpCanvas::OnPlayerPickedUpCoin(Coin& coin) {
  PickedUpCoinText& popup = Orlix::Pool::PoolsManager::RetrieveElement<PickedUpCoinText>();
  popup.SetText(std::to_string(coin.Value()));
  popup.object().setParent(&object(), false);
  const engine::Camera* camera = engine::Camera::main(app());
  // Without a main camera the point 0.5, 0.5 is used, which the conversion below turns into 0, 0.
  const engine::Vec3 viewport = camera ? camera->worldToViewportPoint(coin.transform().position()) : engine::Vec3(0.5f, 0.5f, 0.f);
  const engine::Vec2 size = CanvasRect ? CanvasRect->size() : engine::Vec2(0.f);
  // Subtracting half the size moves the origin to the centre: on a canvas 800 wide, viewport x
  // 0.75 gives 600 - 400 = 200.
  popup.SetPosition({viewport.x * size.x - size.x / 2.f, viewport.y * size.y - size.y / 2.f, 0.f});
}

}  // namespace Quarrix
