/*
 * Steps an Application by hand at a fixed 1/60 of a second and checks in which frame delayed calls
 * and coroutine routines run, and what stops them. The tests register work through a component,
 * advance a number of frames, then compare counters or logged frame numbers with expected values.
 * Work belongs to the component it was started on, so disabling, deactivating or destroying that
 * owner is tried at different moments. The last test sets scaled against unscaled time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/application.h"

using namespace engine;

namespace {

struct Plain : Component {};

struct Scheduling : ::testing::Test {
  Application app;
  static constexpr double dt = 1.0 / 60.0;
  Scheduling() { app.log().setConsole(false); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app.step(dt);
  }
  Plain& make(const char* name = "O") { return app.createObject(name).addComponent<Plain>(); }
};

TEST_F(Scheduling, RepeatingCallFiresAtFirstDelayThenEveryInterval) {
  auto& c = make();
  std::vector<float> at;
  c.invokeRepeating("Tick", 2.f, 5.f, [&] { at.push_back(app.time().time()); });
  // 780 steps make 13 seconds: enough for the calls at 2, 7 and 12, too short for the one at 17.
  frames(60 * 13);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[0], 2.f, 1e-4);
  EXPECT_NEAR(at[1], 7.f, 1e-4);
  EXPECT_NEAR(at[2], 12.f, 1e-4);
}

TEST_F(Scheduling, DelayedCallsRunWhileDisabledAndDieWithTheirObject) {
  auto& a = make("A");
  int fired = 0;
  a.invoke("Go", 0.1f, [&] { ++fired; });
  a.setEnabled(false);
  a.object().setActive(false);
  frames(10);
  EXPECT_EQ(fired, 1) << "switched off or deactivated, the call still runs";

  auto& b = make("B");
  b.invoke("Go", 0.1f, [&] { ++fired; });
  EXPECT_TRUE(b.isInvoking("Go"));
  b.object().destroy();
  frames(10);
  EXPECT_EQ(fired, 1);

  auto& c = make("C");
  c.invoke("Go", 0.1f, [&] { ++fired; });
  // Adds 10 rather than 1 so the total tells which call ran: 1 from before plus 10 is 11, while a
  // surviving "Go" would make it 12.
  c.invoke("Other", 0.1f, [&] { fired += 10; });
  c.cancelInvoke("Go");
  EXPECT_FALSE(c.isInvoking("Go"));
  frames(10);
  EXPECT_EQ(fired, 11);
}

TEST_F(Scheduling, CallsAddedOrCancelledInsideACall) {
  auto& c = make();
  std::vector<std::string> order;
  c.invoke("First", 0.f, [&] {
    order.push_back("first");
    // Even with no delay, a call added from inside a call waits for the next frame, so a call that
    // re-adds itself cannot loop within one frame.
    c.invoke("Later", 0.f, [&] { order.push_back("later"); });
    c.cancelInvoke("Second");
  });
  c.invoke("Second", 0.f, [&] { order.push_back("second"); });
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "later"}));
}

// Logs the frame number at the start, after the wait and one frame later, so the log's size tells
// how far the routine got. The coroutine keeps references to log and app across its suspensions;
// both must outlive it.
Routine countFrames(std::vector<uint64_t>& log, Application& app, float wait) {
  log.push_back(app.time().frameCount());
  co_await waitSeconds(wait);
  log.push_back(app.time().frameCount());
  co_await nextFrame();
  log.push_back(app.time().frameCount());
}

TEST_F(Scheduling, RoutineFirstStepRunsAtOnceAndAZeroWaitResumesNextFrame) {
  auto& c = make();
  frames(3);
  std::vector<uint64_t> log;
  RoutineHandle h = c.startRoutine(countFrames(log, app, 0.f));
  // Checked before any further step: the part up to the first co_await ran inside startRoutine.
  EXPECT_EQ(log, (std::vector<uint64_t>{3}));
  EXPECT_TRUE(app.scheduler().isRunning(h));
  frames(1);
  EXPECT_EQ(log, (std::vector<uint64_t>{3, 4}));
  frames(1);
  EXPECT_EQ(log, (std::vector<uint64_t>{3, 4, 5}));
  EXPECT_FALSE(app.scheduler().isRunning(h));
}

TEST_F(Scheduling, RoutineWaitsScaledSecondsAndStopsOnDeactivationOrHandle) {
  auto& c = make();
  std::vector<uint64_t> log;
  c.startRoutine(countFrames(log, app, 1.f));
  // 59 steps fall just short of one second; the 60th reaches it.
  frames(59);
  EXPECT_EQ(log.size(), 1u);
  frames(1);
  EXPECT_EQ(log.size(), 2u) << "resumes in the frame where one second has passed";

  std::vector<uint64_t> log2;
  c.startRoutine(countFrames(log2, app, 0.5f));
  c.object().setActive(false);
  c.object().setActive(true);
  frames(120);
  EXPECT_EQ(log2.size(), 1u) << "deactivation stops the routine for good";

  std::vector<uint64_t> log3;
  RoutineHandle h = c.startRoutine(countFrames(log3, app, 0.5f));
  c.stopRoutine(h);
  c.stopRoutine(h);  // twice is harmless
  frames(120);
  EXPECT_EQ(log3.size(), 1u);
  // Covers all three routines, the first of which was still waiting for its last step when the
  // object was deactivated.
  EXPECT_EQ(app.scheduler().routineCount(), 0u);
}

Routine selfDestructing(Component& self, int& steps) {
  ++steps;
  co_await nextFrame();
  ++steps;
  self.object().setActive(false);  // stops this very routine while it runs
  co_await nextFrame();
  ++steps;
}

TEST_F(Scheduling, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
  auto& c = make();
  int steps = 0;
  c.startRoutine(selfDestructing(c, steps));
  frames(5);
  // One step at the start and one in the first frame; a third would mean the routine resumed after
  // it was stopped.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(app.scheduler().routineCount(), 0u);
}

TEST_F(Scheduling, RoutineOfADestroyedComponentNeverResumes) {
  auto& c = make();
  std::vector<uint64_t> log;
  c.startRoutine(countFrames(log, app, 0.f));
  c.object().destroy();
  frames(3);
  // The object lives to the end of the frame, so the routine's step of that frame still runs.
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(app.scheduler().routineCount(), 0u);
}

// A call that falls due in the frame its owner was destroyed in never runs: the owner still
// stands until the frame ends, but a dead enemy must not fire its scheduled shot.
TEST_F(Scheduling, DelayedCallOfAnOwnerDestroyedEarlierInTheFrameNeverRuns) {
  struct Killer : Component {
    std::function<void()> act;
    void onUpdate() override {
      // Empties act before calling it, so each assigned action runs in one update only.
      if (act) std::exchange(act, nullptr)();
    }
  };
  auto& killer = app.createObject("Killer").addComponent<Killer>();
  auto& enemy = make("Enemy");
  auto& other = make("Other");
  int shots = 0, others = 0;
  frames(1);
  enemy.invoke("Shoot", 0.f, [&] { ++shots; });
  other.invoke("Shoot", 0.f, [&] { ++others; });
  killer.act = [&] { enemy.object().destroy(); };
  frames(2);
  EXPECT_EQ(shots, 0);
  EXPECT_EQ(others, 1) << "the other object's call is due in the same frame and runs";

  // The same for a component destroyed alone, its object staying.
  auto& gun = make("Gun");
  auto& spare = gun.object().addComponent<Plain>();
  frames(1);
  gun.invoke("Shoot", 0.f, [&] { ++shots; });
  spare.invoke("Shoot", 0.f, [&] { ++others; });
  // Removes the gun component alone; spare sits on the same object and its call must still run.
  killer.act = [&] { app.destroy(gun); };
  frames(2);
  EXPECT_EQ(shots, 0);
  EXPECT_EQ(others, 2);
}

TEST_F(Scheduling, TimeScaleSlowsScaledTimeOnly) {
  app.time().setTimeScale(0.5f);
  frames(60);
  EXPECT_NEAR(app.time().time(), 0.5f, 1e-4);
  EXPECT_NEAR(app.time().unscaledTime(), 1.f, 1e-4);
  EXPECT_EQ(app.time().frameCount(), 60u);
  // A negative scale is ignored without an exception, and the earlier 0.5 stays.
  app.time().setTimeScale(-1.f);
  EXPECT_EQ(app.time().timeScale(), 0.5f);
}

}  // namespace
