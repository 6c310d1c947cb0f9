/*
 * Sums frame times and allocations over a window of time, turns the averages into one line of text
 * and paints that line from a cached texture. frameStarted must come before the frameEnded of the
 * same frame, since the allocations are the difference between two readings of the counter.
 * frameEnded sets changed_ when it writes a new line, and draw renders the text again only then or
 * when it has no texture.
 */
#include "frontend/frame_overlay.h"

#include <cstdio>

namespace frontend {

namespace {
uint64_t (*g_counter)() = nullptr;
constexpr double kWindowSeconds = 0.5;
}  // namespace

void FrameOverlay::countAllocationsWith(uint64_t (*counter)()) { g_counter = counter; }
uint64_t (*FrameOverlay::allocationCounter())() { return g_counter; }

void FrameOverlay::frameStarted() { allocationsAtStart_ = g_counter ? g_counter() : 0; }

void FrameOverlay::frameEnded(double stepSeconds, double drawSeconds) {
  const uint64_t now = SDL_GetPerformanceCounter();
  if (g_counter) allocations_ += g_counter() - allocationsAtStart_;
  // The first window opens at the end of the first frame; later ones open where the previous one
  // closed.
  if (frames_ == 0 && windowStart_ == 0) windowStart_ = now;
  ++frames_;
  step_ += stepSeconds;
  draw_ += drawSeconds;
  const double elapsed = static_cast<double>(now - windowStart_) / static_cast<double>(SDL_GetPerformanceFrequency());
  if (elapsed < kWindowSeconds) return;
  // With 30 frames, 0.06 s of step time and 0.5 s elapsed, the line shows a step of 2.00 ms and 60
  // fps. The rate uses elapsed time, waiting included, so it is not the inverse of the frame time.
  const double n = static_cast<double>(frames_);
  const double stepMs = 1e3 * step_ / n, drawMs = 1e3 * draw_ / n;
  if (g_counter)
    std::snprintf(line_, sizeof line_, "frame %.2f ms (step %.2f, draw %.2f)  %.0f fps  %.1f allocations/frame", stepMs + drawMs,
                  stepMs, drawMs, n / elapsed, static_cast<double>(allocations_) / n);
  else
    std::snprintf(line_, sizeof line_, "frame %.2f ms (step %.2f, draw %.2f)  %.0f fps", stepMs + drawMs, stepMs, drawMs, n / elapsed);
  changed_ = true;
  frames_ = allocations_ = 0;
  step_ = draw_ = 0;
  windowStart_ = now;
}

void FrameOverlay::draw(SDL_Renderer* renderer, TTF_Font* font) {
  if (!shown_ || !font || line_[0] == '\0') return;
  if (changed_ || !texture_) {
    // SDL_ttf and SDL allocate through malloc, which the counter leaves out: the overlay does
    // not show up in its own figures.
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, line_, SDL_Color{255, 255, 255, 255}));
    // On failure the texture stays empty, so the next draw tries again.
    texture_.reset(surface ? SDL_CreateTextureFromSurface(renderer, surface.get()) : nullptr);
    w_ = surface ? surface->w : 0;
    h_ = surface ? surface->h : 0;
    changed_ = false;
  }
  if (!texture_) return;
  const SDL_Rect back{4, 4, w_ + 12, h_ + 8};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 160);
  SDL_RenderFillRect(renderer, &back);
  const SDL_Rect at{10, 8, w_, h_};
  SDL_RenderCopy(renderer, texture_.get(), nullptr, &at);
}

}  // namespace frontend
