#pragma once
// Quarrix::BreakPieces: a broken stone throws pieces. It keeps a few particle effects and, on
// each StoneBroken, moves the one used longest ago to the stone, gives it the colour and the
// scale of the stone's sprite and starts its burst again, so breaks in quick succession each
// show their own. Effects that are gone are skipped.

#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class ParticleEffect;
}

namespace Quarrix {

class Stone;

class BreakPieces : public engine::Component {
 public:
  // --- editor fields
  std::vector<engine::Ref<engine::ParticleEffect>> _effects;
  float _pieceSize = 0.25f;  // a piece's size for a stone one unit across

  void onCreate() override;
  void onDestroy() override;
  void OnStoneBroken(Stone& stone);

 private:
  size_t next_ = 0;
};

}  // namespace Quarrix
