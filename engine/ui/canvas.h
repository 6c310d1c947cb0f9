#pragma once
// Canvas: the root of a user interface. A screen-space (overlay) canvas covers the Screen and
// is drawn over the world; the canvas fits its rectangle to the screen on every frame: its
// size is the screen size over the scale factor of the CanvasScaler beside it (1 without
// one), and its placement makes its world units screen pixels (centred on the screen, scaled
// by the scale factor), so any element's corners, carried to world space, are pixels. A
// world-space canvas is an ordinary object of the world: its rectangle keeps the size, place
// and scale the scene gives it (as the text on each stone does) and is seen through its
// worldCamera, or the main camera when that is empty.
//
// Only root canvases (no canvas above them) are laid out and sorted; a canvas inside another
// is drawn with it, in hierarchy order, and hides everything below it while disabled.
// Canvases need a rectangle transform; one on a plain transform is reported once and skipped.
// The canvas registers with the EventSystem (installUi) while enabled; it lays itself out when
// created and enabled, and the event system lays canvases out before pointer events and again
// at the end of each frame. Code that builds a world-space canvas sets renderMode before the
// canvas is created (on an inactive object, as scene files do): created as an overlay, it is
// fitted to the screen at once.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Among root canvases of the same mode, the higher order is drawn later (on top).
  int sortingOrder = 0;
  // World space: the camera the canvas is seen and hit through (empty: the main camera).
  Ref<Camera> worldCamera;

  // Kept until this canvas is re-parented (or any object above it is) or a canvas is made or
  // destroyed anywhere.
  bool isRootCanvas() const;
  // The topmost canvas at or above this one.
  Canvas* rootCanvas() const;
  // Canvas units per pixel: the scaler's for a screen-space root, 1 otherwise.
  float scaleFactor() const;
  // The camera a world-space canvas is seen through, or nullptr (also for overlays).
  Camera* eventCamera() const;
  RectTransform* rectTransform() const;

  // Fits a screen-space root to the Screen (nothing for others). Values are only written
  // when they change, so transform versions stay put while the screen does.
  void layout();

  // The graphics this canvas draws, in drawing order (later ones on top): enabled graphics of
  // active objects below it, parents before children, siblings in order, skipping what lies
  // under a disabled nested canvas.
  std::vector<Graphic*> graphicsInDrawOrder() const;
  // The same into `out` (cleared first), allocating nothing once `out` has grown.
  void graphicsInDrawOrder(std::vector<Graphic*>& out) const;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  bool reportedPlainTransform_ = false;
  // isRootCanvas's answer, for the objects above this one at the given count of canvases made
  // and destroyed; kept in place (a canvas seen for the first time in a frame allocates
  // nothing), and not kept for a canvas deeper than that.
  static constexpr size_t kKeptAncestors = 8;
  mutable std::array<const SceneObject*, kKeptAncestors> rootAncestors_{};
  mutable size_t rootDepth_ = 0;
  mutable uint64_t rootGeneration_ = 0;
  mutable bool rootKnown_ = false, isRoot_ = true;
};

}  // namespace engine
