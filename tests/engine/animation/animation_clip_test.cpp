/*
 * Checks keyframe animation from the single curve up to the whole clip. Curves are sampled between
 * and outside their keys, a clip maps a running time into its length, and applying it writes the
 * sampled values to an object and its named children. The last test feeds in malformed clips and
 * checks that the report points to the faulty key. Expected values are worked out by hand from
 * short key lists.
 */
#include <gtest/gtest.h>

#include "engine/animation/animation_clip.h"
#include "engine/core/application.h"
#include "engine/core/rect_transform.h"

using namespace engine;

namespace {

// An empty path aims the curve at the object the clip is applied to; otherwise it names a
// descendant.
AnimationCurve curve(AnimatedProperty p, Interpolation i, std::vector<Keyframe> keys, std::string path = {}) {
  AnimationCurve c;
  c.property = p;
  c.interpolation = i;
  c.keys = std::move(keys);
  c.path = std::move(path);
  return c;
}

TEST(AnimationCurve, EvaluatesBetweenAndBeyondItsKeys) {
  // Two keys share time 1, which makes a jump: just before it the curve nears 10, and from 1 on it
  // starts at 20.
  const std::vector<Keyframe> keys{{0.f, Vec3(0.f)}, {1.f, Vec3(10.f)}, {1.f, Vec3(20.f)}, {3.f, Vec3(0.f, 40.f, -20.f)}};
  struct Case {
    Interpolation interpolation;
    float time;
    float x;
  };
  // Times outside the keys hold the nearest end value. Smooth follows 3t² - 2t³ between two keys:
  // at 0.25 that is 0.1875 - 0.03125 = 0.15625, times 10 gives 1.5625. Constant keeps the earlier
  // key's value, so 2.9 still reads 20.
  const Case cases[] = {
      {Interpolation::Linear, -1.f, 0.f},   {Interpolation::Linear, 0.25f, 2.5f}, {Interpolation::Linear, 0.999f, 9.99f},
      {Interpolation::Linear, 1.f, 20.f},   // two keys at one time: a jump to the later
      {Interpolation::Linear, 2.f, 10.f},   {Interpolation::Linear, 5.f, 0.f},
      {Interpolation::Smooth, 0.25f, 1.5625f}, {Interpolation::Smooth, 0.5f, 5.f}, {Interpolation::Smooth, 0.75f, 8.4375f},
      {Interpolation::Constant, 0.9f, 0.f}, {Interpolation::Constant, 2.9f, 20.f},
  };
  for (const Case& c : cases) {
    const AnimationCurve k = curve(AnimatedProperty::LocalPosition, c.interpolation, keys);
    EXPECT_NEAR(k.evaluate(c.time).x, c.x, 1e-4) << "interpolation " << static_cast<int>(c.interpolation) << " at " << c.time;
  }
  // The components are interpolated separately: y climbs from 20 to 40 while x falls from 20 to 0.
  EXPECT_NEAR(curve(AnimatedProperty::LocalPosition, Interpolation::Linear, keys).evaluate(2.f).y, 30.f, 1e-4);
}

TEST(AnimationClip, LoopsWrapAndOnceClipsHoldTheirEnd) {
  AnimationClip clip;
  clip.curves = {curve(AnimatedProperty::LocalPosition, Interpolation::Linear, {{0.f, Vec3(0.f)}, {2.f, Vec3(1.f)}}),
                 curve(AnimatedProperty::LocalScale, Interpolation::Linear, {{0.5f, Vec3(1.f)}})};
  // The longest curve sets the length: the last keys are at 2 and 0.5.
  EXPECT_FLOAT_EQ(clip.length(), 2.f);
  EXPECT_FLOAT_EQ(clip.wrap(2.5f), 2.f);
  EXPECT_FLOAT_EQ(clip.wrap(-1.f), 0.f);
  clip.loop = true;
  // Looping keeps the remainder, 2.5 - 2 = 0.5, so an exact multiple such as 4 lands on the start,
  // not the end.
  EXPECT_FLOAT_EQ(clip.wrap(2.5f), 0.5f);
  EXPECT_FLOAT_EQ(clip.wrap(4.f), 0.f);
  EXPECT_FLOAT_EQ(AnimationClip{}.wrap(3.f), 0.f) << "an empty clip has no length to divide by";
}

TEST(AnimationClip, WritesOnlyItsOwnPropertiesToTheObjectAndNamedDescendants) {
  Application app;
  app.log().setConsole(false);
  auto& root = app.createObject("Cannon");
  auto& barrel = app.createObject("Barrel", &root);
  auto& panel = app.createObject("Panel", nullptr, true);
  // No curve drives the scale, so this value must survive the apply.
  root.transform().setLocalScale(Vec3(2.f));
  AnimationClip clip;
  clip.curves = {curve(AnimatedProperty::LocalEulerAngles, Interpolation::Linear, {{0.f, {0, 0, -10}}, {1.f, {0, 0, 10}}}),
                 curve(AnimatedProperty::LocalPosition, Interpolation::Linear, {{0.f, {0, 0, 0}}, {1.f, {0, 4, 0}}}, "Barrel"),
                 curve(AnimatedProperty::LocalPosition, Interpolation::Linear, {{0.f, {1, 1, 1}}}, "Missing"),
                 curve(AnimatedProperty::AnchoredPosition, Interpolation::Linear, {{0.f, {0, 0, 0}}, {1.f, {100, -50, 0}}})};
  std::vector<std::string> missing;
  // At 0.75 the angle is -10 + 0.75 * 20 = 5 and the barrel's height 0.75 * 4 = 3. Curves that
  // find no target are reported in curve order, and the others still apply.
  clip.apply(root, 0.75f, [&](const AnimationCurve& c) { missing.push_back(c.path.empty() ? "(self)" : c.path); });
  EXPECT_NEAR(deltaAngle(0.f, root.transform().localEulerAngles().z), 5.f, 1e-3);
  EXPECT_EQ(root.transform().localScale(), Vec3(2.f)) << "untouched";
  EXPECT_NEAR(barrel.transform().localPosition().y, 3.f, 1e-5);
  EXPECT_EQ(missing, (std::vector<std::string>{"Missing", "(self)"})) << "no such child; no rectangle to anchor";
  // The panel was created with a rectangle, so the anchored curve now has a target. It has no
  // children, so two curves miss, this time with no callback to tell.
  clip.apply(panel, 0.5f);
  EXPECT_EQ(panel.rectTransform()->anchoredPosition(), Vec2(50.f, -25.f));
}

TEST(AnimationClip, ProblemsNameTheirPlace) {
  AnimationClip clip;
  clip.curves = {curve(AnimatedProperty::LocalPosition, Interpolation::Linear, {{0.f, {}}, {1.f, {}}}),
                 curve(AnimatedProperty::LocalPosition, Interpolation::Linear, {{1.f, {}}, {0.5f, {}}})};
  ClipProblem p = findClipProblem(clip);
  // Indices count from zero: the second curve's second key, at 0.5, comes before its first, at 1.
  EXPECT_EQ(p.where, (std::vector<std::string>{"curves", "1", "keys", "1", "time"}));
  clip.curves[1].keys.clear();
  EXPECT_EQ(findClipProblem(clip).reason, "a curve needs at least one key");
  // Only the well-formed first curve is left.
  clip.curves.pop_back();
  EXPECT_TRUE(findClipProblem(clip).empty());
}

}  // namespace
