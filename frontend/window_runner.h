#pragma once
// WindowRunner: plays an application in a window. It opens a portrait, resizable window and
// shows the games in its game area (screen_area.h: a window too wide for a phone held upright
// gets dark bars beside them, which take no touches), whose size is the application's Screen.
// It turns the window's events into the engine's touches (input_bridge.h), focus and pause
// notifications, steps one frame per loop with the real time elapsed, paints it with the
// SceneRenderer and keeps to the target frame rate (60 when none is set).
//
//   closing the window      → the loop ends (as does app.requestQuit())
//   focus lost / gained     → app.notifyFocus(false / true); touches still down are cancelled
//   minimised or hidden /   → app.notifyPause(true / false) (once however many of the two hold)
//     restored and shown
//   a touch screen found    → options.onTouchScreen, once (a touch device, or the first finger)
//
// The Audio service follows those notifications (audio.h): the sound holds while the window is
// out of focus, minimised or hidden.
//   F3                      → the frame overlay (frame_overlay.h) shows or hides
//
// One runner per process at a time; it starts SDL's video when built and stops it when gone.

#include <cstdint>
#include <functional>

#include "engine/core/application.h"
#include "frontend/frame_overlay.h"
#include "frontend/input_bridge.h"
#include "frontend/scene_renderer.h"
#include "frontend/screen_area.h"

namespace frontend {

// Whether a window can be opened here: SDL's video starts on a real display (not its dummy
// or off-screen drivers) with at least one screen.
bool displayAvailable();

// What the window turned into application input, in the order it happened (for a recorder).
struct WindowInput {
  enum class Kind { Touch, Back, FocusLost, FocusGained, Minimised, Restored, Resized };
  Kind kind = Kind::Touch;
  InjectedTouch touch;     // for Touch
  engine::Vec2 size{0.f};  // the game area's size in pixels when it happened
};

struct WindowOptions {
  const char* title = "Arcade";
  int width = 540;
  int height = 960;
  RenderOptions render;
  // The longest frame time handed to the application, so a stall (a dragged window, a
  // debugger) does not become one huge step.
  double maxFrameTime = 0.1;
  // The back gesture (Escape, or a phone's back key); nothing when empty.
  std::function<void()> onBack;
  // Once, when the window finds it is on a touch screen: SDL knows a touch device, or a
  // finger (not the mouse) touched the window.
  std::function<void()> onTouchScreen;
  // Around every frame's step (an autoplay player, a recorder).
  std::function<void()> beforeFrame, afterFrame;
  // Told of every input as the window hands it on (before the frame that sees it).
  std::function<void(const WindowInput&)> onInput;
  // Called with each painted frame just before it is presented (to read its pixels back); the
  // renderer's viewport is then the game area.
  std::function<void(SDL_Renderer*)> beforePresent;
  // Seconds per frame handed to the application; 0: the real time elapsed. A run that is
  // recorded or plays a script steps a fixed time, so it replays the same headless.
  double fixedStep = 0;
};

class WindowRunner {
 public:
  // Throws std::runtime_error when SDL's video or the window cannot be started.
  explicit WindowRunner(engine::Application& app, WindowOptions options = {});
  ~WindowRunner();
  WindowRunner(const WindowRunner&) = delete;
  WindowRunner& operator=(const WindowRunner&) = delete;

  // Runs frames until the window closes, the application asks to quit or maxFrames frames
  // have run (negative: no limit). Returns the number of frames run.
  int64_t run(int64_t maxFrames = -1);
  // One frame: events, step, paint, present. False, with no frame run, once the window was
  // closed or the application asked to quit.
  bool frame();

  // The last frame painted again, as the window showed it (its game area, with the overlay
  // when shown), read back into a new surface; nothing is stepped or presented. Throws
  // std::runtime_error when it cannot be read.
  SurfacePtr repaintLastFrame();

  SDL_Window* window() const { return window_.get(); }
  const FrameOverlay& overlay() const { return overlay_; }
  bool closed() const { return closed_; }

 private:
  void pollEvents();
  void handleWindowEvent(const SDL_WindowEvent& e);
  void setCovered(bool minimised, bool hidden);
  void touchScreenFound();
  void tell(WindowInput::Kind kind, InjectedTouch touch = {}) const;
  engine::Vec2 windowSize() const;
  engine::Vec2 pixelSize() const;
  void paint();
  void paintBars() const;

  engine::Application& app_;
  WindowOptions options_;
  WindowPtr window_;
  RendererPtr renderer_;
  std::unique_ptr<SceneRenderer> painter_;
  InputBridge bridge_;
  FrameOverlay overlay_;
  uint64_t lastCounter_ = 0;
  ScreenArea area_;         // the game area of the output as last handed to the application
  engine::Vec2 size_{0.f};  // its size
  bool closed_ = false;
  bool minimised_ = false, hidden_ = false;
  bool touchScreen_ = false;
};

}  // namespace frontend
