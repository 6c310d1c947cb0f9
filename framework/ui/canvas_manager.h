#pragma once
// CanvasManager: the screen manager on the root of a screen hierarchy. When created it takes
// every CanvasElement below it (active or not, in hierarchy order), and for each in turn
// activates it (so the screen and its widgets are created), subscribes it and deactivates it:
// every screen starts hidden and shows itself from its event handlers. When the manager is
// destroyed it unsubscribes every screen that is still there.

#include <vector>

#include "engine/core/ref.h"
#include "framework/core/base.h"
#include "framework/ui/canvas_element.h"

namespace Orlix::UI {

class CanvasManager : public Core::Base {
 public:
  void onCreate() override;
  void onDestroy() override;

 protected:
  std::vector<engine::Ref<CanvasElement>> canvasElements;
};

}  // namespace Orlix::UI
