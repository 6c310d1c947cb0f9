#pragma once
// principalshoot: the penguin's own shooter. Fires on the shared rhythm (0.1 s pause, then the
// stored "speedshoot" wait, 0.15 s when that is not positive), from the fire point that the
// stored "prefabsIndex" names and with the projectile that "bulletsindexP" names, both re-read
// every frame; every shot clicks.

#include <vector>

#include "engine/assets/template_ref.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class principalshoot : public engine::Component {
 public:
  float speedshoot = 0.f;
  std::vector<engine::Ref<engine::SceneObject>> FirePoint;
  std::vector<engine::TemplateRef> Prefabs;
  int prefabsIndex = 0;  // fire point; the scene's value serves until the first frame

  int projectileIndex() const { return indexPrefabPrincipalP; }

  void onStart() override;
  void onUpdate() override;
  void shoot();
  void pauseshoot();

 private:
  int indexPrefabPrincipalP = 0;
};
