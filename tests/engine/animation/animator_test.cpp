/*
 * Steps an application by fixed times and reads an object's state name and x position to check
 * Animator and AnimationPlayer. Clips move x through ranges picked per state, so the position
 * tells which clip posed the object and how far it has run. A state or clip shows time 0 in the
 * frame that starts it, so n frames show n - 1 steps of time. Further tests read controllers from
 * JSON without running frames, checking refusals by path and reason and a round trip.
 */
#include <gtest/gtest.h>

#include "engine/animation/animation_player.h"
#include "engine/animation/animator.h"
#include "engine/core/application.h"
#include "fake_read_context.h"

using namespace engine;

namespace {

AnimationClip moveX(float from, float to, float length, bool loop = false) {
  AnimationClip c;
  c.loop = loop;
  AnimationCurve k;
  k.keys = {{0.f, {from, 0, 0}}, {length, {to, 0, 0}}};
  c.curves = {k};
  return c;
}

// Builds a transition with a single condition and no exit time of its own. The threshold matters
// for the numeric modes, such as Greater and Equals, and stays 0 for bools and triggers.
AnimatorTransition when(std::string to, std::string parameter, ConditionMode mode = ConditionMode::If, float threshold = 0.f) {
  AnimatorTransition t;
  t.to = std::move(to);
  t.conditions = {{std::move(parameter), mode, threshold}};
  return t;
}

// The cannon base of the menu: idle sway, a shooting state behind a bool, and panels' triggers.
AnimatorController cannonController() {
  // No entry is named, so Idle is where the machine starts because it is pushed first. Keep it
  // first when adding states.
  AnimatorController c;
  c.parameters = {{"IsShooting", ParameterType::Bool}, {"win", ParameterType::Trigger}, {"next", ParameterType::Trigger},
                  {"speed", ParameterType::Float}, {"level", ParameterType::Int}};
  c.states.push_back({"Idle", 1.f, moveX(0, 1, 1, true), {when("Shooting", "IsShooting")}});
  // Both keys are 5, a value outside Idle's 0..1, so x alone proves that this state posed the
  // object.
  c.states.push_back({"Shooting", 1.f, moveX(5, 5, 0.5f), {when("Idle", "IsShooting", ConditionMode::IfNot)}});
  c.states.push_back({"Win", 1.f, moveX(10, 20, 1), {when("Next", "next")}});
  // It has no clip and no transitions of its own, so only the any-state transition on win leads
  // out of it.
  c.states.push_back({"Next", 1.f, {}, {}});
  c.anyState = {when("Win", "win")};
  return c;
}

struct AnimatorFixture : ::testing::Test {
  static constexpr double dt = 0.1;
  Application app;
  // Declared after app because it is built from app's log, and so it is also destroyed before it.
  LogCapture logs{app.log()};
  Animator* anim = nullptr;
  AnimatorFixture() {
    app.log().setConsole(false);
    // Has to come before the Animator is added: enabling one without the installed service logs an
    // error.
    installAnimation(app);
    anim = &app.createObject("Cannon").addComponent<Animator>();
    anim->setController(cannonController());
  }
  float x() const { return anim->transform().localPosition().x; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app.step(dt);
  }
};

TEST_F(AnimatorFixture, EntryStatePlaysItsLoopFromTheFirstFrame) {
  frames(1);
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_FLOAT_EQ(x(), 0.f);
  // Six frames in all show 5 * 0.1 = 0.5 s. With seven more the time is 1.2 s, which the 1 s loop
  // wraps to 0.2.
  frames(5);
  EXPECT_NEAR(x(), 0.5f, 1e-5);
  frames(7);  // 1.2 s: wrapped
  EXPECT_NEAR(x(), 0.2f, 1e-5);
}

TEST_F(AnimatorFixture, BoolMovesTheStateBothWays) {
  frames(3);
  anim->setBool("IsShooting", true);
  frames(1);
  EXPECT_EQ(anim->currentState(), "Shooting");
  EXPECT_FLOAT_EQ(x(), 5.f);
  frames(3);
  EXPECT_EQ(anim->currentState(), "Shooting") << "a bool keeps holding";
  anim->setBool("IsShooting", false);
  // The condition is tested and the new state posed within one frame, so x is already Idle's first
  // value and not Shooting's 5.
  frames(1);
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_FLOAT_EQ(x(), 0.f) << "re-entered at time 0";
}

TEST_F(AnimatorFixture, ParameterSetDuringTheFrameShowsInThatFramesPose) {
  // Sets the bool from inside a frame. The test passes only if animators are evaluated after
  // onUpdate in the same step; otherwise the state would change one frame late.
  struct Shooter : Component {
    void onUpdate() override { getComponent<Animator>()->setBool("IsShooting", true); }
  };
  frames(1);
  anim->object().addComponent<Shooter>();
  frames(1);
  EXPECT_EQ(anim->currentState(), "Shooting");
}

TEST_F(AnimatorFixture, TriggerFiresOnceAndIsConsumed) {
  frames(1);
  anim->setTrigger("win");
  EXPECT_TRUE(anim->getTrigger("win"));
  frames(1);
  EXPECT_EQ(anim->currentState(), "Win");
  EXPECT_FALSE(anim->getTrigger("win")) << "consumed by its transition";
  // Win was entered at time 0 with x = 10. Five frames later the clip is at 0.5 s, so x = 10 + 10
  // * 0.5 = 15; re-entering each frame would hold it at 10.
  frames(5);
  EXPECT_NEAR(x(), 15.f, 1e-4) << "not re-entered every frame";
  anim->setTrigger("win");
  frames(3);
  EXPECT_EQ(anim->currentState(), "Win");
  EXPECT_TRUE(anim->getTrigger("win")) << "an any-state transition does not fire into its own state";
  // The trigger stayed set because no transition consumed it. Left pending, it could fire the
  // any-state transition as soon as the state is Next.
  anim->resetTrigger("win");
  anim->setTrigger("next");
  frames(1);
  EXPECT_EQ(anim->currentState(), "Next");
  EXPECT_FALSE(anim->getTrigger("next"));
}

TEST_F(AnimatorFixture, ExitTimeAndNumericConditions) {
  AnimatorController c;
  c.parameters = {{"speed", ParameterType::Float}, {"level", ParameterType::Int}};
  AnimatorTransition afterClip;
  afterClip.to = "B";
  afterClip.hasExitTime = true;
  afterClip.exitTime = 1.f;
  // At state speed 2, frame five shows 0.4 * 2 = 0.8 of the clip, short of the exit time 1. Frame
  // six reaches 0.5 * 2 = 1 and moves on to B.
  c.states.push_back({"A", 2.f, moveX(0, 1, 1), {afterClip}});
  c.states.push_back({"B", 1.f, {}, {when("C", "speed", ConditionMode::Greater, 0.5f)}});
  c.states.push_back({"C", 1.f, {}, {when("A", "level", ConditionMode::Equals, 3)}});
  anim->setController(c);
  frames(5);  // state speed 2: the 1 s clip ends after 0.5 s
  EXPECT_EQ(anim->currentState(), "A");
  frames(1);
  EXPECT_EQ(anim->currentState(), "B");
  // Exactly the threshold, which must not pass Greater; 0.6 below does.
  anim->setFloat("speed", 0.5f);
  frames(1);
  EXPECT_EQ(anim->currentState(), "B") << "greater is strict";
  anim->setFloat("speed", 0.6f);
  frames(1);
  EXPECT_EQ(anim->currentState(), "C");
  anim->setInteger("level", 3);
  frames(1);
  EXPECT_EQ(anim->currentState(), "A");
}

TEST_F(AnimatorFixture, DisablingFreezesThePoseAndReturnsToTheEntry) {
  anim->setBool("IsShooting", true);
  frames(2);
  ASSERT_EQ(anim->currentState(), "Shooting");
  anim->setEnabled(false);
  // Written after disabling, so any later write by the animator would replace -3 and show up in
  // x().
  anim->transform().setLocalPosition({-3, 0, 0});  // code positions the object from now on
  frames(5);
  EXPECT_FLOAT_EQ(x(), -3.f);
  EXPECT_EQ(anim->currentState(), "");
  EXPECT_FALSE(anim->getBool("IsShooting")) << "parameters back to their defaults";
  // Idle is still the state after this frame only because IsShooting was reset; were it still
  // true, Idle's transition would lead to Shooting.
  anim->setEnabled(true);
  frames(1);
  EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorFixture, WrongParametersAreReportedOnceAndChangeNothing) {
  // Parameter names are case sensitive, so this one is unknown. Setting it twice logs one error,
  // and the trigger call on a bool logs the second.
  anim->setBool("isShooting", true);
  anim->setBool("isShooting", true);
  anim->setTrigger("IsShooting");
  EXPECT_FALSE(anim->getBool("IsShooting"));
  ASSERT_EQ(logs.errors().size(), 2u);
  EXPECT_NE(logs.errors()[0].find("'Cannon' has no parameter \"isShooting\""), std::string::npos) << logs.errors()[0];
  EXPECT_NE(logs.errors()[1].find("is a bool, not a trigger"), std::string::npos) << logs.errors()[1];
}

// Each row pairs a faulty controller with the exact path to report and a part of the reason. The
// same kind of fault is then tried on a controller built in code.
TEST(AnimatorController, FaultsAreRefusedWithTheirPath) {
  struct Case {
    const char* json;
    const char* where;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"states": [{"name": "A", "transitions": [{"to": "B", "hasExitTime": true}]}]})", "/controller/states/0/transitions/0/to", "no state named \"B\""},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/controller/states/1/name", "a second state"},
      {R"({"parameters": [{"name": "go", "type": "float"}], "states": [{"name": "A"}],
           "anyState": [{"to": "A", "conditions": [{"parameter": "go", "mode": "if"}]}]})", "/controller/anyState/0/conditions/0/mode", "does not apply"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "x"}]}]}]})",
       "/controller/states/0/transitions/0/conditions/0/parameter", "no parameter named \"x\""},
      {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})", "/controller/states/0/transitions/0", "a condition or an exit time"},
      {R"({"states": [{"name": "A"}], "entry": "B"})", "/controller/entry", "no state"},
      {R"({"states": [{"name": "A", "clip": {"curves": [{"keys": [{"time": 1}, {"time": 0}]}]}}]})",
       "/controller/states/0/clip/curves/0/keys/1/time", "ascending"},
      {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "colour", "keys": []}]}}]})",
       "/controller/states/0/clip/curves/0/property", "unknown value \"colour\""},
  };
  for (const Case& c : cases) {
    // A new context per row, because a read that throws may leave keys on the path, which would
    // lengthen the next row's.
    animation_test::FakeReadContext ctx;
    AnimatorController out;
    // The fake joins pushed keys into the path, so this one gives the leading /controller that the
    // rows expect.
    ctx.push("controller");
    try {
      FieldCodec<AnimatorController>::read(Json::parse(c.json), out, ctx);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const SceneFileError& e) {
      EXPECT_EQ(e.where(), c.where) << c.json;
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
  }
  // A controller set from code has no file to point at, so the missing state Z surfaces as
  // invalid_argument and not as SceneFileError.
  Animator a;
  AnimatorController bad;
  bad.states = {{"A", 1.f, {}, {when("Z", "p")}}};
  EXPECT_THROW(a.setController(bad), std::invalid_argument);
}

TEST(AnimatorController, ReadsAndWritesTheSceneFileForm) {
  const Json j = Json::parse(R"({"parameters": [{"name": "startgame", "type": "trigger"}],
    "states": [{"name": "Hidden"}, {"name": "Shown", "clip": {"name": "in", "curves": [
      {"property": "anchoredPosition", "interpolation": "smooth", "keys": [{"time": 0, "value": [0, -800]}, {"time": 0.5, "value": [0, 0]}]}]}}],
    "anyState": [{"to": "Shown", "conditions": [{"parameter": "startgame"}]}]})");
  animation_test::FakeReadContext ctx;
  AnimatorController c;
  FieldCodec<AnimatorController>::read(j, c, ctx);
  ASSERT_EQ(c.states.size(), 2u);
  // The text names no entry and no condition mode: the entry falls back to the first state, and
  // the mode read below to If.
  EXPECT_EQ(c.entryIndex(), 0);
  EXPECT_EQ(c.states[1].clip.curves[0].property, AnimatedProperty::AnchoredPosition);
  EXPECT_FLOAT_EQ(c.states[1].clip.length(), 0.5f);
  EXPECT_EQ(c.anyState[0].conditions[0].mode, ConditionMode::If);
  // The controller refers to states and parameters by name and to no scene object, so an empty
  // object path is enough for writing.
  struct NoWrite : WriteContext {
    std::string pathOf(const SceneObject&) const override { return {}; }
    const Registry& registry() const override { return reg; }
    Registry reg;
  } w;
  AnimatorController again;
  FieldCodec<AnimatorController>::read(FieldCodec<AnimatorController>::write(c, w), again, ctx);
  // Compares the written JSON, not the structs: what was written, read and written again must come
  // out unchanged.
  EXPECT_EQ(FieldCodec<AnimatorController>::write(again, w), FieldCodec<AnimatorController>::write(c, w));
}

// The object is inactive while the player is added and filled, so the player is first enabled by a
// test's setActive(true), when its clips and default clip are already in place.
struct PlayerFixture : ::testing::Test {
  Application app;
  LogCapture logs{app.log()};
  AnimationPlayer* player = nullptr;
  PlayerFixture() {
    app.log().setConsole(false);
    installAnimation(app);
    auto& o = app.createObject("Tower");
    o.setActive(false);
    player = &o.addComponent<AnimationPlayer>();
    AnimationClip rise = moveX(0, 2, 1);
    rise.name = "rise";
    AnimationClip spin = moveX(0, 1, 0.5f, true);
    spin.name = "spin";
    player->clips = {rise, spin};
    player->clip = "spin";
  }
  float x() const { return player->transform().localPosition().x; }
};

TEST_F(PlayerFixture, NamedClipPlaysOnceAndHoldsItsLastPose) {
  player->object().setActive(true);
  EXPECT_TRUE(player->isPlaying("spin")) << "plays its default clip when enabled";
  // Replaces spin before any frame has run, so the first step shows rise at time 0.
  ASSERT_TRUE(player->play("rise"));
  app.step(0.25);
  EXPECT_FLOAT_EQ(x(), 0.f) << "the first frame shows the start";
  app.step(0.25);
  EXPECT_FLOAT_EQ(x(), 0.5f);
  // The second step showed 0.25 s, x = 2 * 0.25 = 0.5. Three more bring rise to its 1 s end, where
  // it stops playing and x stays at 2.
  for (int i = 0; i < 3; ++i) app.step(0.25);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FLOAT_EQ(x(), 2.f);
  app.step(0.25);
  EXPECT_FLOAT_EQ(x(), 2.f);
}

TEST_F(PlayerFixture, UnknownClipIsReportedAndStopsNothing) {
  player->object().setActive(true);
  // The clip is called "spin", so the capital makes the name unknown. play() returns false and
  // leaves the running clip alone.
  EXPECT_FALSE(player->play("Spin"));
  EXPECT_TRUE(player->isPlaying("spin"));
  EXPECT_TRUE(logs.containsError("no clip \"Spin\""));
}

// Adding the component to an active object enables it at once, and with no animation service that
// fails. The capture has to exist before then to see the error.
TEST(AnimationService, AnimatedComponentsNeedIt) {
  Application app;
  app.log().setConsole(false);
  LogCapture logs(app.log());
  app.createObject("A").addComponent<Animator>();
  EXPECT_TRUE(logs.containsError("installAnimation")) << "the enable call's error is logged by the engine";
}

}  // namespace
