#pragma once
// A painted frame read back by tests. Pixels are addressed in Screen pixels with the origin at
// the bottom-left, as cameras, canvases and touches give positions; colours compare with a
// tolerance, since the software renderer blends and rounds.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/core/math.h"
#include "frontend/sdl_handles.h"

namespace arcade_test {

struct Rgba {
  int r, g, b, a;
  int brightness() const { return r + g + b; }
};

inline ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 6) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not (" << want.r << ", "
                                       << want.g << ", " << want.b << ")";
}

class Picture {
 public:
  Picture() = default;
  explicit Picture(frontend::SurfacePtr surface) : surface_(std::move(surface)) {}

  explicit operator bool() const { return static_cast<bool>(surface_); }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }

  // The pixel under a screen point; points off the picture take the nearest edge pixel.
  Rgba at(engine::Vec2 screen) const {
    const int x = std::clamp(static_cast<int>(std::floor(screen.x)), 0, width() - 1);
    const int y = std::clamp(height() - 1 - static_cast<int>(std::floor(screen.y)), 0, height() - 1);
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    Uint32 px = 0;
    std::memcpy(&px, row + x * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(px, surface_->format, &r, &g, &b, &a);
    return {r, g, b, a};
  }

  // How many pixels of [lo, hi) are (or, with `match` false, are not) near `colour`.
  int count(engine::Vec2 lo, engine::Vec2 hi, Rgba colour, bool match = true, int tolerance = 6) const {
    int n = 0;
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
      for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x)
        if (static_cast<bool>(near(at({x + 0.5f, y + 0.5f}), colour, tolerance)) == match) ++n;
    return n;
  }

  // Writes the picture as PNG (to look at what a failing test saw).
  void save(const std::filesystem::path& path) const {
    if (IMG_SavePNG(surface_.get(), path.string().c_str()) != 0)
      throw std::runtime_error("cannot write the picture " + path.string() + ": " + IMG_GetError());
  }

  SDL_Surface* surface() const { return surface_.get(); }

 private:
  frontend::SurfacePtr surface_;
};

}  // namespace arcade_test
