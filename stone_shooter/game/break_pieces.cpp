/*
 * Listens for broken stones from creation to destruction and answers each with one effect from a
 * fixed list, used in rotation through next_.
 */
#include "stone_shooter/game/break_pieces.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "framework/events/events.h"
#include "stone_shooter/game/stone.h"

namespace Quarrix {

using Orlix::Events;

void BreakPieces::onCreate() { Events::StoneBroken += {this, &BreakPieces::OnStoneBroken}; }

void BreakPieces::onDestroy() { Events::StoneBroken -= {this, &BreakPieces::OnStoneBroken}; }

void BreakPieces::OnStoneBroken(Stone& stone) {
  // At most one round is tried, so a list of dead references ends the search, and an empty list
  // never reaches the modulo. With 3 effects, index 2 is followed by 0.
  for (size_t tried = 0; tried < _effects.size(); ++tried) {
    engine::ParticleEffect* fx = _effects[next_ % _effects.size()].get();
    next_ = (next_ + 1) % _effects.size();
    if (!fx) continue;
    fx->transform().setPosition(stone.transform().position());
    if (const auto* sprite = stone.getComponent<engine::SpriteRenderer>(); sprite && sprite->spriteAsset()) {
      const engine::SpriteAsset& look = *sprite->spriteAsset();
      const engine::Color& a = look.color;
      const engine::Color& b = sprite->color;
      // The asset's colour is multiplied by the renderer's tint, channel by channel.
      fx->startColor = {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
      // The longer side counts: a 2 by 1 sprite at 0.25 gives pieces of 0.5.
      fx->startSize = _pieceSize * std::max(look.size.x, look.size.y);
    }
    fx->stop();
    fx->play();
    return;
  }
}

}  // namespace Quarrix
