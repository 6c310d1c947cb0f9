#pragma once
// winManager: a trigger volume that only notes enemies passing through it in the debug log.

#include "engine/core/component.h"

class winManager : public engine::Component {
 public:
  void onTriggerEnter3D(engine::Collider3D& other) override;
  void onTriggerExit3D(engine::Collider3D& other) override;
};
