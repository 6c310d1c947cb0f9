/*
 * Injects touches and mouse states into Input and checks what each following frame reports.
 * Injected events wait in a queue until the application steps; a frame then plays at most one
 * landing or lift per finger, so quick taps spread over several frames. From the touches and the
 * mouse, Input derives one primary pointer with its own pressed, down and released state. Most
 * tests therefore alternate injection with frame() and read the result before the next step
 * replaces it. A short test of Screen closes the set.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"

using namespace engine;

namespace {

struct InputTest : ::testing::Test {
  Application app;
  Input& input;
  InputTest() : input(installInput(app)) { app.log().setConsole(false); }
  void frame() { app.step(1.0 / 60.0); }
  // The expectation does not stop the test: with no touch listed, touch(0) then throws
  // std::out_of_range.
  const Touch& only() {
    EXPECT_EQ(input.touchCount(), 1);
    return input.touch(0);
  }
};

TEST_F(InputTest, ScriptedPressDragReleaseGoesThroughEveryPhase) {
  input.pressTouch(3, {100, 200});
  frame();
  EXPECT_EQ(only().phase, TouchPhase::Began);
  EXPECT_EQ(only().id, 3);
  EXPECT_EQ(only().deltaPosition, Vec2(0.f));
  EXPECT_TRUE(input.pointerPressedThisFrame());
  EXPECT_TRUE(input.pointerDown());

  input.moveTouch(3, {110, 200});
  input.moveTouch(3, {130, 190});  // two moves in one frame add up
  frame();
  EXPECT_EQ(only().phase, TouchPhase::Moved);
  // Measured from the last frame's position, not from the last move: (130, 190) minus (100, 200).
  EXPECT_EQ(only().deltaPosition, Vec2(30, -10));
  EXPECT_FALSE(input.pointerPressedThisFrame());
  EXPECT_EQ(input.pointerPosition(), Vec2(130, 190));

  frame();
  EXPECT_EQ(only().phase, TouchPhase::Stationary);
  EXPECT_EQ(only().deltaPosition, Vec2(0.f));

  input.moveTouch(3, {130, 190});  // a move to the same spot is no movement
  frame();
  EXPECT_EQ(only().phase, TouchPhase::Stationary);

  input.releaseTouch(3, {140, 190});
  frame();
  EXPECT_EQ(only().phase, TouchPhase::Ended);
  EXPECT_EQ(only().position, Vec2(140, 190));
  // The lift carries a movement of its own, from x 130 to 140, while pressPosition still holds the
  // landing point.
  EXPECT_EQ(only().deltaPosition, Vec2(10, 0));
  EXPECT_EQ(only().pressPosition, Vec2(100, 200));
  EXPECT_TRUE(input.pointerReleasedThisFrame());
  EXPECT_FALSE(input.pointerDown());

  // An ended touch is listed for one frame and then dropped.
  frame();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_FALSE(input.pointerReleasedThisFrame());
  EXPECT_EQ(input.pointerPosition(), Vec2(140, 190)) << "the pointer stays where it was last seen";
}

TEST_F(InputTest, TransitionsInjectedBetweenTwoFramesAreSpreadOverFrames) {
  // Pressed, moved and released before one frame: the landing, the movement and the lift
  // each still show.
  input.pressTouch(0, {10, 10});
  input.moveTouch(0, {25, 10});
  input.releaseTouch(0);
  // touchHeld answers from what has been injected, so the finger already counts as lifted although
  // no frame has shown it landing.
  EXPECT_FALSE(input.touchHeld(0));
  frame();
  EXPECT_EQ(only().phase, TouchPhase::Began);
  EXPECT_EQ(only().position, Vec2(10, 10));
  EXPECT_TRUE(input.pointerPressedThisFrame());
  frame();
  EXPECT_EQ(only().phase, TouchPhase::Ended);
  // The move takes no frame of its own; it shows as the delta of the lift, 25 - 10 = 15.
  EXPECT_EQ(only().deltaPosition, Vec2(15, 0));
  EXPECT_TRUE(input.pointerReleasedThisFrame());
  frame();
  EXPECT_EQ(input.touchCount(), 0);

  // Released and pressed again with the same id before one frame: Ended, then a new Began.
  input.pressTouch(1, {0, 0});
  frame();
  input.releaseTouch(1);
  input.pressTouch(1, {50, 50});
  frame();
  EXPECT_EQ(only().phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(only().phase, TouchPhase::Began);
  EXPECT_EQ(only().position, Vec2(50, 50));
}

// Taps faster than frames wait their turn, one landing or lift of a finger a frame, keeping the
// order they were injected in across fingers; a backlog of one finger holds back no other.
TEST_F(InputTest, TapsFasterThanFramesPlayOutInInjectionOrderAndHoldBackNoOtherFinger) {
  auto tap = [&](int id, float x) {
    input.pressTouch(id, {x, 0});
    input.releaseTouch(id);
  };
  tap(5, 10);
  tap(2, 100);
  tap(5, 20);
  tap(2, 200);
  // Four taps of two transitions each.
  EXPECT_EQ(input.pendingEvents(), 8u);
  auto seen = [&] {
    std::vector<std::pair<int, TouchPhase>> s;
    for (const Touch& t : input.touches()) s.emplace_back(t.id, t.phase);
    return s;
  };
  using P = std::vector<std::pair<int, TouchPhase>>;
  frame();
  EXPECT_EQ(seen(), (P{{5, TouchPhase::Began}, {2, TouchPhase::Began}}));
  frame();
  EXPECT_EQ(seen(), (P{{5, TouchPhase::Ended}, {2, TouchPhase::Ended}}));
  frame();
  EXPECT_EQ(seen(), (P{{5, TouchPhase::Began}, {2, TouchPhase::Began}})) << "listed in the order they were injected";
  EXPECT_EQ(input.touch(0).position.x, 20.f);
  EXPECT_EQ(input.touch(1).position.x, 200.f);
  // Three frames have each played one transition of both fingers: 8 - 6 = 2.
  EXPECT_EQ(input.pendingEvents(), 2u);
  frame();
  EXPECT_EQ(input.pendingEvents(), 0u);

  // Queues 20000 transitions for finger 0 ahead of the mouse click and finger 1, which must still
  // play from the very next frame on.
  for (int i = 0; i < 10000; ++i) tap(0, static_cast<float>(i));
  input.setMouse({0, 0}, true);
  input.setMouse({0, 0}, false);
  input.pressTouch(1, {0, 0});
  frame();
  // Starts at 1 because the frame above was the first, which makes 300 frames in all.
  for (int f = 1; f < 300; ++f) {
    input.moveTouch(1, {static_cast<float>(f), 0});
    frame();
    ASSERT_NE(input.findTouch(1), nullptr);
    EXPECT_EQ(input.findTouch(1)->position.x, static_cast<float>(f)) << "frame " << f;
  }
  EXPECT_FALSE(input.mouse().down) << "the mouse's click played beside the taps";
  // Each tap takes two frames, a landing and a lift, so 300 frames play the taps 0 to 149, and x
  // is the tap's index.
  EXPECT_EQ(input.findTouch(0)->position.x, 149.f) << "the 150th tap lifts in the 300th frame";
  EXPECT_EQ(input.pendingEvents(), 2u * 10000u - 300u);
}

TEST_F(InputTest, FirstFingerLeadsThePrimaryPointerAndLaterFingersQueueBehindIt) {
  input.pressTouch(7, {100, 100});
  frame();
  input.pressTouch(2, {500, 500});
  frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(0).id, 7) << "touches are listed in landing order";
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Began);
  EXPECT_FALSE(input.pointerPressedThisFrame()) << "a second finger is not a new press";
  // The pointer follows the finger that landed first for as long as it is down.
  EXPECT_EQ(input.pointerPosition(), Vec2(100, 100));

  input.releaseTouch(7);
  frame();
  EXPECT_FALSE(input.pointerReleasedThisFrame()) << "a finger is still down";
  // In the very frame finger 7 lifts, the pointer passes to finger 2; it jumps there without a
  // release or a new press.
  EXPECT_EQ(input.pointerPosition(), Vec2(500, 500));
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).id, 2);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);

  input.cancelTouch(2);
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
  // A cancelled last finger counts as a release too, so code waiting for the pointer to go up is
  // not left hanging.
  EXPECT_TRUE(input.pointerReleasedThisFrame());
}

TEST_F(InputTest, MouseLeadsThePrimaryPointerOnceInjected) {
  input.setMouse({300, 400}, true);
  input.setMouse({300, 400}, false);
  input.pressTouch(0, {1, 1});
  frame();
  EXPECT_TRUE(input.mouse().present);
  EXPECT_TRUE(input.pointerPressedThisFrame());
  // The position is the mouse's, not the (1, 1) of the finger that landed in the same frame.
  EXPECT_EQ(input.pointerPosition(), Vec2(300, 400));
  EXPECT_EQ(input.touchCount(), 1) << "touches are still listed";
  frame();
  EXPECT_TRUE(input.pointerReleasedThisFrame()) << "a click between two frames is pressed, then released";
  EXPECT_FALSE(input.pointerDown());
  input.setMouse({320, 380}, false);
  frame();
  EXPECT_EQ(input.mouse().delta, Vec2(20, -20));
  EXPECT_FALSE(input.pointerReleasedThisFrame());
}

// Each refusal must throw std::invalid_argument with a text that contains the given message. Touch
// 4 is pressed first, so that "press twice" and "not finite" concern a finger that is down.
TEST_F(InputTest, InjectionThatDoesNotFitIsRefusedWithTheTouchNamed) {
  input.pressTouch(4, {0, 0});
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"press twice", [&] { input.pressTouch(4, {1, 1}); }, "touch 4 is already down"},
      {"move unknown", [&] { input.moveTouch(9, {1, 1}); }, "touch 9 is not down"},
      {"release unknown", [&] { input.releaseTouch(9); }, "touch 9 is not down"},
      {"cancel unknown", [&] { input.cancelTouch(9); }, "touch 9 is not down"},
      {"negative id", [&] { input.pressTouch(-1, {0, 0}); }, "0 or more"},
      {"not finite", [&] { input.moveTouch(4, {NAN, 0}); }, "not a finite number"},
  };
  for (const Case& c : cases) {
    // Another exception type is not caught here and fails the whole test.
    try {
      c.call();
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  frame();
  EXPECT_EQ(input.touchCount(), 1) << "refused calls change nothing";
  // The argument is a position in the list, not a touch id: with touch 4 alone listed, 0 is the
  // one valid index.
  EXPECT_THROW(input.touch(1), std::out_of_range);
  EXPECT_THROW(input.touch(-1), std::out_of_range);
}

TEST(ScreenTest, RefusesSizesBelowOnePixel) {
  Screen s;
  EXPECT_EQ(s.width(), 1080);
  EXPECT_EQ(s.height(), 1920);
  EXPECT_THROW(s.setSize(0, 100), std::invalid_argument);
  EXPECT_THROW(s.setDpi(0.f), std::invalid_argument);
  s.setSize(720, 1280);
  EXPECT_EQ(s.currentResolution().width, 720);
  // Width over height: 720 / 1280 = 0.5625.
  EXPECT_FLOAT_EQ(s.aspect(), 0.5625f);
}

}  // namespace
