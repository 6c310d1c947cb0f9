/*
 * Checks the small visual effects by stepping an application in fixed frames of a sixtieth of a
 * second, so that expected angles, offsets and durations can be worked out by hand. A test sets up
 * an object with the effect, runs a number of frames and compares the transform, material or
 * label. Touches are fed in through the input service that the fixture installs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "utilities/effects/camera_shake.h"
#include "utilities/effects/rotator.h"
#include "utilities/effects/score_ticker.h"
#include "utilities/effects/scrolling_texture.h"
#include "utilities/effects/swipe_rotate.h"
#include "utilities/effects/ui_scaler.h"

using namespace engine;

namespace {

struct EffectsTest : ::testing::Test {
  Application app;
  Input* input = nullptr;
  static constexpr double kDt = 1.0 / 60.0;
  EffectsTest() {
    app.log().setConsole(false);
    input = &installInput(app);
  }
  // Sixty frames make one second up to rounding, which is why the time-based checks allow a
  // tolerance.
  void frames(int n) {
    for (int i = 0; i < n; ++i) app.step(kDt);
  }
};

TEST_F(EffectsTest, CameraShakeRunsItsDurationOnceAndReturnsExactly) {
  auto& cam = app.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  const Vec3 home(1.25f, 7.5f, -10.f);
  cam.transform().setLocalPosition(home);
  auto& shake = cam.addComponent<CameraShake>();
  frames(1);

  shake.shooldshake = true;
  int shaking = 0;
  float furthest = 0.f;
  // The effect clears the flag when it is done; the limit of 600 frames, ten seconds, ends the
  // loop if it never does.
  while (shake.shooldshake && shaking < 600) {
    frames(1);
    ++shaking;
    furthest = std::max(furthest, glm::length(cam.transform().localPosition() - home));
    // Thirty frames is half a second in. If this request restarted the shake it would last about
    // 1.5 seconds, far outside the two-frame tolerance around 1.
    if (shaking == 30) shake.shooldshake = true;  // asking again mid-shake does not extend it
  }
  EXPECT_NEAR(shaking * kDt, 1.0, 2 * kDt) << "about one second with the defaults";
  EXPECT_GT(furthest, 0.f);
  EXPECT_LE(furthest, 0.7f + 1e-5f);
  EXPECT_EQ(cam.transform().localPosition(), home) << "back exactly where it started";
  EXPECT_FLOAT_EQ(shake.duration, 1.f);

  frames(10);
  EXPECT_EQ(cam.transform().localPosition(), home) << "at rest until asked again";
}

TEST_F(EffectsTest, RotatorOrbitsTheVerticalAxisThroughTheOrigin) {
  auto& o = app.createObject("Prop");
  o.transform().setPosition({2, 1, 0});
  o.addComponent<Rotator>().rotateSpeed = 90.f;
  // Sixty frames at 90 degrees per second give a quarter turn, which carries (2, 1, 0) to (0, 1,
  // -2) and turns the object itself by 90 degrees.
  frames(60);
  const Vec3 p = o.transform().position();
  EXPECT_NEAR(p.x, 0.f, 1e-3f);
  EXPECT_NEAR(p.z, -2.f, 1e-3f);  // a quarter turn, counter-clockwise seen from above
  EXPECT_NEAR(p.y, 1.f, 1e-5f);
  EXPECT_NEAR(o.transform().eulerAngles().y, 90.f, 1e-2f);
}

TEST_F(EffectsTest, SwipeRotateTurnsOnlyWhileTheFirstFingerMoves) {
  auto& o = app.createObject("Model");
  auto& swipe = o.addComponent<SwipeRotate>();
  frames(1);
  input->pressTouch(0, {100, 100});
  frames(2);  // landing, then resting
  EXPECT_NEAR(o.transform().eulerAngles().y, 0.f, 1e-4f);
  input->moveTouch(0, {150, 100});
  frames(1);
  // Moving 50 to the right turns the model by -50 times the speed. deltaAngle brings the reading
  // back to a signed value, so an angle reported as 350 compares as -10.
  EXPECT_NEAR(deltaAngle(0.f, o.transform().eulerAngles().y), -50 * swipe.rotationSpeed, 1e-3f);
  // The finger lifts 150 further right; if that distance counted, the angle would go on well past
  // -10.
  input->releaseTouch(0, {300, 100});
  frames(1);
  EXPECT_NEAR(deltaAngle(0.f, o.transform().eulerAngles().y), -10.f, 1e-3f) << "the release frame turns nothing";
}

TEST_F(EffectsTest, ScrollingTextureAdvancesHalfAWidthPerSecond) {
  auto& o = app.createObject("Water");
  auto& r = o.addComponent<MeshRenderer>();
  o.addComponent<ScrolingTexture>();
  frames(60);
  const Vec2 offset = r.material.getTextureOffset("_MainTex");
  // The offset is tied to the application's own clock, half a unit per second, so the tight
  // tolerance holds even though sixty frames are only roughly one second.
  EXPECT_NEAR(offset.x, 0.5f * app.time().time(), 1e-6f);
  EXPECT_NEAR(offset.x, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(offset.y, 0.f);
}

TEST_F(EffectsTest, UiScalerUsesTheScreensResolution) {
  app.get<Screen>().setSize(720, 1280);
  auto& o = app.createObject("Canvas", nullptr, true);
  auto& scaler = o.addComponent<CanvasScaler>();
  auto& ui = o.addComponent<UIScaler>();
  frames(1);
  EXPECT_EQ(scaler.referenceResolution, Vec2(720, 1280));
  EXPECT_FLOAT_EQ(ui.resoX, 720.f);
  EXPECT_FLOAT_EQ(ui.resoY, 1280.f);
}

TEST_F(EffectsTest, ScoreTickerCountsOncePerFramePerInstance) {
  auto& a = app.createObject("A");
  auto& label = a.addComponent<Text>();
  a.addComponent<scoremanager>();
  frames(1);
  EXPECT_EQ(label.text(), "989959");
  frames(1);
  EXPECT_EQ(label.text(), "989960");
  auto& b = app.createObject("B");
  b.addComponent<Text>();
  b.addComponent<scoremanager>();  // resets the shared number
  frames(1);
  frames(1);
  // The second instance has reset the shared number, so only the difference over one frame is
  // checked: each of the two adds one, hence two.
  const int shown = std::stoi(label.text());
  frames(1);
  EXPECT_EQ(std::stoi(label.text()), shown + 2) << "two instances climb by two";
}

}  // namespace
