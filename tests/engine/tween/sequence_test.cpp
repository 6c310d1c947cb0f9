/*
 * Drives sequences with hand-picked time steps and checks the values they write, the callbacks
 * they run and what stays registered afterwards. A sequence is built from tweens, waits and calls,
 * then advanced only through step() on the Tweens that owns it. The tests follow it from building
 * through looping to its end, whether it completes, is killed, or loses its target or its linked
 * owner. Expected values come from the time elapsed within the current step, so changing a
 * duration or a step size means working them out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fixture.h"

using namespace tween_test;

TEST(Sequence, CallFiresAfterExactlyTheSummedDurations) {
  // move 0.5 s, wait 1 s, call: the call comes in the update in which 1.5 s have passed,
  // whatever the frame time (time left at the end of a step carries into the next one).
  for (float dt : {0.1f, 1.f / 60.f, 0.25f, 0.7f, 2.f}) {
    // Everything is made anew for each frame time, so no leftover time from one round reaches the
    // next.
    Tweens tweens;
    Widget w;
    int frames = 0, calledAt = -1;
    tweens.sequence().append(valueTween(tweens, w, 1.f, 0.5f)).appendWait(1.f).appendCall([&] { calledAt = frames; });
    // The limit of 1000 frames turns a call that never comes into a failed check instead of an
    // endless loop.
    while (calledAt < 0 && frames < 1000) {
      ++frames;
      step(tweens, dt);
    }
    // For 0.7 s frames, 1.5 / 0.7 is 2.14, so the call comes in frame 3; a single 2 s frame passes
    // all steps at once. The small subtraction keeps a quotient that rounds to just over 15 from
    // becoming 16.
    EXPECT_EQ(calledAt, static_cast<int>(std::ceil(1.5f / dt - 1e-3f))) << dt;
    EXPECT_EQ(w.value, 1.f);
    EXPECT_EQ(tweens.sequenceCount(), 0u);
  }
}

TEST(Sequence, StepsReadTheirStartWhenTheyBeginAndCarryLeftoverTime) {
  Tweens tweens;
  Widget w;
  tweens.sequence().append(valueTween(tweens, w, 1.f, 0.5f)).append(valueTween(tweens, w, 2.f, 0.5f));
  step(tweens, 0.3f);
  EXPECT_NEAR(w.value, 0.6f, 1e-5f);
  w.value = 0.8f;  // moved by someone else while the first step runs: the first step owns it
  step(tweens, 0.3f);  // first step ends at 0.5, the second starts from 1 and gets 0.1
  // The leftover 0.1 s is a fifth of the second step, so 1 + 0.2 = 1.2. Starting from the 0.8
  // written above would give 1.04, and losing the leftover would give 1.
  EXPECT_NEAR(w.value, 1.2f, 1e-5f);

  Widget v;
  Sequence s = tweens.sequence();
  s.appendWait(0.5f).append(tweens.to(Ref<Widget>(v), getOther, setOther, 10.f, 1.f));
  step(tweens, 0.25f);
  v.other = 5.f;  // before its step begins: the step starts from here
  step(tweens, 0.75f);
  // Of the 1 s stepped so far the wait takes 0.5, which leaves the tween half its duration:
  // halfway from 5 to 10.
  EXPECT_NEAR(v.other, 7.5f, 1e-5f);
}

TEST(Sequence, GameOverLogoRestsThenPulsesEveryOnePointFourSeconds) {
  Tweens tweens;
  Widget logo;
  Sequence pulse = tweens.sequence();
  pulse.appendWait(1.f).append(scaleTween(tweens, logo, 1.5f, 0.2f)).append(scaleTween(tweens, logo, 1.f, 0.2f));
  pulse.setLoops(kLoopForever);
  struct Sample {
    float time, scale;
  };
  // One loop lasts 1.4 s, so each expected scale follows from the time within the loop: 3.9 is two
  // loops (2.8) plus 1.1, halfway up the growth, hence 1.25. The late samples would show an error
  // that adds up from loop to loop.
  const Sample samples[] = {{1.0f, 1.f},  {1.1f, 1.25f}, {1.2f, 1.5f}, {1.3f, 1.25f}, {1.4f, 1.f},
                            {2.4f, 1.f},  {2.5f, 1.25f}, {2.6f, 1.5f}, {2.8f, 1.f},  {3.9f, 1.25f},
                            {14.8f, 1.f}, {15.2f, 1.5f}};  // the tenth pulse
  int frames = 0;
  for (const Sample& s : samples) {
    // The frame count runs on from sample to sample, so the times must ascend. The 1e-4 margin
    // prevents one step too many when the product rounds to just below the sample time.
    for (; static_cast<float>(frames) * 0.05f < s.time - 1e-4f; ++frames) step(tweens, 0.05f);
    EXPECT_NEAR(logo.scale.x, s.scale, 2e-3f) << "at " << s.time;
  }
  EXPECT_TRUE(pulse.isAlive());
}

TEST(Sequence, FingerSweepsBackAndForthForEver) {
  Tweens tweens;
  Widget finger;
  finger.value = -188;
  Sequence s = tweens.sequence().append(valueTween(tweens, finger, 188.f, 1.2f).setEase(Ease::InOutCubic));
  s.setLoops(kLoopForever, LoopType::Yoyo);
  // InOutCubic is 0.5 at half time, so the finger crosses 0 midway in both directions, and each
  // turn starts from the end just reached.
  const float expected[] = {0.f, 188.f, 0.f, -188.f, 0.f, 188.f};  // every 0.6 s
  for (float e : expected) {
    step(tweens, 0.2f, 3);
    EXPECT_NEAR(finger.value, e, 2e-3f);
  }
}

TEST(Sequence, YoyoRunsTheStepsBackwardsAndCallsOnlyOnTheWayThere) {
  Tweens tweens;
  Widget w;
  int calls = 0;
  Sequence s = tweens.sequence();
  s.append(valueTween(tweens, w, 1.f, 1.f)).appendCall([&] { ++calls; }).append(valueTween(tweens, w, 3.f, 1.f));
  // Each direction counts as one loop, so two loops are 2 s there and 2 s back. The call is passed
  // at 1 s and again at 3 s, but only the first passing runs it.
  s.setLoops(2, LoopType::Yoyo);
  const float expected[] = {0.5f, 1.f, 2.f, 3.f, 2.f, 1.f, 0.5f, 0.f};
  for (float e : expected) {
    step(tweens, 0.5f);
    EXPECT_NEAR(w.value, e, 1e-5f);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s.isAlive());
}

TEST(Sequence, KillWithAndWithoutCompletionOfAPopup) {
  // grow to 1.5, wait, shrink to 0, then return to the pool
  for (bool complete : {false, true}) {
    Tweens tweens;
    Widget popup;
    popup.scale = Vec3(0.f);
    int finished = 0, completed = 0, killed = 0, tweenKills = 0;
    Sequence s = tweens.sequence();
    s.append(scaleTween(tweens, popup, 1.5f, 0.2f).setEase(Ease::OutBack).onKill([&] { ++tweenKills; }))
        .appendWait(0.1f)
        .append(scaleTween(tweens, popup, 0.f, 0.2f).setEase(Ease::InBack).onKill([&] { ++tweenKills; }))
        .appendCall([&] { ++finished; })
        .onComplete([&] { ++completed; })
        .onKill([&] { ++killed; });
    // Stops halfway through the growth, so the wait, the shrinking and the final call are all
    // still ahead when the kill comes.
    step(tweens, 0.1f);
    const float mid = popup.scale.x;
    s.kill(complete);
    // Completing takes the scale to the end of the last step, 0, and not to the 1.5 of the step
    // that was running.
    EXPECT_EQ(popup.scale.x, complete ? 0.f : mid);
    EXPECT_EQ(finished, complete ? 1 : 0);
    EXPECT_EQ(completed, complete ? 1 : 0);
    EXPECT_EQ(killed, 1);
    // Two, although the shrinking tween had not begun: tweens still waiting in a sequence report
    // their kill as well.
    EXPECT_EQ(tweenKills, 2);  // its tweens go with it
    EXPECT_EQ(tweens.tweenCount(), 0u);
    // Enough time for the remaining steps, to show that a kill leaves nothing behind that could
    // still run the call.
    step(tweens, 1.f);
    EXPECT_EQ(finished, complete ? 1 : 0);
  }
}

TEST(Sequence, AppendedSequencesAreInlined) {
  // How a component builds a chain from tweens, delays and end actions.
  Tweens tweens;
  Widget w;
  int done = 0, delayKilled = 0;
  Sequence delay = tweens.sequence().appendWait(0.5f).onKill([&] { ++delayKilled; });
  Sequence finish = tweens.sequence().appendCall([&] { ++done; });
  Sequence chain = tweens.sequence().append(valueTween(tweens, w, 1.f, 0.5f)).append(delay).append(finish);
  // Appending moves the steps over and ends the appended sequence at once, so its onKill runs
  // during building, long before its wait has passed.
  EXPECT_FALSE(delay.isAlive());
  EXPECT_EQ(delayKilled, 1);
  EXPECT_EQ(tweens.sequenceCount(), 1u);
  EXPECT_FLOAT_EQ(chain.duration(), 1.f);
  step(tweens, 0.5f);
  EXPECT_EQ(done, 0);
  step(tweens, 0.5f);
  EXPECT_EQ(done, 1);
}

TEST(Sequence, TargetDestroyedInAStepEndsTheSequenceQuietly) {
  Tweens tweens;
  auto w = std::make_unique<Widget>();
  int calls = 0, completed = 0, killed = 0;
  Sequence s = tweens.sequence();
  s.append(valueTween(tweens, *w, 1.f, 1.f)).appendCall([&] { ++calls; });
  s.onComplete([&] { ++completed; }).onKill([&] { ++killed; });
  step(tweens, 0.5f);
  w.reset();
  // This step would cover the remaining half second and reach the call if the target were still
  // there.
  step(tweens, 1.f);
  EXPECT_FALSE(s.isAlive());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(killed, 1);
}

TEST(Sequence, BuildingIsClosedOnceItStarts) {
  Tweens tweens;
  Widget w;
  Sequence s = tweens.sequence().appendWait(1.f);
  Tween started = valueTween(tweens, w, 1.f, 1.f);
  step(tweens, 0.5f);
  // The first update closes the sequence. The refused tween is not lost: it keeps running by
  // itself and reaches 1 below.
  s.appendWait(5.f).append(started);  // both ignored
  EXPECT_FLOAT_EQ(s.duration(), 1.f);
  EXPECT_FALSE(started.inSequence());
  step(tweens, 0.5f);
  EXPECT_FALSE(s.isAlive());
  EXPECT_NEAR(w.value, 1.f, 1e-6f);
}

// Losing the owner is stricter than losing the target: a destroyed target still lets onKill run, a
// lost owner silences that too.
TEST(Sequence, ALinkedOneRunsNothingOnceItsOwnerIsGoneHoweverItEnds) {
  // Each way a sequence or tween can end after its owner went: the next update, a kill with
  // completion, the engine-wide kill. None of its callbacks runs; what it animates is left.
  enum class End { Update, KillComplete, KillAll };
  for (End end : {End::Update, End::KillComplete, End::KillAll}) {
    Tweens tweens;
    Widget target;
    auto owner = std::make_unique<Widget>();
    int calls = 0;
    Sequence s = tweens.sequence()
                     .linkTo(*owner)
                     .append(valueTween(tweens, target, 1.f, 0.5f).onComplete([&] { ++calls; }))
                     .appendCall([&] { ++calls; })
                     .onComplete([&] { ++calls; })
                     .onKill([&] { ++calls; });
    Tween t = valueTween(tweens, target, 1.f, 0.5f).linkTo(*owner).onComplete([&] { ++calls; }).onKill([&] { ++calls; });
    step(tweens, 0.1f);
    const float reached = target.value;
    // Without these two checks a tween that had not moved, or had already finished, would make the
    // test for a snap meaningless.
    ASSERT_GT(reached, 0.f);
    ASSERT_LT(reached, 1.f);
    owner.reset();
    switch (end) {
      case End::Update: step(tweens, 1.f); break;
      case End::KillComplete:
        s.kill(true);
        t.kill(true);
        break;
      case End::KillAll: tweens.killAll(true); break;
    }
    EXPECT_EQ(calls, 0) << static_cast<int>(end);
    EXPECT_EQ(target.value, reached) << static_cast<int>(end) << ": no snap to the end";
    EXPECT_FALSE(s.isAlive());
    EXPECT_FALSE(t.isAlive());
    EXPECT_EQ(tweens.tweenCount() + tweens.sequenceCount(), 0u);
  }
}
