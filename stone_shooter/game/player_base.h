#pragma once
// PlayerBase: drives the cannon's shooting animation: its animator bool follows the finger
// while a game is played and goes false when the game finishes.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
}

namespace Quarrix {

class PlayerBase : public engine::Component {
 public:
  std::string _isShootingParameterName = "IsShooting";  // editor field

  void onCreate() override;
  void onDestroy() override;
  void onUpdate() override;
  void OnGameFinished();

 private:
  engine::Ref<engine::Animator> animator_;
};

}  // namespace Quarrix
