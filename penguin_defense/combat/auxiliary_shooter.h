#pragma once
// The auxiliary shooters shoot2 and shoot3: one behaviour, two component types. They fire
// from their first fire point on a slower rhythm (0.3 s pause, then the stored "speedshoot"
// wait, 0.3 s when that is not positive). The first shot uses projectile 0; afterwards the
// projectile is the one "bulletsindex" named when the shooter started, until the scene loads
// again.

#include <vector>

#include "engine/assets/template_ref.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class AnimationPlayer;
}

class AuxiliaryShooter : public engine::Component {
 public:
  float speedshoot = 0.f;
  std::vector<engine::Ref<engine::SceneObject>> FirePoint;
  std::vector<engine::TemplateRef> Prefabs;
  engine::Ref<engine::AnimationPlayer> camAnim;  // kept for the scene; nothing reads it

  int projectileIndex() const { return indexPrefab; }

  void onStart() override;
  void onUpdate() override;
  void shoot22();
  void pauseshoot1();

 private:
  int indexPrefab = 0;
  float shootdelay = 0.3f;  // kept for the scene's data; the rhythm uses its own constants
};

class shoot2 final : public AuxiliaryShooter {};
class shoot3 final : public AuxiliaryShooter {};
