#pragma once
// Renderer: the base of everything the front end draws in the world (sprites, meshes). It
// holds the renderer's own material and its place in the drawing order. Nothing is drawn
// here: these components are data the front end reads.

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"

namespace engine {

// The world-space box around a local box carried by a transform (around its eight corners).
Bounds worldBounds(const Transform& t, const Bounds& local);

class Renderer : public Component {
 public:
  // This renderer's own material (changing it changes this renderer only).
  Material material;

  // Among renderers drawn together, the higher order is drawn later (on top).
  int sortingOrder = 0;

  // The world-space box the renderer covers.
  virtual Bounds bounds() const = 0;
  // Enabled and on an active object.
  bool isVisible() const { return enabled() && object().activeInHierarchy(); }
};

}  // namespace engine
