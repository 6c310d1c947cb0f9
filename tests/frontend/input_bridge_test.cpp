/*
 * Feeds hand-made SDL mouse and finger events to the bridge and reads the touches the engine's
 * input reports. An event goes through bridge.handle, whose result tells whether it was taken as a
 * touch, and the touches are read after the application has stepped a frame. The bridge remembers
 * which pointers are down between events, so a motion or release counts only after a press it
 * accepted. The mouse is touch 0 and fingers are numbered from 1.
 */
#include "frontend/input_bridge.h"

#include <gtest/gtest.h>

#include <SDL_touch.h>

#include <optional>
#include <vector>

#include "engine/core/application.h"
#include "engine/input/input.h"

namespace frontend::test {
namespace {

using engine::TouchPhase;
using engine::Vec2;

// The window is 100 x 200 in window units and 200 x 400 in pixels (a high-density display).
struct Bridge : ::testing::Test {
  engine::Application app;
  engine::Input& input = engine::installInput(app);
  InputBridge bridge;
  const Vec2 window{100, 200}, pixels{200, 400};

  Bridge() { app.log().setConsole(false); }
  bool send(SDL_Event e) { return bridge.handle(e, input, window, pixels); }
  // SDL_Event is a union, so the coordinates have to go into the member that belongs to the type:
  // motion for moves, button for presses and releases.
  static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    return e;
  }
  // x and y are fractions of the window from its top-left corner, as SDL reports fingers, unlike
  // the mouse's window units.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  void frame() { app.step(1.0 / 60.0); }
};

TEST_F(Bridge, TheMouseIsFingerZeroInPixelsFromTheBottomLeft) {
  EXPECT_FALSE(send(mouse(SDL_MOUSEMOTION, 10, 10)));  // no hover on a phone
  EXPECT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, 25, 50)));
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).id, 0);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
  // A window unit is two pixels wide and the touch sits in its middle: x = (25 + 0.5) * 2 = 51,
  // and y = 400 - (50 + 0.5) * 2 = 299 counted from the bottom.
  EXPECT_FLOAT_EQ(input.touch(0).position.x, 51.f);
  EXPECT_FLOAT_EQ(input.touch(0).position.y, 299.f);
  EXPECT_TRUE(input.pointerPressedThisFrame());
  send(mouse(SDL_MOUSEMOTION, 35, 50));
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(input.touch(0).deltaPosition.x, 20.f);
  send(mouse(SDL_MOUSEBUTTONUP, 35, 50));
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
}

// The games shown in a 100 x 200 pixel area at (50, 100) of the 200 x 400 output: positions
// count from the area's bottom-left, and what goes down on the bars around it is no touch.
TEST_F(Bridge, InsideAGameAreaPositionsAreItsOwnAndTheBarsTakeNoTouch) {
  const ScreenArea area{50, 100, 100, 200};
  auto sendIn = [&](SDL_Event e) { return bridge.handle(e, input, window, pixels, area); };
  EXPECT_FALSE(sendIn(mouse(SDL_MOUSEBUTTONDOWN, 10, 10)));
  // This move and the release after it lie inside the area, but their press was on the bar, so the
  // whole gesture is dropped. The finger below is treated the same: 0.1 * 200 = 20 is left of the
  // area's edge at 50.
  EXPECT_FALSE(sendIn(mouse(SDL_MOUSEMOTION, 50, 100)));
  EXPECT_FALSE(sendIn(mouse(SDL_MOUSEBUTTONUP, 50, 100)));
  EXPECT_FALSE(sendIn(finger(SDL_FINGERDOWN, 7, 0.1f, 0.5f)));
  EXPECT_FALSE(sendIn(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)));
  EXPECT_FALSE(sendIn(finger(SDL_FINGERUP, 7, 0.5f, 0.5f)));
  frame();
  EXPECT_EQ(input.touchCount(), 0);

  EXPECT_TRUE(sendIn(mouse(SDL_MOUSEBUTTONDOWN, 50, 100)));
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  // In the output the point is (101, 201) from the top-left. Less the area's corner that is (51,
  // 101), and from the area's bottom 200 - 101 = 99.
  EXPECT_FLOAT_EQ(input.touch(0).position.x, 51.f);
  EXPECT_FLOAT_EQ(input.touch(0).position.y, 99.f);
  EXPECT_TRUE(sendIn(mouse(SDL_MOUSEMOTION, 0, 100)));  // dragged out over the bar
  EXPECT_TRUE(sendIn(mouse(SDL_MOUSEBUTTONUP, 0, 100)));
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  // A touch that began inside is followed outside without clamping: (0 + 0.5) * 2 - 50 = -49.
  EXPECT_FLOAT_EQ(input.touch(0).position.x, -49.f);

  EXPECT_TRUE(sendIn(finger(SDL_FINGERDOWN, 8, 0.5f, 0.75f)));
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  // Finger 7 was turned away on the bar and holds no id, so this finger gets the first one.
  EXPECT_EQ(input.touch(0).id, 1);
  EXPECT_FLOAT_EQ(input.touch(0).position.x, 50.f);
  // 0.75 * 400 = 300 is exactly the area's lower edge, 100 + 200, which still counts as inside.
  EXPECT_FLOAT_EQ(input.touch(0).position.y, 0.f);
}

TEST_F(Bridge, FingersTakeTheLowestFreeIdAndMadeUpMouseEventsAreIgnored) {
  send(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
  send(finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f));
  // SDL marks the mouse events it makes from touches with this id; taking them would report the
  // same finger twice.
  EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID)));
  frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(0).id, 1);
  EXPECT_EQ(input.touch(1).id, 2);
  EXPECT_FLOAT_EQ(input.touch(0).position.x, 100.f);
  EXPECT_FLOAT_EQ(input.touch(0).position.y, 300.f);
  send(finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
  EXPECT_FALSE(send(finger(SDL_FINGERUP, 777, 0.5f, 0.5f)));  // never landed
  frame();
  // Finger 42 still holds id 2, so the newcomer gets the id that finger 9001 gave back.
  send(finger(SDL_FINGERDOWN, 5, 0.3f, 0.3f));
  frame();
  EXPECT_NE(input.findTouch(1), nullptr);  // id 1 was free again
  EXPECT_EQ(input.findTouch(1)->phase, TouchPhase::Began);
}

TEST_F(Bridge, CancellingLeavesNoFingerDown) {
  send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  send(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  frame();
  bridge.cancelAll(input);
  frame();
  for (const engine::Touch& t : input.touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
  frame();
  EXPECT_EQ(input.touchCount(), 0);
  // Cancelling also makes the bridge forget the mouse button, so its late release is not taken.
  EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONUP, 10, 10)));
}

// A recorder hears each touch as it was handed on, with the position the input got; what the
// bridge drops (no hover, a made-up mouse event, a finger that never landed) it does not hear.
TEST_F(Bridge, EachInjectedTouchIsToldAsItWasInjected) {
  std::vector<InjectedTouch> told;
  bridge.onInjected = [&](const InjectedTouch& t) { told.push_back(t); };
  send(mouse(SDL_MOUSEMOTION, 10, 10));
  send(mouse(SDL_MOUSEBUTTONDOWN, 25, 50));
  send(mouse(SDL_MOUSEMOTION, 35, 50));
  send(mouse(SDL_MOUSEBUTTONUP, 35, 60));
  send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  send(mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));
  send(finger(SDL_FINGERUP, 777, 0.5f, 0.5f));
  // The mouse was released already, so only the finger is left to cancel, and it is told without a
  // position.
  bridge.cancelAll(input);
  struct Want {
    TouchPhase phase;
    int id;
    std::optional<Vec2> at;
  };
  // The moves follow the same half-unit rule as above: x = 35.5 * 2 = 71, and the release at 60
  // gives y = 400 - 60.5 * 2 = 279.
  const std::vector<Want> want = {{TouchPhase::Began, 0, Vec2(51, 299)},
                                  {TouchPhase::Moved, 0, Vec2(71, 299)},
                                  {TouchPhase::Ended, 0, Vec2(71, 279)},
                                  {TouchPhase::Began, 1, Vec2(100, 300)},
                                  {TouchPhase::Canceled, 1, std::nullopt}};
  ASSERT_EQ(told.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(told[i].phase, want[i].phase);
    EXPECT_EQ(told[i].id, want[i].id);
    EXPECT_EQ(told[i].position, want[i].at);
  }
}

}  // namespace
}  // namespace frontend::test
