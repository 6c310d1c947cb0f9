#pragma once
// FrameOverlay: what each window frame costs, shown live in the window's top-left corner when
// toggled on (the window's F3 key): the time the frame took to step and to draw (the wait for
// the next frame left out), the frames per second, and the heap allocations per frame when
// the executable counts them (countAllocationsWith). Figures are averaged over half a second,
// so the line changes twice a second and stays readable; the overlay itself allocates nothing
// on the heap through operator new.

#include <cstdint>

#include "frontend/sdl_handles.h"

namespace frontend {

class FrameOverlay {
 public:
  // The process-wide counter of heap allocations, when the executable has one.
  static void countAllocationsWith(uint64_t (*counter)());
  static uint64_t (*allocationCounter())();

  void toggle() { shown_ = !shown_; }
  bool shown() const { return shown_; }

  // Marks the start and end of one frame's work (step and draw).
  void frameStarted();
  void frameEnded(double stepSeconds, double drawSeconds);

  // Paints the line onto `renderer` (a no-op while hidden). `font` may be null: nothing shows.
  void draw(SDL_Renderer* renderer, TTF_Font* font);

  // The text shown, for tests: "" until the first half second has passed.
  const char* line() const { return line_; }

 private:
  bool shown_ = false;
  uint64_t allocationsAtStart_ = 0;
  // The current half second's sums.
  uint64_t frames_ = 0, allocations_ = 0, windowStart_ = 0;
  double step_ = 0, draw_ = 0;
  char line_[160] = "";
  bool changed_ = false;
  TexturePtr texture_;
  int w_ = 0, h_ = 0;
};

}  // namespace frontend
