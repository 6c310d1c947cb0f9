/*
 * Checks how a camera converts between pixels, viewport fractions and world points, in both
 * projections, against numbers worked out by hand and against the camera's own matrices. A test
 * makes its cameras in an application with input installed, since the conversions depend on the
 * size of the screen. Pixels and fractions count from the bottom left, and the third coordinate is
 * the distance from the camera along its view axis, in world units.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

void expectNear(const Vec3& a, const Vec3& b, const char* what, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct CameraTest : ::testing::Test {
  Application app;
  CameraTest() {
    app.log().setConsole(false);
    installInput(app);  // a 1080 x 1920 portrait screen
  }
  // The default tag makes the camera a candidate for Camera::main; another tag keeps it out of
  // that choice.
  Camera& makeCamera(Vec3 position, bool ortho, const char* tag = Camera::kMainCameraTag) {
    SceneObject& o = app.createObject("Main Camera");
    o.setTag(tag);
    o.transform().setPosition(position);
    Camera& c = o.addComponent<Camera>();
    c.setOrthographic(ortho);
    return c;
  }
};

TEST_F(CameraTest, OrthographicScreenToWorldCoversTheVisibleRectangle) {
  Camera& cam = makeCamera({1, 2, -10}, true);
  cam.setOrthographicSize(5);
  // Half the visible width as the cannon computes it: (2 size / height) x width x 0.5.
  const float halfWidth = ((2.f * 5.f) / 1920.f) * 1080.f * 0.5f;
  struct Case {
    Vec3 screen;
    Vec3 world;
  };
  // The orthographic size is half the visible height, so y runs from 2 - 5 = -3 to 2 + 5 = 7, and
  // the half width is 5 x 1080 / 1920 = 2.8125. From z = -10 a depth of 10 lands on z = 0 and a
  // depth of 4 on z = -6. Pixel 270 is a quarter of the width, halfway from the centre to the left
  // edge.
  const Case cases[] = {
      {{540, 960, 10}, {1, 2, 0}},
      {{0, 0, 10}, {1 - halfWidth, -3, 0}},
      {{1080, 1920, 10}, {1 + halfWidth, 7, 0}},
      {{270, 1920, 4}, {1 - halfWidth / 2, 7, -6}},
  };
  for (const Case& c : cases) expectNear(cam.screenToWorldPoint(c.screen), c.world, "screen to world");
}

TEST_F(CameraTest, WorldToViewportAtTheCentreAndTheCorners) {
  Camera& cam = makeCamera({0, 0, -10}, true);
  cam.setOrthographicSize(5);
  const float hw = 5.f * 1080.f / 1920.f;
  struct Case {
    Vec3 world;
    Vec3 viewport;
  };
  // The last point lies 2 further back: its depth becomes 12 while x and y stay at the corner,
  // since an orthographic view does not shrink with distance.
  const Case cases[] = {
      {{0, 0, 0}, {0.5f, 0.5f, 10}}, {{-hw, -5, 0}, {0, 0, 10}}, {{hw, -5, 0}, {1, 0, 10}},
      {{-hw, 5, 0}, {0, 1, 10}},     {{hw, 5, 2}, {1, 1, 12}},
  };
  for (const Case& c : cases) {
    expectNear(cam.worldToViewportPoint(c.world), c.viewport, "world to viewport");
    // Pixels are up to 1920 times the viewport fraction, and so is the rounding error, hence the
    // wider tolerance.
    expectNear(cam.worldToScreenPoint(c.world), Vec3(c.viewport.x * 1080, c.viewport.y * 1920, c.viewport.z), "world to screen", 1e-2f);
  }
  // The viewport follows the screen's shape.
  app.get<Screen>().setSize(1920, 1080);
  // The size fixes the height and the width follows from it: on the landscape screen the right
  // edge moves out to 5 x 1920 / 1080, about 8.89.
  expectNear(cam.worldToViewportPoint({5.f * 1920.f / 1080.f, 5, 0}), {1, 1, 10}, "landscape corner");
}

TEST_F(CameraTest, PerspectiveRayThroughTheScreenCentreIsTheViewAxis) {
  Camera& cam = makeCamera({0, 5, -10}, false);
  cam.setFieldOfView(60);
  cam.transform().setEulerAngles({30, 0, 0});  // looking down onto the ground
  const Vec3 forward = cam.transform().forward();

  const Ray centre = cam.screenPointToRay({540, 960});
  expectNear(centre.direction, forward, "direction");
  // The ray starts on the near plane, not at the camera, so distances along it are shorter than
  // those from the camera by the stretch in between.
  expectNear(centre.origin, Vec3(0, 5, -10) + forward * cam.nearClipPlane(), "origin on the near plane");
  // Unit length is what makes getPoint(40) below a point 40 world units along the ray.
  EXPECT_NEAR(glm::length(centre.direction), 1.f, 1e-5f);

  // The top edge of the screen lies half the vertical field of view above the axis.
  const Ray top = cam.screenPointToRay({540, 1920});
  // The angle alone would also fit a ray 30 degrees below the axis; the sign test on the next line
  // rules that out.
  EXPECT_NEAR(std::acos(glm::dot(top.direction, forward)) * kRadToDeg, 30.f, 1e-3f);
  EXPECT_GT(glm::dot(top.direction, cam.transform().up()), 0.f);

  // A point seen through the ray comes back to the same screen point.
  expectNear(cam.worldToScreenPoint(top.getPoint(40.f)), Vec3(540, 1920, glm::dot(top.getPoint(40.f) - Vec3(0, 5, -10), forward)), "round trip", 2e-2f);
}

TEST_F(CameraTest, MatricesForTheFrontEndAgreeWithTheConversions) {
  for (bool ortho : {true, false}) {
    // Both passes add a camera to the same application, turned about all three axes so that a
    // wrong order of rotations would show.
    Camera& cam = makeCamera({2, 3, -8}, ortho, "Untagged");
    cam.transform().setEulerAngles({20, -35, 10});
    const Mat4 pv = cam.projectionMatrix() * cam.viewMatrix();
    for (const Vec3 p : {Vec3(0, 0, 0), Vec3(3, -1, 4), Vec3(-2, 5, 1)}) {
      const Vec4 clip = pv * Vec4(p, 1.f);
      // Dividing by w gives coordinates from -1 to 1, which (n + 1) / 2 maps to the viewport's 0
      // to 1; -0.5, for instance, becomes 0.25. Depth is not compared, because the viewport's z is
      // a distance in world units and the matrix gives a projected one.
      const Vec3 ndc = Vec3(clip) / clip.w;
      const Vec3 v = cam.worldToViewportPoint(p);
      EXPECT_NEAR((ndc.x + 1) / 2, v.x, 1e-4f) << (ortho ? "orthographic" : "perspective");
      EXPECT_NEAR((ndc.y + 1) / 2, v.y, 1e-4f) << (ortho ? "orthographic" : "perspective");
      expectNear(cam.viewportToWorldPoint(v), p, "viewport back to world", 1e-3f);
    }
  }
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneOnAnActiveTaggedObject) {
  EXPECT_EQ(Camera::main(app), nullptr);
  // Three candidates follow that each miss one condition: a disabled camera, an inactive object,
  // another tag. The search must pass over them and come back with null.
  Camera& off = makeCamera({}, true);
  off.setEnabled(false);
  Camera& hidden = makeCamera({}, true);
  hidden.object().setActive(false);
  makeCamera({}, true, "Untagged");
  EXPECT_EQ(Camera::main(app), nullptr);
  Camera& main = makeCamera({}, true);
  EXPECT_EQ(Camera::main(app), &main);
}

TEST_F(CameraTest, DegenerateSettingsStayFinite) {
  Camera& cam = makeCamera({0, 0, 0}, true);
  // A size of zero makes the visible height zero, and dividing by it would give infinity or NaN.
  cam.setOrthographicSize(0);
  const Vec3 v = cam.worldToViewportPoint({1, 1, 1});
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  cam.setOrthographic(false);
  cam.setFieldOfView(500);
  // The angle is clamped when it is set, so the getter returns the limit and not the 500 passed
  // in.
  EXPECT_FLOAT_EQ(cam.fieldOfView(), 179.f);
  // Depth is zero here, the divisor of a perspective projection.
  const Vec3 inPlane = cam.worldToViewportPoint({1, 1, 0});  // in the camera's own plane
  EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
}

}  // namespace
