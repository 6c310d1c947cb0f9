#pragma once
// Where user-interface rectangles are on the screen. An element's rectangle (its
// RectTransform's rect() in local space) is carried to world space by its transform; for a
// screen-space canvas world units are pixels already, for a world-space one the canvas's
// camera projects them. These are the rectangles the event system hits and the front end fills.

#include <array>
#include <optional>

#include "engine/core/math.h"

namespace engine {

class RectTransform;

// Corners in screen pixels: bottom-left, top-left, top-right, bottom-right of the local rect.
using ScreenQuad = std::array<Vec2, 4>;

// The rectangle's corners on the screen, or nothing when it is not on a canvas, its
// world-space canvas has no camera, or a corner lies behind that camera.
std::optional<ScreenQuad> screenCorners(const RectTransform& rect);

// Whether p lies inside (or on the edge of) the convex quad; a quad of no area holds nothing.
bool quadContains(const ScreenQuad& quad, Vec2 p);

// The point of the rectangle's plane under a screen point, in the rectangle's local space, or
// nothing when the plane is edge-on to the view or behind the camera.
std::optional<Vec2> screenToLocalPoint(const RectTransform& rect, Vec2 screen);

}  // namespace engine
