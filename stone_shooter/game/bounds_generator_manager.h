#pragma once
// BoundsGeneratorManager: takes two side walls from the pool when created and puts them just
// outside the left and right edges of the view; gives them back when destroyed.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Quarrix {

class Bound;

class BoundsGeneratorManager : public engine::Component {
 public:
  engine::Ref<Bound> leftBound;
  engine::Ref<Bound> rightBound;

  void onCreate() override;
  void onDestroy() override;
  virtual void GenerateBounds();
};

}  // namespace Quarrix
