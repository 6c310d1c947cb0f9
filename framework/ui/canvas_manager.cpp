#include "framework/ui/canvas_manager.h"

#include "engine/core/application.h"
#include "engine/core/scene_object.h"

namespace Orlix::UI {

void CanvasManager::onCreate() {
  canvasElements.clear();
  for (CanvasElement* e : object().getComponentsInChildren<CanvasElement>(true)) canvasElements.emplace_back(e);
  // Index walk over Refs: a screen's creation call may destroy another.
  for (size_t i = 0; i < canvasElements.size(); ++i) {
    CanvasElement* e = canvasElements[i].get();
    if (!e) continue;
    e->Activate();
    // A screen that is active already may not be created yet (the scene is being made live
    // parents first): create its tree now, so it subscribes only after its creation call.
    if (!e->isCreated() && e->object().activeInHierarchy()) app().makeLive(e->object());
    e->Subscribe();
    e->subscribedByManager_ = true;
    e->Deactivate();
  }
}

void CanvasManager::onDestroy() {
  for (size_t i = 0; i < canvasElements.size(); ++i) {
    CanvasElement* e = canvasElements[i].get();
    if (!e || !e->subscribedByManager_) continue;
    e->subscribedByManager_ = false;
    e->Unsubscribe();
  }
  canvasElements.clear();
}

}  // namespace Orlix::UI
