/*
 * Exercises Base, the component through which game objects are placed, coloured and animated, on a
 * small application whose frames last 0.1 s. Calls go through Base, and results are read back from
 * it or from the transform, image or text underneath. Positions depend on whether the object has a
 * rectangle, and colour on which components it carries. Sequences and delayed actions belong to
 * the object: they advance with frames() and end when it is deactivated.
 */
#include "framework/core/base.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/not_implemented_error.h"
#include "tests/framework/core/framework_app.h"

using namespace Orlix::Core;
using engine::Color;
using engine::Vec2;
using engine::Vec3;
using framework_test::FrameworkApp;

namespace {

// Compares axis by axis within a tolerance. A failure is reported from inside this helper, so
// tests that loop over cases need a trace naming the case.
void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Each make() adds a new object with its own Base. The returned reference points into the
// application, which owns the object.
struct BaseTest : FrameworkApp {
  Base& make(const char* name = "Thing", bool rect = false, engine::SceneObject* parent = nullptr) {
    return app.createObject(name, parent, rect).addComponent<Base>();
  }
};

TEST_F(BaseTest, UiRectanglePlacesByAnchoredPositionAndRefusesZ) {
  Base& b = make("Panel", true);
  auto& r = *b.object().rectTransform();
  // The whole-vector setter drops z without complaint and the getter reports 0; only the calls
  // that name z alone throw.
  b.SetPosition({5, 7, 9});
  EXPECT_EQ(r.anchoredPosition(), Vec2(5, 7));
  expectVec(b.GetPosition(), {5, 7, 0});
  b.SetLocalPositionX(1);
  b.SetPositionY(2);
  EXPECT_EQ(r.anchoredPosition(), Vec2(1, 2));

  const std::vector<std::pair<const char*, std::function<void()>>> zOps = {
      {"GetPositionZ", [&] { b.GetPositionZ(); }},           {"SetPositionZ", [&] { b.SetPositionZ(3); }},
      {"GetLocalPositionZ", [&] { b.GetLocalPositionZ(); }}, {"SetLocalPositionZ", [&] { b.SetLocalPositionZ(3); }},
      {"MoveZ", [&] { b.MoveZ(3, 1); }},                     {"MoveLocalZ", [&] { b.MoveLocalZ(3, 1); }},
  };
  // Taken before the calls so that one which writes first and throws afterwards is caught. The
  // tween count below does the same for the two Move calls.
  const auto version = r.version();
  for (const auto& [name, op] : zOps) {
    // Caught by hand because the message matters too: it is compared letter for letter and must
    // stay exactly as it is.
    try {
      op();
      ADD_FAILURE() << name << " did not throw";
    } catch (const NotImplementedError& e) {
      EXPECT_STREQ(e.what(), "RectTransfrom does not have anchoredPosition.z") << name;
    }
  }
  EXPECT_EQ(r.version(), version) << "nothing changes before the error";
  EXPECT_EQ(tweens.tweenCount(), 0u);

  // Tweens on a rectangle move the anchored position.
  b.Move({20, 40, 99}, 1.f);
  frames(5);
  // Five frames are half of the 1 s move: x goes from 1 to 20 and stands at 10.5, y from 2 to 40
  // and stands at 21. The z of 99 is ignored.
  EXPECT_NEAR(r.anchoredPosition().x, 10.5f, 1e-3f);
  EXPECT_NEAR(r.anchoredPosition().y, 21.f, 1e-3f);
}

TEST_F(BaseTest, AxisSettersKeepTheOtherAxesAndWorldDiffersFromLocal) {
  auto& parent = app.createObject("Parent");
  parent.transform().setPosition({10, 0, 0});
  Base& b = make("Child", false, &parent);
  b.SetScale(1, 3, 4);
  b.SetScaleX(2);
  expectVec(b.GetScale(), {2, 3, 4});
  b.SetScale(0.5f);
  expectVec(b.GetScale(), {0.5f, 0.5f, 0.5f});

  b.SetPosition({11, 2, 3});
  expectVec(b.GetLocalPosition(), {1, 2, 3});
  b.SetPositionZ(7);
  expectVec(b.GetPosition(), {11, 2, 7});
  b.SetLocalPositionX(-1);
  // Local -1 under a parent at 10 gives world 9, while the y and z set through the world setters
  // stay.
  expectVec(b.GetPosition(), {9, 2, 7});

  b.SetRotation(Vec3(10, 20, 30));
  b.SetRotationZ(45);
  EXPECT_NEAR(b.GetRotationX(), 10, 1e-3f);
  EXPECT_NEAR(b.GetRotationY(), 20, 1e-3f);
  EXPECT_NEAR(b.GetRotationZ(), 45, 1e-3f);

  b.Unparent();
  // Leaving the parent keeps the world position, so the local x turns from -1 into 9.
  expectVec(b.GetPosition(), {9, 2, 7});
  EXPECT_EQ(b.object().parent(), nullptr);
}

// Every local setter places the child relative to its parent, every world setter in the world:
// under a moved parent the two land apart, so a setter writing the wrong one shows.
TEST_F(BaseTest, LocalAndWorldSettersUnderAMovedParent) {
  // Both results are checked in each case. The parent is only moved, so world is local plus (10,
  // 20, 30): setting world x to 4 must leave local x at -6.
  struct Case {
    const char* name;
    std::function<void(Base&)> set;
    Vec3 local, world;
  };
  // The child starts at local (1, 2, 3) under a parent at (10, 20, 30).
  const std::vector<Case> cases = {
      {"SetLocalPosition", [](Base& b) { b.SetLocalPosition({4, 5, 6}); }, {4, 5, 6}, {14, 25, 36}},
      {"SetLocalPositionX", [](Base& b) { b.SetLocalPositionX(4); }, {4, 2, 3}, {14, 22, 33}},
      {"SetLocalPositionY", [](Base& b) { b.SetLocalPositionY(5); }, {1, 5, 3}, {11, 25, 33}},
      {"SetLocalPositionZ", [](Base& b) { b.SetLocalPositionZ(6); }, {1, 2, 6}, {11, 22, 36}},
      {"SetPosition", [](Base& b) { b.SetPosition({4, 5, 6}); }, {-6, -15, -24}, {4, 5, 6}},
      {"SetPositionX", [](Base& b) { b.SetPositionX(4); }, {-6, 2, 3}, {4, 22, 33}},
      {"SetPositionY", [](Base& b) { b.SetPositionY(5); }, {1, -15, 3}, {11, 5, 33}},
      {"SetPositionZ", [](Base& b) { b.SetPositionZ(6); }, {1, 2, -24}, {11, 22, 6}},
  };
  auto& parent = app.createObject("Parent");
  parent.transform().setPosition({10, 20, 30});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Base& b = make(c.name, false, &parent);
    // Set on the transform directly, so the starting place does not depend on the setters being
    // tested. Each case gets its own child, so none inherits a position from the one before.
    b.object().transform().setLocalPosition({1, 2, 3});
    c.set(b);
    expectVec(b.GetLocalPosition(), c.local);
    expectVec(b.GetPosition(), c.world);
  }
}

TEST_F(BaseTest, RotateZKeepsTheAnglesReadWhenTheTweenIsMade) {
  Base& b = make();
  b.SetRotation(Vec3(30, 40, 0));
  // The target is put together here from the current x and y and the given z: (30, 40, 90).
  // Reading the angles at the first update instead would end at (0, 0, 90).
  b.RotateZ(90, 1.f);
  b.SetRotation(Vec3(0, 0, 0));  // read at creation, not when it starts
  frames(10);
  expectVec(b.GetEulerRotation(), {30, 40, 90}, 1e-2f);
}

TEST_F(BaseTest, ColourGoesToTheImageElseTheTextElseFails) {
  Base& both = make("Both", true);
  auto& image = both.object().addComponent<engine::Image>();
  auto& text = both.object().addComponent<engine::Text>();
  // With both components present the image takes the colour and the text stays white. SetFade then
  // changes only the alpha, so the red remains.
  both.SetColor({1, 0, 0, 1});
  both.SetFade(0.25f);
  EXPECT_EQ(image.color(), (Color{1, 0, 0, 0.25f}));
  EXPECT_EQ(text.color(), Color::white());

  Base& label = make("Label", true);
  auto& only = label.object().addComponent<engine::Text>();
  label.Color({0, 0, 1, 1}, 1.f);
  frames(10);
  EXPECT_EQ(only.color(), (Color{0, 0, 1, 1}));
  label.Fade(0.f, 1.f);
  frames(5);
  EXPECT_NEAR(label.GetFade(), 0.5f, 1e-4f);
  EXPECT_EQ(only.color().b, 1.f);

  Base& bare = make("Bare");
  EXPECT_THROW(bare.GetColor(), NotImplementedError);
  // The error comes from the call itself, not from a later frame in which a tween would find
  // nothing to colour.
  EXPECT_THROW(bare.Fade(1.f, 1.f), NotImplementedError);
}

// Counted apart because a call placed as a step and the onComplete of the whole sequence are
// separate notifications.
struct Ends {
  int completed = 0, calls = 0;
};

TEST_F(BaseTest, SequenceIsTrackedUntilItEndsAndRunsItsStepsInOrder) {
  Base& b = make();
  Ends ends;
  auto s = b.Sequence({b.MoveX(1.f, 0.5f), b.Delay(0.5f), b.OnFinish([&] { ++ends.calls; })});
  // A caller's own onComplete must not disturb the tracking: the sequence still has to drop out of
  // it when it ends, as checked below.
  s.onComplete([&] { ++ends.completed; });
  EXPECT_TRUE(b.IsAnySequenceRunning());
  frames(5);
  EXPECT_NEAR(b.GetPositionX(), 1.f, 1e-4f);
  EXPECT_EQ(ends.calls, 0);
  EXPECT_TRUE(b.IsAnySequenceRunning());
  frames(5);
  EXPECT_EQ(ends.calls, 1);
  EXPECT_EQ(ends.completed, 1);
  EXPECT_FALSE(b.IsAnySequenceRunning());

  // A sequence looping for ever stays tracked until killed.
  b.Sequence({b.ScaleX(2.f, 0.2f)}).setLoops(engine::tween::kLoopForever);
  // Ten passes of 0.2 s, so finishing a pass does not count as ending.
  frames(20);
  EXPECT_TRUE(b.IsAnySequenceRunning());
  b.KillSequences();
  EXPECT_FALSE(b.IsAnySequenceRunning());
}

TEST_F(BaseTest, KillsAndDeactivationStopSequencesWithoutCompletingThem) {
  Base& b = make();
  Ends ends;
  b.Sequence({b.MoveX(10.f, 1.f)}).setId("move").onComplete([&] { ++ends.completed; });
  b.Sequence({b.ScaleX(3.f, 1.f)}).setId("scale").onComplete([&] { ++ends.completed; });
  EXPECT_TRUE(b.ContainsSequence("move"));
  EXPECT_FALSE(b.ContainsSequence("Move"));
  EXPECT_FALSE(b.ContainsSequence(""));

  b.PauseSequence("move");
  frames(2);
  EXPECT_EQ(b.GetPositionX(), 0.f);
  // Two frames are a fifth of the way from 1 to 3, hence 1.4, while the paused move has not left
  // 0.
  EXPECT_NEAR(b.GetScaleX(), 1.4f, 1e-4f);
  b.PauseSequences();
  // Resuming by id lifts the pause for that one sequence even though all were paused together: the
  // move gains one frame, 1 of 10, and the scale stays at 1.4.
  b.ResumeSequence("move");
  frames(1);
  EXPECT_NEAR(b.GetPositionX(), 1.f, 1e-4f);
  EXPECT_NEAR(b.GetScaleX(), 1.4f, 1e-4f);
  b.ResumeSequences();

  b.KillSequence("scale");
  EXPECT_FALSE(b.ContainsSequence("scale"));
  EXPECT_TRUE(b.IsAnySequenceRunning());
  b.KillSequence("move", true);  // completes: the end state and its callbacks
  // Exactly one, because the scale sequence was killed without completion and its callback did not
  // run.
  EXPECT_EQ(ends.completed, 1);
  EXPECT_NEAR(b.GetPositionX(), 10.f, 1e-4f);
  EXPECT_FALSE(b.IsAnySequenceRunning());

  // Deactivation mid-way: the sequence stops where it is and never completes.
  b.Sequence({b.MoveX(20.f, 1.f)}).onComplete([&] { ++ends.completed; });
  b.Sequence({b.ScaleX(1.f, 1.f)}).onComplete([&] { ++ends.completed; });
  frames(5);
  const float x = b.GetPositionX();
  // Deactivation kills and does not pause: the position stays put, no completion is counted and
  // the tween system holds no sequence afterwards.
  b.Deactivate();
  EXPECT_FALSE(b.IsAnySequenceRunning());
  frames(10);
  EXPECT_EQ(b.GetPositionX(), x);
  EXPECT_EQ(ends.completed, 1);
  EXPECT_EQ(tweens.sequenceCount(), 0u);
}

TEST_F(BaseTest, DelayActionRunsInALaterFrameOnTheChosenClock) {
  Base& b = make();
  int zero = 0, real = 0, scaled = 0, stopped = 0;
  frames(1);  // requests come from within the frame loop, after a frame of time
  b.DelayAction(0.f, [&] { ++zero; });
  // Even a delay of zero does not run inside the call; it waits for the next frame.
  EXPECT_EQ(zero, 0);
  frames(1);
  EXPECT_EQ(zero, 1);

  app.time().setTimeScale(0.f);
  b.DelayAction(0.25f, [&] { ++real; });
  // The last argument picks the clock: left out, the delay follows unscaled time; false makes it
  // follow scaled time, which stands still at a time scale of 0.
  b.DelayAction(0.25f, [&] { ++scaled; }, false);
  frames(2);
  EXPECT_EQ(real, 0);
  frames(1);  // more than 0.25 s of unscaled time has passed
  EXPECT_EQ(real, 1);
  EXPECT_EQ(scaled, 0);
  app.time().setTimeScale(1.f);
  // Scaled time only begins to count now, so 0.25 s is reached in the third of these frames.
  frames(4);
  EXPECT_EQ(scaled, 1);

  b.DelayAction(0.f, [&] { ++stopped; });
  // A pending action is dropped for good: activating the object again does not bring it back.
  b.Deactivate();
  frames(2);
  b.Activate();
  frames(2);
  EXPECT_EQ(stopped, 0);

  // On an inactive object nothing starts, and the log says so.
  b.Deactivate();
  // The refusal shows in the result, so a caller can tell that the action will not come. The log
  // entry names the object.
  EXPECT_FALSE(b.DelayAction(0.f, [&] { ++stopped; }));
  EXPECT_TRUE(capture.containsError("DelayAction on 'Thing'"));
}

}  // namespace
