/*
 * Drives an application inside an SDL window, one frame at a time. Each frame drains the event
 * queue, hands the game area's size to the application, steps it, paints scene, overlay and side
 * bars, then presents. The area found while polling is shared state: touches are mapped with it,
 * the application's screen is fitted to it and painting is confined to it, so polling has to come
 * before the step and the paint. Focus and pause changes reach the application during polling,
 * ahead of the step that sees them.
 */
#include "frontend/window_runner.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/input/input.h"
#include "frontend/png_capture.h"

namespace frontend {

using engine::Vec2;

// SDL counts subsystem starts, so this start and quit pair leaves video running if something else
// had already started it.
bool displayAvailable() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool real = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
                    std::strcmp(driver, "evdev") != 0;
  const bool screens = SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real && screens;
}

// A constructor that throws gets no destructor call, so when the window, renderer or painter
// fails, what was built before it is undone here, in reverse order.
WindowRunner::WindowRunner(engine::Application& app, WindowOptions options) : app_(app), options_(std::move(options)) {
  // The mouse stands for a finger itself (input_bridge.h); SDL's made-up touches would count twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start the display: ") + SDL_GetError());
  window_.reset(SDL_CreateWindow(options_.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width, options_.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) {
    // The message is copied first, because later SDL calls may overwrite the error text.
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot open a window: " + why);
  }
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) {
    const std::string why = SDL_GetError();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot draw into the window: " + why);
  }
  try {
    painter_ = std::make_unique<SceneRenderer>(renderer_.get(), app_.log(), options_.render);
  } catch (...) {
    renderer_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw;
  }
  engine::installInput(app_);
  const Vec2 px = pixelSize();
  area_ = gameArea(static_cast<int>(px.x), static_cast<int>(px.y));
  size_ = {static_cast<float>(area_.w), static_cast<float>(area_.h)};
  fitScreen(app_, static_cast<int>(size_.x), static_cast<int>(size_.y));
  // The callback holds this object's address, which stays valid because the runner cannot be
  // copied or moved.
  bridge_.onInjected = [this](const InjectedTouch& t) { tell(WindowInput::Kind::Touch, t); };
  lastCounter_ = SDL_GetPerformanceCounter();
}

// The painter uses the renderer and the renderer draws into the window, so they go in that order.
// Left to the members' own destructors, they would be released only after SDL's video had stopped.
WindowRunner::~WindowRunner() {
  painter_.reset();
  renderer_.reset();
  window_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 WindowRunner::windowSize() const {
  int w = 1, h = 1;
  SDL_GetWindowSize(window_.get(), &w, &h);
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

// On a high-density display this can exceed the window size, which SDL gives in screen units.
// Neither size is ever below 1 by 1.
Vec2 WindowRunner::pixelSize() const {
  int w = 1, h = 1;
  if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0) return windowSize();
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

// The size sent is the one held at the time of the call, so size_ must be updated before a resize
// is told.
void WindowRunner::tell(WindowInput::Kind kind, InjectedTouch touch) const {
  if (options_.onInput) options_.onInput({kind, touch, size_});
}

void WindowRunner::handleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      tell(WindowInput::Kind::FocusGained);
      app_.notifyFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      bridge_.cancelAll(app_.get<engine::Input>());
      tell(WindowInput::Kind::FocusLost);
      app_.notifyFocus(false);
      break;
    // Each of these events changes one of the two flags and passes the other back as it stands.
    case SDL_WINDOWEVENT_MINIMIZED: setCovered(true, hidden_); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: setCovered(false, hidden_); break;
    case SDL_WINDOWEVENT_HIDDEN: setCovered(minimised_, true); break;
    case SDL_WINDOWEVENT_SHOWN: setCovered(minimised_, false); break;
    default: break;
  }
}

// Only a change of "minimised or hidden" is passed on. Minimise, hide, restore, show gives one
// pause at the first event and one resume at the last, since the window is still hidden after the
// restore.
void WindowRunner::setCovered(bool minimised, bool hidden) {
  const bool was = minimised_ || hidden_;
  minimised_ = minimised;
  hidden_ = hidden;
  const bool is = minimised_ || hidden_;
  if (is == was) return;
  tell(is ? WindowInput::Kind::Minimised : WindowInput::Kind::Restored);
  app_.notifyPause(is);
}

void WindowRunner::touchScreenFound() {
  if (touchScreen_) return;
  touchScreen_ = true;
  if (options_.onTouchScreen) options_.onTouchScreen();
}

void WindowRunner::pollEvents() {
  if (!touchScreen_ && SDL_GetNumTouchDevices() > 0) touchScreenFound();
  engine::Input& input = app_.get<engine::Input>();
  const Vec2 win = windowSize(), px = pixelSize();
  // The area may move without changing size, as when only the bars widen. Touch mapping then needs
  // the new position, but no resize is told.
  if (const ScreenArea area = gameArea(static_cast<int>(px.x), static_cast<int>(px.y)); area != area_) {
    const Vec2 size{static_cast<float>(area.w), static_cast<float>(area.h)};
    area_ = area;
    if (size != size_) {
      size_ = size;
      tell(WindowInput::Kind::Resized);
    }
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A held Escape or F3 acts once: its repeats fail these tests and go on to the bridge like
    // other events.
    if (e.type == SDL_QUIT) closed_ = true;
    else if (e.type == SDL_WINDOWEVENT) handleWindowEvent(e.window);
    else if (e.type == SDL_KEYDOWN && !e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
      tell(WindowInput::Kind::Back);
      if (options_.onBack) options_.onBack();
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) {
      overlay_.toggle();
    } else {
      if (e.type == SDL_FINGERDOWN && e.tfinger.touchId != SDL_MOUSE_TOUCHID) touchScreenFound();
      // Caught per event, so one refused event does not lose the rest of the queue.
      try {
        bridge_.handle(e, input, win, px, area_);
      } catch (const std::exception& ex) {
        app_.log().error(std::string("a window input event was refused: ") + ex.what());
      }
    }
  }
}

void WindowRunner::paint() {
  const SDL_Rect area{area_.x, area_.y, area_.w, area_.h};
  SDL_RenderSetViewport(renderer_.get(), &area);
  painter_->draw(app_);
  // The overlay's font follows the area's height: 960 pixels give size 15, and anything under 832
  // gives the minimum of 12.
  overlay_.draw(renderer_.get(), painter_->text().defaultFont(std::max(12, static_cast<int>(size_.y) / 64)));
  paintBars();
  // Painting the bars resets the viewport to the whole output, and beforePresent is promised the
  // game area.
  SDL_RenderSetViewport(renderer_.get(), &area);
}

// SDL does not keep the back buffer's contents after a present, so the frame has to be drawn again
// before it can be read.
SurfacePtr WindowRunner::repaintLastFrame() {
  paint();
  return readFrame(renderer_.get());
}

void WindowRunner::paintBars() const {
  const Vec2 px = pixelSize();
  const int w = static_cast<int>(px.x), h = static_cast<int>(px.y);
  if (area_.x == 0 && area_.y == 0 && area_.w >= w && area_.h >= h) return;
  SDL_RenderSetViewport(renderer_.get(), nullptr);
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_.get(), 0x10, 0x14, 0x18, 255);  // the web page's backdrop
  // The side bars take the full height and the other two only the area's width, so none overlap.
  // With an area 540 wide at x 230 in an output 1000 wide, the right bar starts at 770 and is 230
  // wide; empty bars are skipped.
  const SDL_Rect bars[] = {{0, 0, area_.x, h},
                           {area_.x + area_.w, 0, w - area_.x - area_.w, h},
                           {area_.x, 0, area_.w, area_.y},
                           {area_.x, area_.y + area_.h, area_.w, h - area_.y - area_.h}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_.get(), &bar);
}

bool WindowRunner::frame() {
  if (closed_ || app_.quitRequested()) return false;
  pollEvents();
  // Asked again because the events just handled may have closed the window; no step is run then.
  if (closed_ || app_.quitRequested()) return false;
  fitScreen(app_, static_cast<int>(size_.x), static_cast<int>(size_.y));

  const uint64_t now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  // With the default limit a two second stall steps 0.1 s, and the rest is dropped, not caught up
  // later. A fixed step replaces the measured time and is not clamped.
  dt = options_.fixedStep > 0 ? options_.fixedStep : std::clamp(dt, 0.0, options_.maxFrameTime);
  overlay_.frameStarted();
  if (options_.beforeFrame) options_.beforeFrame();
  app_.step(dt);
  if (options_.afterFrame) options_.afterFrame();
  // The step time includes the beforeFrame and afterFrame callbacks, while the paint time leaves
  // out beforePresent and the present itself.
  const uint64_t stepped = SDL_GetPerformanceCounter();

  paint();
  const uint64_t drawn = SDL_GetPerformanceCounter();
  if (options_.beforePresent) options_.beforePresent(renderer_.get());
  SDL_RenderPresent(renderer_.get());
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  overlay_.frameEnded(static_cast<double>(stepped - now) / frequency, static_cast<double>(drawn - stepped) / frequency);
  return true;
}

int64_t WindowRunner::run(int64_t maxFrames) {
  int64_t frames = 0;
  while (maxFrames < 0 || frames < maxFrames) {
    const uint64_t start = SDL_GetPerformanceCounter();
    if (!frame()) break;
    ++frames;
    const int fps = app_.time().targetFrameRate() > 0 ? app_.time().targetFrameRate() : 60;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
    const double wait = 1.0 / fps - spent;
    // At 60 frames a second, a frame that took 5 ms leaves 11.67 ms, cut to an 11 ms delay. A late
    // frame gets no delay, and the next is not shortened to make up for it.
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  }
  return frames;
}

}  // namespace frontend
