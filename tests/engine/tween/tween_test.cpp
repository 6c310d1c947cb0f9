/*
 * Checks single tweens by stepping a Tweens service by hand, then reading the widget's fields and
 * the counters raised by callbacks. Time passes only through step or update, so expected values
 * are plain arithmetic: elapsed time over duration, shaped by the ease. The later tests cover what
 * ends or holds a tween, such as kills, pauses, a destroyed target and a destroyed service, and
 * what its handle still answers afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "fixture.h"

using namespace tween_test;

TEST(Tween, WithoutAnEaseRunsLinearAndNeverDropsItsFirstFrame) {
  Tweens tweens;
  Widget w;
  w.value = 2;
  int completed = 0, frame = 0, completedIn = -1;
  valueTween(tweens, w, 12.f, 1.f).onComplete([&] {
    ++completed;
    completedIn = frame;
  });
  // The range of 10 over 1 s adds 1 per update, so the first one must already show 3. The loop
  // leaves frame at 10, and the callback in the step after it copies that into completedIn.
  for (frame = 1; frame <= 9; ++frame) {
    step(tweens, 0.1f);
    EXPECT_NEAR(w.value, 2.f + frame, 1e-4f) << frame;
  }
  EXPECT_EQ(completed, 0);
  step(tweens, 0.1f);  // the tenth update that ran it
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(completedIn, 10);
  EXPECT_EQ(w.value, 12.f);  // exactly the end value
}

TEST(Tween, CompletesInTheUpdateThatReachesTheDuration) {
  struct Case {
    float duration, dt;
    int frames;  // updates until the completion callback fires
  };
  // 0.075 s at 1/60 s: four updates reach 0.067, the fifth 0.083, so it takes 5. 0.5 s at 0.2 s
  // has 0.4 after two and ends in the third. A zero duration and a dt longer than the duration
  // both end in the first update.
  const Case cases[] = {{1.f, 1.f / 60.f, 60}, {0.075f, 1.f / 60.f, 5}, {0.5f, 0.2f, 3}, {0.f, 0.1f, 1}, {1.f, 5.f, 1}};
  for (const Case& c : cases) {
    Tweens tweens;
    Widget w;
    int fired = 0, frames = 0;
    valueTween(tweens, w, 1.f, c.duration).onComplete([&] { ++fired; });
    // The cap turns a tween that never completes into a wrong count instead of an endless loop.
    while (fired == 0 && frames < 1000) {
      step(tweens, c.dt);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << c.duration << " / " << c.dt;
    EXPECT_EQ(w.value, 1.f);
  }
}

TEST(Tween, InterpolatesEachValueKindItsOwnWay) {
  Tweens tweens;
  Widget w;
  w.euler = {350, 90, 0};
  w.rotation = quatFromEuler({0, 0, 350});
  w.color = {1, 0.5f, 0.25f, 1};
  const Ref<Widget> ref(w);
  tweens.toEuler(ref, [](Widget& x) { return x.euler; }, [](Widget& x, Vec3 v) { x.euler = v; }, Vec3(10, 270, 0), 1.f);
  tweens.to(ref, [](Widget& x) { return x.rotation; }, [](Widget& x, Quat q) { x.rotation = q; },
            quatFromEuler({0, 0, 30}), 1.f);
  // Only alpha may move, so red and green are compared below for exact equality.
  tweens.toAlpha(ref, getColor, setColor, 0.f, 1.f);
  // InQuad squares the progress: halfway gives 0.25, so x is 1 + 2 * 0.25 = 1.5 and z is 1 + 6 *
  // 0.25 = 2.5.
  tweens.to(ref, getScale, setScale, Vec3(3, 5, 7), 1.f).setEase(Ease::InQuad);
  step(tweens, 0.5f);
  EXPECT_NEAR(wrapDegrees(w.euler.x), 0.f, 1e-3f);   // 350 -> 10 through 0, not through 180
  EXPECT_NEAR(std::abs(deltaAngle(w.euler.y, 180.f)), 0.f, 1e-3f);  // 90 -> 270: half of 180
  // q and -q are the same rotation, so the absolute dot product is what has to be 1.
  EXPECT_NEAR(std::abs(glm::dot(w.rotation, quatFromEuler({0, 0, 10}))), 1.f, 1e-5f);  // -10 -> 30 the short way
  EXPECT_EQ(w.color.r, 1.f);
  EXPECT_EQ(w.color.g, 0.5f);
  EXPECT_NEAR(w.color.a, 0.5f, 1e-6f);
  EXPECT_NEAR(w.scale.x, 1.f + 2.f * 0.25f, 1e-5f);
  EXPECT_NEAR(w.scale.z, 1.f + 6.f * 0.25f, 1e-5f);
  step(tweens, 0.5f);
  EXPECT_EQ(w.scale, Vec3(3, 5, 7));
  EXPECT_EQ(w.color.a, 0.f);
  EXPECT_NEAR(std::abs(glm::dot(w.rotation, quatFromEuler({0, 0, 30}))), 1.f, 1e-6f);
}

TEST(Tween, LoopsRestartYoyoAndIncrement) {
  // A 1 s tween from 0 to 1 with 3 runs, sampled every 0.5 s.
  struct Case {
    LoopType type;
    float at[6];
  };
  // The last sample, at 3 s, differs from the earlier run ends: no run follows, so even Restart
  // stays on its end value 1 instead of going back to 0.
  const Case cases[] = {
      {LoopType::Restart, {0.5f, 0.f, 0.5f, 0.f, 0.5f, 1.f}},  // at 1.0 the second run begins at 0
      {LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.5f, 1.f}},
      {LoopType::Incremental, {0.5f, 1.f, 1.5f, 2.f, 2.5f, 3.f}},
  };
  for (const Case& c : cases) {
    Tweens tweens;
    Widget w;
    int completed = 0;
    valueTween(tweens, w, 1.f, 1.f).setLoops(3, c.type).onComplete([&] { ++completed; });
    for (int i = 0; i < 6; ++i) {
      step(tweens, 0.5f);
      EXPECT_NEAR(w.value, c.at[i], 1e-5f) << static_cast<int>(c.type) << " step " << i;
    }
    EXPECT_EQ(completed, 1);
  }
}

TEST(Tween, ScorePopGrowsToOnePointFourAndBackInFifteenHundredths) {
  Tweens tweens;
  Widget label;
  int ended = 0;
  scaleTween(tweens, label, 1.4f, 0.075f).setLoops(2, LoopType::Yoyo).onKill([&] { ++ended; });
  step(tweens, 0.025f, 3);
  EXPECT_NEAR(label.scale.x, 1.4f, 1e-4f);
  // The fourth step is one third of the way back: 1.4 - 0.4 / 3 is about 1.267.
  step(tweens, 0.025f);
  EXPECT_NEAR(label.scale.x, 1.4f - 0.4f / 3.f, 1e-4f);
  step(tweens, 0.025f, 2);
  EXPECT_EQ(label.scale, Vec3(1.f));  // back exactly where it started, at 0.15 s
  // onKill also runs when a tween finishes by itself, not just after a call to kill.
  EXPECT_EQ(ended, 1);
}

TEST(Tween, KillWithAndWithoutCompletion) {
  struct Case {
    bool complete;
    int loops;
    float value;  // after the kill
    int completions;
  };
  const Case cases[] = {{false, 1, 4.f, 0}, {true, 1, 10.f, 1}, {true, 2, 0.f, 1}};  // yoyo pair ends at its start
  for (const Case& c : cases) {
    Tweens tweens;
    Widget w;
    int completions = 0, kills = 0;
    Tween t = valueTween(tweens, w, 10.f, 1.f).setLoops(c.loops, LoopType::Yoyo);
    t.onComplete([&] { ++completions; }).onKill([&] { ++kills; });
    step(tweens, 0.4f);
    t.kill(c.complete);
    EXPECT_EQ(w.value, c.value);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.isAlive());
    t.kill(true);  // stale: nothing happens
    t.setEase(Ease::OutBack).pause();
    step(tweens, 0.4f);
    EXPECT_EQ(w.value, c.value);
    // The sum is still that of the first kill, so neither the calls on the stale handle nor the
    // later update ran a callback again.
    EXPECT_EQ(completions + kills, c.completions + 1);
  }
}

TEST(Tween, KillWithCompletionBeforeTheFirstUpdateReadsTheStart) {
  Tweens tweens;
  Widget w;
  w.value = 3;
  // Two yoyo runs finish on the start value, so the result tells which start was read: 5 from the
  // kill, where 3 would mean it was taken at creation.
  Tween t = valueTween(tweens, w, 9.f, 1.f).setLoops(2, LoopType::Yoyo);
  w.value = 5;  // the start is read when the tween starts, here at the kill
  t.kill(true);
  EXPECT_EQ(w.value, 5.f);
}

TEST(Tween, PauseAllStopsEverythingAndPlayAllResumesEvenWhatTheGamePaused) {
  Tweens tweens;
  Widget a, b;
  Tween ta = valueTween(tweens, a, 1.f, 1.f);
  Tween tb = valueTween(tweens, b, 1.f, 1.f);
  Sequence s = tweens.sequence();
  Widget c;
  // The third tween belongs to the sequence, so c shows whether pausing and playing reach tweens
  // through their sequence.
  s.append(valueTween(tweens, c, 1.f, 1.f));
  step(tweens, 0.1f);
  tb.pause();  // the game's own pause
  tweens.pauseAll();
  step(tweens, 0.1f, 3);
  EXPECT_NEAR(a.value, 0.1f, 1e-6f);
  EXPECT_NEAR(b.value, 0.1f, 1e-6f);
  EXPECT_NEAR(c.value, 0.1f, 1e-6f);
  EXPECT_TRUE(ta.isPaused() && tb.isPaused() && s.isPaused());
  // The 0.3 s spent paused must not be caught up: the next step takes each value from 0.1 to 0.2,
  // not to 0.5.
  tweens.playAll();
  step(tweens, 0.1f);
  EXPECT_NEAR(a.value, 0.2f, 1e-6f);
  EXPECT_NEAR(b.value, 0.2f, 1e-6f);
  EXPECT_NEAR(c.value, 0.2f, 1e-6f);
}

TEST(Tween, UnscaledTweensIgnoreTheTimeScale) {
  Tweens tweens;
  Widget a, b;
  valueTween(tweens, a, 1.f, 1.f);
  valueTween(tweens, b, 1.f, 1.f).setUnscaledTime();
  tweens.update(0.f, 0.25f);  // time scale 0
  EXPECT_EQ(a.value, 0.f);
  EXPECT_NEAR(b.value, 0.25f, 1e-6f);
  Tweens unscaledByDefault(Settings{.defaultUnscaled = true});
  // The first service still has a tween on the same widget, but it is not updated again, so only
  // this one writes the value.
  valueTween(unscaledByDefault, a, 1.f, 1.f);
  unscaledByDefault.update(0.f, 0.5f);
  EXPECT_NEAR(a.value, 0.5f, 1e-6f);
}

TEST(Tween, DefaultEaseComesFromTheSettings) {
  Tweens tweens(Settings{.defaultEase = Ease::InQuad});
  Widget w;
  valueTween(tweens, w, 1.f, 1.f);
  step(tweens, 0.5f);
  EXPECT_NEAR(w.value, 0.25f, 1e-6f);
}

TEST(Tween, TargetDestroyedMidwayEndsQuietly) {
  Tweens tweens;
  auto w = std::make_unique<Widget>();
  int completions = 0, kills = 0;
  Tween t = valueTween(tweens, *w, 1.f, 1.f).onComplete([&] { ++completions; }).onKill([&] { ++kills; });
  Tween paused = valueTween(tweens, *w, 1.f, 1.f).onKill([&] { ++kills; });
  // A paused tween gets no time, yet the update after its target is gone has to end it too; that
  // is the second of the two kills.
  paused.pause();
  step(tweens, 0.5f);
  w.reset();
  step(tweens, 0.5f);
  EXPECT_FALSE(t.isAlive());
  EXPECT_FALSE(paused.isAlive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(tweens.tweenCount(), 0u);
  t.kill(true);  // the handle is stale, not dangling
}

TEST(Tween, HandlesOutliveTheServiceAndIdsMatchExactly) {
  auto tweens = std::make_unique<Tweens>();
  Widget w;
  Tween a = valueTween(*tweens, w, 1.f, 1.f).setId("pulse");
  Tween b = valueTween(*tweens, w, 1.f, 1.f).setId("Pulse");
  Sequence s = tweens->sequence().setId("pulse");
  s.appendWait(1.f);
  int completions = 0;
  s.onComplete([&] { ++completions; });
  // The result counts tweens and sequences together: a and s match, b differs in case. The one
  // completion is that of the sequence.
  EXPECT_EQ(tweens->killById("pulse", true), 2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(a.isAlive());
  EXPECT_TRUE(b.isAlive());
  EXPECT_EQ(b.id(), "Pulse");
  EXPECT_EQ(tweens->killById(""), 0);
  // The handles are used after their service is destroyed: b must report itself dead, and further
  // calls on it must do nothing.
  tweens.reset();
  EXPECT_FALSE(b.isAlive());
  b.kill();
  b.setLoops(3).play();
}
