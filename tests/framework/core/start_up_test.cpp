/*
 * Checks what one AutoLoader call sets up for an application: pool holders and the
 * ApplicationManager in the persistent scene, the tween settings, and handlers on the static
 * events. Pause and focus notices given to the application then come out as ApplicationPaused and
 * ApplicationResumed calls and as tweens that stop and play. The events outlive a single test, so
 * a handler added here is removed, or its application ended, before the target goes out of scope.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "framework/core/application_manager.h"
#include "framework/core/auto_loader.h"
#include "framework/events/events.h"
#include "framework/pool/poolable_element.h"
#include "tests/framework/core/framework_app.h"

using namespace Orlix;
using framework_test::FrameworkApp;

namespace {

struct Counter {
  int paused = 0, resumed = 0, loaded = 0;
  void OnPaused() { ++paused; }
  void OnResumed() { ++resumed; }
  void OnLoaded() { ++loaded; }
};

struct Shot : Pool::PoolableElement {};

// Deriving from Trackable lets engine::Ref point a tween at a value that lives on the test's
// stack.
struct Value : engine::Trackable {
  float v = 0;
};
constexpr auto getV = [](Value& x) { return x.v; };
constexpr auto setV = [](Value& x, float f) { x.v = f; };

using StartUp = FrameworkApp;

TEST_F(StartUp, BringsUpPoolsThenApplicationManagerThenTweensOnce) {
  writeTemplate("shots/shot", R"({"root": {"name": "Shot", "components": [{"type": "Test::Shot"}]}})");
  installAssets([](engine::Registry& r) { r.add<Shot>("Test::Shot"); });
  Core::AutoLoader::LoadAutoLoadableObjects(app);

  engine::Scene& kept = app.persistentScene();
  ASSERT_EQ(kept.rootCount(), 2u);
  EXPECT_EQ(kept.root(0).name(), "pool.Shot");
  EXPECT_EQ(kept.root(1).name(), "ApplicationManager");
  EXPECT_NE(kept.root(1).getComponent<Core::ApplicationManager>(), nullptr);
  EXPECT_EQ(tweens.settings().tweenCapacity, 500u);
  EXPECT_EQ(tweens.settings().sequenceCapacity, 100u);
  EXPECT_EQ(tweens.settings().defaultEase, engine::tween::Ease::Linear);
  EXPECT_EQ(Events::ApplicationPaused.subscribers().size(), 1u);
  EXPECT_EQ(Events::ApplicationResumed.subscribers().size(), 1u);

  // The first scene raises SceneLoaded like every reload; nothing is made twice.
  Counter c;
  Events::SceneLoaded += Event<>::HandlerType(&c, &Counter::OnLoaded);
  // The same scene name is loaded twice, so the second load acts as a reload; SceneLoaded is
  // raised once per load and c.loaded ends at 2.
  loadScene("First");
  loadScene("First");
  // A repeated call for the same application must add nothing: still two roots, one manager and
  // one pause handler.
  Core::AutoLoader::LoadAutoLoadableObjects(app);
  EXPECT_EQ(c.loaded, 2);
  EXPECT_EQ(app.persistentScene().rootCount(), 2u);
  EXPECT_EQ(app.findObjectsOfType<Core::ApplicationManager>(true).size(), 1u);
  EXPECT_EQ(Events::ApplicationPaused.subscribers().size(), 1u);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(capture.errors().empty()) << capture.errors().front();
  Events::SceneLoaded -= Event<>::HandlerType(&c, &Counter::OnLoaded);
}

TEST_F(StartUp, BackgroundPausesEveryTweenAndReturningPlaysThemAll) {
  Core::AutoLoader::LoadAutoLoadableObjects(app);
  Counter c;
  Events::ApplicationPaused += Event<>::HandlerType(&c, &Counter::OnPaused);
  Events::ApplicationResumed += Event<>::HandlerType(&c, &Counter::OnResumed);
  Value running, pausedByGame;
  tweens.to(engine::Ref<Value>(running), getV, setV, 1.f, 1.f);
  tweens.to(engine::Ref<Value>(pausedByGame), getV, setV, 1.f, 1.f).pause();
  frames(5);  // no ease given: linear
  EXPECT_NEAR(running.v, 0.5f, 1e-4f);

  // Losing focus and being paused each raise ApplicationPaused, hence the count of 2. The time
  // scale stays 1: the tweens are held, not the clock.
  app.notifyFocus(false);
  app.notifyPause(true);
  EXPECT_EQ(c.paused, 2);
  EXPECT_EQ(app.time().timeScale(), 1.f);
  frames(3);
  EXPECT_NEAR(running.v, 0.5f, 1e-4f);
  EXPECT_EQ(pausedByGame.v, 0.f);

  app.notifyPause(false);
  app.notifyFocus(true);
  EXPECT_EQ(c.resumed, 2);
  // Resuming plays pausedByGame too, although the test paused it itself: two steps of 0.1 take it
  // from 0 to 0.2 and the other from 0.5 to 0.7.
  frames(2);
  EXPECT_NEAR(running.v, 0.7f, 1e-4f);
  EXPECT_NEAR(pausedByGame.v, 0.2f, 1e-4f);
  Events::ApplicationPaused -= Event<>::HandlerType(&c, &Counter::OnPaused);
  Events::ApplicationResumed -= Event<>::HandlerType(&c, &Counter::OnResumed);
}

TEST_F(StartUp, TimeScaleFollowsThePauseOnlyWhenAsked) {
  Core::AutoLoader::LoadAutoLoadableObjects(app);
  auto* manager = app.findObjectOfType<Core::ApplicationManager>(true);
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->changesTimeScale());
  manager->setChangesTimeScale(true);
  app.notifyPause(true);
  EXPECT_EQ(app.time().timeScale(), 0.f);
  // The notices need not pair up: gaining focus restores the scale that notifyPause(true) set to
  // 0.
  app.notifyFocus(true);
  EXPECT_EQ(app.time().timeScale(), 1.f);
}

TEST(StartUpAcrossApplications, EachApplicationStartsCleanAndLeavesNothingBehind) {
  Counter c;
  for (int round = 0; round < 2; ++round) {
    engine::Application app;
    app.log().setConsole(false);
    engine::LogCapture capture(app.log());
    engine::tween::installTweens(app);
    Core::AutoLoader::LoadAutoLoadableObjects(app);
    EXPECT_TRUE(Core::AutoLoader::IsLoaded(app));
    // A leftover from an earlier application (a handler nobody removed) is gone.
    EXPECT_EQ(Events::ApplicationPaused.subscribers().size(), 1u) << "round " << round;
    // This handler is still subscribed when the round ends, and the end of the application removes
    // it. The counter is declared outside the loop, so its address stays valid through both
    // rounds.
    Events::GameStarted += Event<>::HandlerType(&c, &Counter::OnLoaded);
    EXPECT_TRUE(capture.errors().empty()) << "round " << round;
  }
  // The application has ended: no subscriber of it is left to reach.
  EXPECT_TRUE(Events::GameStarted.subscribers().empty());
  EXPECT_TRUE(Events::ApplicationPaused.subscribers().empty());
  Events::ApplicationPaused.Call();
}

}  // namespace
