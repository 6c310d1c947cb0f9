// A game developer's misuse of the engine, as a table: each row does one thing wrong (throws
// from a kind of callback, destroys the owner of something still running) and states what the
// engine does about it. Every row ends with the frame loop still running.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/app_binding.h"
#include "engine/core/application.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

using namespace engine;

namespace {

// Runs the hooks it is given; a hook may clear itself (it runs from a copy).
struct Probe : Component {
  std::function<void(Probe&)> update, start, fixed, enable, disable;
  int updates = 0;
  // Without the copy, a hook that sets itself to nullptr would destroy the function object,
  // captures included, while it is still executing. An empty hook is skipped.
  void run(const std::function<void(Probe&)>& hook) {
    if (auto copy = hook) copy(*this);
  }
  void onStart() override { run(start); }
  void onUpdate() override {
    // Counted before the hook runs, so a frame whose hook throws still adds one.
    ++updates;
    run(update);
  }
  void onFixedUpdate() override { run(fixed); }
  void onEnable() override { run(enable); }
  void onDisable() override { run(disable); }
};

struct ThrowingSystem : System {
  bool armed = false;
  void onTweens(Application&) override {
    if (armed) {
      // Disarmed before the throw, so the system fails in one frame only and the log gets a single
      // line.
      armed = false;
      throw std::runtime_error("boom");
    }
  }
};

constexpr auto getX = [](Transform& t) { return t.localPosition().x; };
// Sets y and z to zero, which does no harm here as the objects tweened sit at the origin and only
// x is of interest.
constexpr auto setX = [](Transform& t, float x) { t.setLocalPosition(Vec3(x, 0.f, 0.f)); };

// One application with all that a row can misuse, plus a bystander that shows whether frames still
// reach others. Members are built in the order written and destroyed in reverse, so app has to
// stay first: the log capture, the tweens and the system are attached to it.
struct Rig {
  Application app;
  LogCapture log{app.log()};
  tween::Tweens& tweens = tween::installTweens(app);
  ThrowingSystem& system = app.emplace<ThrowingSystem>();
  Probe* heart = nullptr;  // a bystander that must keep beating
  int counter = 0;

  Rig() {
    app.log().setConsole(false);
    heart = &app.createObject("Heart").addComponent<Probe>();
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    // An exception that escapes step is recorded as a failure and ends this loop. ASSERT returns
    // from this function only, so the calling test goes on.
    for (int i = 0; i < n; ++i) ASSERT_NO_THROW(app.step(dt));
  }
  // Counts log lines and not occurrences: a line that holds the text twice counts once.
  size_t errorsWith(std::string_view part) const {
    size_t n = 0;
    for (const std::string& e : log.errors())
      if (e.find(part) != std::string::npos) ++n;
    return n;
  }
  Probe& probe(const char* name) { return app.createObject(name).addComponent<Probe>(); }
};

[[noreturn]] void boom() { throw std::runtime_error("boom"); }

// Inheriting the rig lets the shorter tests use its members directly. The table tests build
// another Rig for each row, so that errors and objects of one row can't reach the next.
struct Misuse : ::testing::Test, Rig {};

struct Throw {
  const char* name;
  std::function<void(Rig&)> arm;  // sets one callback up to throw "boom" once
  const char* call;                  // what the log line names
  bool namesObject;                  // the line names the object "Victim"
};

TEST_F(Misuse, AnExceptionFromAnyCallbackIsLoggedOnceAndTheLoopGoesOn) {
  // Hooks that would run in each frame clear themselves before they throw, because a second throw
  // would add a second log line. The start hook needs no such step, as it runs once.
  const Throw rows[] = {
      {"frame step", [](Rig& m) { m.probe("Victim").update = [](Probe& p) { p.update = nullptr; boom(); }; }, "onUpdate", true},
      {"start", [](Rig& m) { m.probe("Victim").start = [](Probe&) { boom(); }; }, "onStart", true},
      {"physics step", [](Rig& m) { m.probe("Victim").fixed = [](Probe& p) { p.fixed = nullptr; boom(); }; }, "onFixedUpdate", true},
      {"routine",
       [](Rig& m) {
         // The lambda must capture nothing. It is a temporary that is gone at the end of this
         // statement, while the coroutine resumes a frame later and would then read its captures
         // through a dangling pointer.
         m.probe("Victim").startRoutine([]() -> Routine {
           co_await nextFrame();
           boom();
         }());
       },
       "routine", true},
      {"delayed call", [](Rig& m) { m.probe("Victim").invoke("Later", 0.05f, [] { boom(); }); }, "delayed call 'Later'", true},
      {"repeating call",
       [](Rig& m) {
         Probe& p = m.probe("Victim");
         p.invokeRepeating("Tick", 0.05f, 0.1f, [&p] {
           // Without the cancel the call would be due again at 0.05 + 0.1 = 0.15 s, within the
           // 0.25 s that the row runs.
           p.cancelInvoke("Tick");
           boom();
         });
       },
       "delayed call 'Tick'", true},
      {"tween completion",
       [](Rig& m) {
         Probe& p = m.probe("Victim");
         m.tweens.to(Ref<Transform>(&p.transform()), getX, setX, 1.f, 0.05f).linkTo(p).onComplete([] { boom(); });
       },
       "tween completion callback", true},
      {"sequence call",
       [](Rig& m) {
         Probe& p = m.probe("Victim");
         // The link is the sequence's only tie to Victim, so it is what lets the log line name the
         // object.
         m.tweens.sequence().linkTo(p).appendWait(0.05f).appendCall([] { boom(); });
       },
       "sequence call", true},
      {"system hook", [](Rig& m) { m.system.armed = true; }, "onTweens of", false},
      {"button handler",
       [](Rig& m) {
         SceneObject& o = m.app.createObject("Victim", nullptr, true);
         Button& b = o.addComponent<Button>();
         b.onClick.addListener([] { boom(); });
         b.onClick.addListener([&m] { ++m.counter; });
         // The listeners run inside press, outside a frame, so the exception has to be caught
         // around each listener: press returns normally and the second one counts.
         b.press();
         EXPECT_EQ(m.counter, 1) << "the next listener still runs";
       },
       "listener", true},
      {"slider value listener",
       [](Rig& m) {
         Slider& s = m.app.createObject("Victim", nullptr, true).addComponent<Slider>();
         s.onValueChanged.addListener([](float) { boom(); });
         s.onValueChanged.addListener([&m](float) { ++m.counter; });
         s.setValue(0.5f);
         EXPECT_EQ(m.counter, 1) << "the next listener still runs";
         // The value is kept although a listener threw.
         EXPECT_FLOAT_EQ(s.value(), 0.5f);
       },
       "value listener", true},
      {"toggle value listener",
       [](Rig& m) {
         Toggle& t = m.app.createObject("Victim", nullptr, true).addComponent<Toggle>();
         t.onValueChanged.addListener([](bool) { boom(); });
         t.onValueChanged.addListener([&m](bool) { ++m.counter; });
         t.setIsOn(!t.isOn());
         EXPECT_EQ(m.counter, 1) << "the next listener still runs";
       },
       "value listener", true},
      {"onDisable through setEnabled",
       [](Rig& m) {
         Probe& p = m.probe("Victim");
         p.disable = [](Probe&) { boom(); };
         p.setEnabled(false);
         // The component counts as disabled even though its hook threw halfway through the switch.
         EXPECT_FALSE(p.isActiveAndEnabled());
         p.disable = nullptr;
       },
       "onDisable", true},
      {"onEnable through setEnabled",
       [](Rig& m) {
         Probe& p = m.probe("Victim");
         p.setEnabled(false);
         p.enable = [](Probe&) { boom(); };
         p.setEnabled(true);
         EXPECT_TRUE(p.isActiveAndEnabled());
       },
       "onEnable", true},
      {"notification handler",
       [](Rig& m) {
         m.app.onFocus([](bool) { boom(); });
         m.app.notifyFocus(false);
       },
       "notification handler", false},
  };
  for (const Throw& row : rows) {
    SCOPED_TRACE(row.name);
    Rig m;
    row.arm(m);
    // Ten frames are about 0.167 s, past the 0.05 s delay of the timed rows, so each failure has
    // happened by now.
    m.frames(10);
    // Taken after the failure, so a growth of exactly 5 shows that no later frame leaves the
    // bystander out.
    const int before = m.heart->updates;
    m.frames(5);
    EXPECT_EQ(m.heart->updates, before + 5) << "later frames run";
    EXPECT_FALSE(m.app.inFrame());
    // ASSERT and not EXPECT, because the messages below call front() on the error list, which must
    // not be empty.
    ASSERT_EQ(m.errorsWith("boom"), 1u) << (m.log.errors().empty() ? "" : m.log.errors().front());
    EXPECT_EQ(m.errorsWith(row.call), 1u) << m.log.errors().front();
    if (row.namesObject) {
      EXPECT_EQ(m.errorsWith("on 'Victim'"), 1u) << m.log.errors().front();
    }
  }
}

struct Orphan {
  const char* name;
  // Starts something on the owner that counts into *fired when it runs.
  std::function<void(Rig&, Probe& owner, int* fired)> start;
};

TEST_F(Misuse, WhatAComponentStartedNeverRunsAfterItsOwnerIsDestroyed) {
  const Orphan rows[] = {
      {"routine",
       [](Rig&, Probe& o, int* fired) {
         // The counter is passed as a parameter, which is copied into the coroutine's own frame. A
         // capture would die with the lambda at the end of this statement.
         o.startRoutine([](int* f) -> Routine {
           for (;;) {
             co_await nextFrame();
             ++*f;
           }
         }(fired));
       }},
      {"delayed call", [](Rig&, Probe& o, int* fired) { o.invoke("Later", 0.2f, [fired] { ++*fired; }); }},
      {"repeating call", [](Rig&, Probe& o, int* fired) { o.invokeRepeating("Tick", 0.1f, 0.1f, [fired] { ++*fired; }); }},
      {"tween on another object",
       [](Rig& m, Probe& o, int* fired) {
         // The tween moves Heart, which stays alive, so the link to the owner is the only thing
         // that can end it early. onKill counts too, so a kill callback in a frame after the
         // owner's end would show.
         m.tweens.to(Ref<Transform>(&m.heart->transform()), getX, setX, 1.f, 0.5f).linkTo(o).onComplete([fired] { ++*fired; }).onKill([fired] {
           ++*fired;
         });
       }},
      {"sequence of waits and calls",
       [](Rig& m, Probe& o, int* fired) {
         m.tweens.sequence()
             .linkTo(o)
             .appendWait(0.2f)
             .appendCall([fired] { ++*fired; })
             .setLoops(-1)
             .onKill([fired] { ++*fired; });
       }},
  };
  for (const Orphan& row : rows) {
    SCOPED_TRACE(row.name);
    Rig m;
    int fired = 0;
    Probe& owner = m.probe("Owner");
    m.frames(1);
    row.start(m, owner, &fired);
    owner.object().destroy();
    m.frames(1);  // the owner lives to the end of this frame
    // The routine may still count in the owner's last frame, so the check is for no further change
    // and not for zero.
    const int before = fired;
    // One second, longer than the longest delay in the table (0.5 s), so whatever was still
    // scheduled would have fired.
    m.frames(60);
    EXPECT_EQ(fired, before);
    // Silence is not enough: the entries themselves must be gone, or they would pile up over a
    // long run.
    EXPECT_EQ(m.tweens.tweenCount() + m.tweens.sequenceCount(), 0u);
    EXPECT_EQ(m.app.scheduler().routineCount() + m.app.scheduler().delayedCallCount(), 0u);
    EXPECT_TRUE(m.log.errors().empty()) << m.log.errors().front();
  }
}

TEST_F(Misuse, ALinkedSequenceEndsWithItsSceneOnALoad) {
  int fired = 0;
  app.scenes().registerScene("Next", [](Scene&) {});
  Probe& owner = probe("Owner");
  tweens.sequence().linkTo(owner).appendWait(0.5f).appendCall([&] { ++fired; });
  app.scenes().loadScene("Next");
  // The call was due at 0.5 s and these frames cover a full second, so a count of zero means that
  // the sequence ended with its scene.
  frames(60);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(tweens.sequenceCount(), 0u);
}

// Components of one scene that hold each other and read each other in onDestroy, as the games'
// components do when they unsubscribe from one another.
struct Peer : Component {
  Peer* other = nullptr;
  std::string name = "peer";
  std::vector<std::string>* heard = nullptr;
  // Reads the other component's memory without a null check. Both pointers must be set before a
  // callback can fire, and no peer may be freed until the last onDestroy has run.
  void onDisable() override { heard->push_back(other->name); }
  void onDestroy() override { heard->push_back(other->name); }
};

TEST_F(Misuse, ComponentsReadEachOtherUntilTheLastOnDestroyWhateverTheOrder) {
  std::vector<std::string> heard;
  auto pair = [&](SceneObject& a, SceneObject& b) {
    Peer& x = a.addComponent<Peer>();
    Peer& y = b.addComponent<Peer>();
    x.other = &y;
    y.other = &x;
    x.name = a.name();
    y.name = b.name();
    x.heard = y.heard = &heard;
  };
  // Across roots, and between a child and a later root, in both orders.
  pair(app.createObject("A"), app.createObject("B"));
  SceneObject& c = app.createObject("C");
  // D sits below C, a root created before E, so the pair joins a child to a later root.
  pair(app.createObject("D", &c), app.createObject("E"));
  frames(1);

  // At the end of a frame: two trees destroyed in the same frame.
  app.destroy(*app.find("A"));
  app.destroy(*app.find("B"));
  frames(1);
  // Entries name the peer and not the speaker: A's component writes B, then B's writes A. Freeing
  // A's tree before B's callbacks would break the last read.
  EXPECT_EQ(heard, (std::vector<std::string>{"B", "A", "B", "A"})) << "every onDisable, then every onDestroy";

  // At unload: every tree of the scene.
  heard.clear();
  app.scenes().registerScene("Empty", [](Scene&) {});
  app.scenes().loadNow("Empty");
  EXPECT_EQ(heard, (std::vector<std::string>{"E", "D", "E", "D"}));
  frames(1);
}

TEST_F(Misuse, UnloadingManyObjectsTakesOnePassPerList) {
  // 20k roots unloaded at once; quadratic unloading would take seconds here.
  std::vector<std::string> heard;
  Peer* last = nullptr;
  for (int i = 0; i < 20000; ++i) {
    Peer& p = app.createObject("R" + std::to_string(i)).addComponent<Peer>();
    p.heard = &heard;
    // The first peer points at itself until a second exists. After that each one points to its
    // successor and the last to its predecessor, so the callbacks read across roots in both
    // directions.
    p.other = last ? last : &p;
    if (last) last->other = &p;
    last = &p;
  }
  frames(1);
  app.scenes().registerScene("Empty", [](Scene&) {});
  app.scenes().loadNow("Empty");
  // Two entries for each of the 20000 peers, one from onDisable and one from onDestroy.
  EXPECT_EQ(heard.size(), 40000u);
  EXPECT_EQ(app.activeScene().rootCount(), 0u);
}

TEST_F(Misuse, RepeatingCallsKeepTheirScheduleWhateverTheFrameRate) {
  Probe& p = probe("Ticker");
  int fires = 0;
  p.invokeRepeating("Tick", 0.1f, 0.1f, [&] { ++fires; });
  frames(10, 0.3);
  // A frame longer than the period makes up for the calls it covers: 0.3 / 0.1 = 3 calls in each
  // of 10 frames.
  EXPECT_EQ(fires, 30) << "3 s of 0.3 s frames";
  frames(10, 0.05);
  EXPECT_EQ(fires, 35) << "then 0.5 s of short frames: no burst";
  // A stall (a frame is at most 1/3 s) fires at most the cap, then the schedule goes on
  // from now.
  p.cancelInvoke("Tick");
  int fast = 0;
  p.invokeRepeating("Fast", 0.f, 0.005f, [&] { ++fast; });
  // The step is cut to 1/3 s, which at a period of 0.005 s would still owe more than 60 calls.
  frames(1, 1.0);
  EXPECT_EQ(fast, Scheduler::kMaxFiresPerFrame);
  frames(1, 0.005);
  // One period later there is one more call, so those above the cap were dropped and not carried
  // over.
  EXPECT_EQ(fast, Scheduler::kMaxFiresPerFrame + 1);

  // A period of zero or less would never let the schedule move forward. It is refused with a log
  // line and no exception, and nothing gets scheduled.
  for (float bad : {0.f, -1.f}) {
    log.clear();
    p.invokeRepeating("Bad", 0.f, bad, [&] { ++fires; });
    EXPECT_FALSE(p.isInvoking("Bad"));
    EXPECT_EQ(errorsWith("repeating call 'Bad' of"), 1u);
  }
}

TEST_F(Misuse, EveryLookupFindsAnObjectMarkedForDestructionUntilTheFrameEnds) {
  SceneObject& root = app.createObject("Root");
  SceneObject& leaf = app.createObject("Leaf", &root);
  leaf.setTag("Marked");
  frames(1);
  std::vector<bool> seen;
  // The lookups must run in the same callback as the destroy. Once the step returns, the tree is
  // gone and the same lookups find nothing.
  heart->update = [&](Probe& h) {
    h.update = nullptr;
    root.destroy();
    seen = {app.find("Leaf") != nullptr, app.find("Root/Leaf") != nullptr, app.findWithTag("Marked") != nullptr,
            app.findAllWithTag("Marked").size() == 1};
  };
  frames(1);
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(app.find("Leaf"), nullptr);
  EXPECT_EQ(app.find("Root/Leaf"), nullptr);
  EXPECT_EQ(app.findWithTag("Marked"), nullptr);
}

// A type of its own gives this test a separate instance of the binding template, apart from
// bindings made under other types.
struct Tag {};

TEST(AppBindingTest, EndsWithItsApplicationAndNeverTakesALaterOne) {
  auto first = std::make_unique<Application>();
  AppBinding<Tag>::bind(*first);
  EXPECT_EQ(AppBinding<Tag>::get(), first.get());
  first.reset();
  EXPECT_EQ(AppBinding<Tag>::get(), nullptr);
  EXPECT_THROW(AppBinding<Tag>::require("test"), std::logic_error);
  // A new application does not inherit the ended binding; it has to be bound explicitly.
  Application second;
  EXPECT_FALSE(AppBinding<Tag>::isBound(second));
  AppBinding<Tag>::bind(second);
  EXPECT_TRUE(AppBinding<Tag>::isBound(second));
  AppBinding<Tag>::unbind();
}

}  // namespace
