#include "frontend/window_runner.h"

#include <gtest/gtest.h>


#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/rect_transform.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "frontend/png_capture.h"
#include "frontend/sdl_audio_output.h"
#include "tests/support/virtual_display.h"

namespace frontend::test {
namespace {

using arcade_test::VirtualDisplay;

struct Window : ::testing::Test {
  engine::Application app;
  int clicks = 0;
  std::vector<std::string> notes;

  // Skipping here also keeps the test body from running, so a machine without a display reports no
  // failure.
  void SetUp() override {
    if (!VirtualDisplay::get().problem().empty()) GTEST_SKIP() << VirtualDisplay::get().problem();
    app.log().setConsole(false);
    engine::installUi(app);
    engine::SceneObject& cam = app.createObject("Main Camera");
    cam.setTag(engine::Camera::kMainCameraTag);
    cam.addComponent<engine::Camera>().setOrthographic(true);
    engine::SceneObject& canvas = app.createObject("Canvas", nullptr, true);
    canvas.addComponent<engine::Canvas>();
    // A 200 x 100 button in the middle of the window.
    engine::SceneObject& button = app.createObject("Button", &canvas, true);
    button.rectTransform()->setSizeDelta({200, 100});
    button.addComponent<engine::Image>().setColor({0.9f, 0.4f, 0.2f, 1});
    button.addComponent<engine::Button>().onClick.addListener([this] { ++clicks; });
    app.onFocus([this](bool on) { notes.push_back(on ? "focus" : "blur"); });
    app.onPause([this](bool on) { notes.push_back(on ? "pause" : "resume"); });
  }

  // Queues a left button event addressed to this window, in window coordinates. SDL_PushEvent
  // returns 1 only when the event was queued. A failed ASSERT leaves just this helper, so the
  // calling test goes on.
  static void push(SDL_Window* w, Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(w);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Only the message is queued: the window itself is not minimised, closed or deprived of focus.
  static void pushWindow(SDL_Window* w, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
};

TEST_F(Window, ClicksOnAButtonRunItsCallbackAndMissesDoNot) {
  WindowRunner runner(app);
  EXPECT_EQ(runner.run(3), 3);
  int w = 0, h = 0;
  SDL_GetWindowSize(runner.window(), &w, &h);
  ASSERT_GT(w, 0);
  EXPECT_GT(h, w);  // portrait

  push(runner.window(), SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
  // The press and the release go to separate runs, so they arrive in different frames; the 3
  // pixels between them still make a click.
  runner.run(2);
  push(runner.window(), SDL_MOUSEBUTTONUP, w / 2 + 3, h / 2 + 3);
  runner.run(2);
  EXPECT_EQ(clicks, 1);

  push(runner.window(), SDL_MOUSEBUTTONDOWN, w / 2, h / 2 + 120);  // below the button
  runner.run(1);
  push(runner.window(), SDL_MOUSEBUTTONUP, w / 2, h / 2 + 120);
  runner.run(2);
  EXPECT_EQ(clicks, 1);
}

// A landscape window shows the games in an upright box at its centre: the Screen is the box,
// the button at the window's centre is hit there, and the bars beside it are dark and take no
// touch. Turning the window upright again gives the games all of it.
TEST_F(Window, ALandscapeWindowShowsTheGamesUprightBetweenBars) {
  WindowOptions options;
  options.width = 960;
  options.height = 540;
  std::vector<engine::Vec2> resized;
  options.onInput = [&](const WindowInput& in) {
    if (in.kind == WindowInput::Kind::Resized) resized.push_back(in.size);
  };
  SDL_Color bar{}, middle{};
  SurfacePtr shown;  // the game area as presented
  options.beforePresent = [&](SDL_Renderer* renderer) {
    // SDL limits pixel reads to the viewport. It is widened to the whole output to reach the bar,
    // then put back before readFrame so that the copy holds the game area alone.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_RenderSetViewport(renderer, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    auto pixel = [&](int x, int y) {
      Uint32 p = 0;
      const SDL_Rect one{x, y, 1, 1};
      SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &p, 4);
      // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. A pixel of 0xFF101418
      // gives 0x10, 0x14 and 0x18, as each cast drops the bits above.
      return SDL_Color{static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), 255};
    };
    bar = pixel(w / 20, h / 2);
    middle = pixel(w / 2, h / 2);
    SDL_RenderSetViewport(renderer, &viewport);
    shown = readFrame(renderer);
  };
  WindowRunner runner(app, options);
  runner.run(2);
  int w = 0, h = 0;
  SDL_GetWindowSize(runner.window(), &w, &h);
  ASSERT_GT(w, h);
  int pw = 0, ph = 0;
  // Output pixels may outnumber window units on a dense display, so the area is worked out from
  // pixels while the mouse positions below stay in window units.
  SDL_GetRendererOutputSize(SDL_GetRenderer(runner.window()), &pw, &ph);
  const ScreenArea area = gameArea(pw, ph);
  EXPECT_LT(area.w, pw);
  const engine::Screen& screen = app.get<engine::Screen>();
  EXPECT_EQ(screen.width(), area.w);
  EXPECT_EQ(screen.height(), area.h);
  EXPECT_EQ(bar.r, 0x10);
  EXPECT_EQ(bar.g, 0x14);
  EXPECT_EQ(bar.b, 0x18);
  EXPECT_GT(middle.r, 200);  // the orange button
  EXPECT_LT(middle.b, 100);
  // Painted again, the last frame is the one shown, pixel for pixel.
  const SurfacePtr again = runner.repaintLastFrame();
  ASSERT_TRUE(shown && again);
  ASSERT_EQ(again->w, area.w);
  ASSERT_EQ(again->h, area.h);
  // The memcmp runs over whole rows, padding included, so both pictures need the same row length.
  ASSERT_EQ(again->pitch, shown->pitch);
  EXPECT_EQ(std::memcmp(again->pixels, shown->pixels, static_cast<size_t>(shown->pitch) * shown->h), 0);

  push(runner.window(), SDL_MOUSEBUTTONDOWN, w / 20, h / 2);  // on the bar
  runner.run(1);
  // Checked while the button is still held; after the release the count would be 0 anyway.
  EXPECT_EQ(app.get<engine::Input>().touchCount(), 0);
  push(runner.window(), SDL_MOUSEBUTTONUP, w / 20, h / 2);
  push(runner.window(), SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
  runner.run(1);
  push(runner.window(), SDL_MOUSEBUTTONUP, w / 2, h / 2);
  runner.run(2);
  EXPECT_EQ(clicks, 1);

  SDL_SetWindowSize(runner.window(), 540, 960);
  // A resize can take effect some frames later, so this tries up to 50 frames, 10 ms apart. 540 *
  // pw / w turns the new width into pixels by the old ratio, giving 1080 when pw is twice w.
  // Running out of tries is not a failure here; the checks below decide.
  for (int i = 0; i < 50 && app.get<engine::Screen>().width() != 540 * pw / w; ++i) {
    runner.run(1);
    SDL_Delay(10);
  }
  SDL_GetRendererOutputSize(SDL_GetRenderer(runner.window()), &pw, &ph);
  // 540 x 960 is 9:16, a shape shown whole, so the Screen is the full output without bars.
  EXPECT_EQ(app.get<engine::Screen>().width(), pw);
  EXPECT_EQ(app.get<engine::Screen>().height(), ph);
  ASSERT_FALSE(resized.empty());
  EXPECT_EQ(resized.back(), engine::Vec2(static_cast<float>(pw), static_cast<float>(ph)));
}

TEST_F(Window, F3ShowsTheFrameCostAndHidesItAgain) {
  // Every frame "allocates" three times, as a counter of the executable's would say.
  static uint64_t counted = 0;
  // The plus turns the lambda into a plain function pointer, which works only without captures;
  // hence the static counter.
  FrameOverlay::countAllocationsWith(+[] { return counted += 3; });
  WindowRunner runner(app);
  runner.run(1);
  EXPECT_FALSE(runner.overlay().shown());
  auto pressF3 = [&] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(runner.window());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_F3;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  pressF3();
  runner.run(45);  // past the half second the figures are averaged over
  // The hook is not tied to this runner, so it is removed here, or later tests would count with
  // it.
  FrameOverlay::countAllocationsWith(nullptr);
  EXPECT_TRUE(runner.overlay().shown());
  const std::string line = runner.overlay().line();
  EXPECT_EQ(line.rfind("frame ", 0), 0u) << line;
  EXPECT_NE(line.find(" fps"), std::string::npos) << line;
  // frameStarted and frameEnded each read the counter once: three a frame between them.
  EXPECT_NE(line.find("3.0 allocations/frame"), std::string::npos) << line;
  pressF3();
  runner.run(1);
  EXPECT_FALSE(runner.overlay().shown());
}

TEST_F(Window, FocusMinimisingAndClosingReachTheApplication) {
  WindowRunner runner(app);
  runner.run(1);
  notes.clear();
  pushWindow(runner.window(), SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindow(runner.window(), SDL_WINDOWEVENT_FOCUS_GAINED);
  pushWindow(runner.window(), SDL_WINDOWEVENT_MINIMIZED);
  pushWindow(runner.window(), SDL_WINDOWEVENT_RESTORED);
  runner.run(1);
  EXPECT_EQ(notes, (std::vector<std::string>{"blur", "focus", "pause", "resume"}));

  const uint64_t before = app.time().frameCount();
  pushWindow(runner.window(), SDL_WINDOWEVENT_CLOSE);
  // Closing ends the run before a frame starts: of the 100 asked for none is run, and the frame
  // count stays put.
  EXPECT_EQ(runner.run(100), 0);
  EXPECT_TRUE(runner.closed());
  EXPECT_EQ(app.time().frameCount(), before);
}

// Away (out of focus, minimised, hidden, in any mix) the game is told once and its sound holds
// on the mixer; back, both go on. The listener's own pause (a mute) stays what it was.
TEST_F(Window, OutOfFocusMinimisedOrHiddenTheGameAndItsSoundHoldUntilItIsBack) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Audio& audio = installFrontendAudio(app, std::filesystem::temp_directory_path());
  auto* mixer = dynamic_cast<SdlAudioOutput*>(&audio.output());
  if (!mixer) GTEST_SKIP() << "SDL's dummy sound driver did not open";
  engine::AudioClipDesc hum;
  hum.name = "hum";
  hum.duration = 5.f;
  audio.library().add(hum);
  auto& source = app.createObject("Speaker").addComponent<engine::AudioSource>();
  source.setClip("hum");
  source.setLoop(true);
  source.play();
  const int channel = mixer->channelOf(1);
  ASSERT_GE(channel, 0);

  WindowRunner runner(app);
  runner.run(1);
  notes.clear();
  struct Step {
    std::vector<Uint8> events;
    const char* note;  // what the game hears, "" for nothing
    bool silent;
  } steps[] = {
      {{SDL_WINDOWEVENT_FOCUS_LOST}, "blur", true},
      {{SDL_WINDOWEVENT_FOCUS_GAINED}, "focus", false},
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}, "pause", true},
      {{SDL_WINDOWEVENT_RESTORED}, "", true},  // still hidden
      {{SDL_WINDOWEVENT_SHOWN}, "resume", false},
      {{SDL_WINDOWEVENT_HIDDEN}, "pause", true},
      {{SDL_WINDOWEVENT_SHOWN}, "resume", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.note);
    for (Uint8 e : step.events) pushWindow(runner.window(), e);
    runner.run(1);
    EXPECT_EQ(notes, step.note[0] ? std::vector<std::string>{step.note} : std::vector<std::string>{});
    notes.clear();
    EXPECT_EQ(audio.away(), step.silent);
    EXPECT_EQ(Mix_Paused(channel) != 0, step.silent);
    EXPECT_TRUE(audio.isSourcePlaying(1)) << "the voice must hold, not end";
  }

  // Muted while away: back in focus, it stays muted.
  pushWindow(runner.window(), SDL_WINDOWEVENT_FOCUS_LOST);
  runner.run(1);
  audio.setPaused(true);
  pushWindow(runner.window(), SDL_WINDOWEVENT_FOCUS_GAINED);
  runner.run(1);
  EXPECT_FALSE(audio.away());
  EXPECT_NE(Mix_Paused(channel), 0);
  audio.setPaused(false);
  EXPECT_EQ(Mix_Paused(channel), 0);
}

// The way back is shown where there is no back key: a finger on the window finds a touch
// screen (once); the mouse does not.
TEST_F(Window, AFingerFindsATouchScreenOnceAndTheMouseDoesNot) {
  if (SDL_GetNumTouchDevices() > 0) GTEST_SKIP() << "this display has a touch device";
  WindowOptions options;
  int found = 0;
  options.onTouchScreen = [&] { ++found; };
  WindowRunner runner(app, options);
  int w = 0, h = 0;
  SDL_GetWindowSize(runner.window(), &w, &h);
  push(runner.window(), SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
  push(runner.window(), SDL_MOUSEBUTTONUP, w / 2, h / 2);
  runner.run(2);
  EXPECT_EQ(found, 0);
  for (int i = 0; i < 2; ++i) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = i;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    e.tfinger.windowID = SDL_GetWindowID(runner.window());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    runner.run(1);
  }
  EXPECT_EQ(found, 1);
}

// What a recorder hears, in order, and a fixed frame time for a run that must replay the same.
TEST_F(Window, InputIsToldInOrderAndAFixedStepIsTheFrameTime) {
  WindowOptions options;
  std::vector<WindowInput::Kind> heard;
  std::vector<engine::TouchPhase> phases;
  int backs = 0;
  options.onInput = [&](const WindowInput& in) {
    heard.push_back(in.kind);
    if (in.kind == WindowInput::Kind::Touch) phases.push_back(in.touch.phase);
  };
  options.onBack = [&] { ++backs; };
  options.fixedStep = 0.25;
  WindowRunner runner(app, options);
  runner.run(1);
  heard.clear();
  const double before = app.time().unscaledTime();
  int w = 0, h = 0;
  SDL_GetWindowSize(runner.window(), &w, &h);
  push(runner.window(), SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
  pushWindow(runner.window(), SDL_WINDOWEVENT_FOCUS_LOST);  // takes the finger away
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(runner.window());
  key.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
  runner.run(2);
  using Kind = WindowInput::Kind;
  // The lost focus adds the second Touch, a Canceled one, and it is told before FocusLost itself,
  // so a listener sees the finger gone first.
  EXPECT_EQ(heard, (std::vector<Kind>{Kind::Touch, Kind::Touch, Kind::FocusLost, Kind::Back}));
  EXPECT_EQ(phases, (std::vector<engine::TouchPhase>{engine::TouchPhase::Began, engine::TouchPhase::Canceled}));
  EXPECT_EQ(backs, 1);
  // Two frames of 0.25 s make 0.5, whatever the real time taken.
  EXPECT_DOUBLE_EQ(app.time().unscaledTime() - before, 0.5);
}

}  // namespace
}  // namespace frontend::test
