#pragma once
// An application with a screen, an event system and a main camera, painted off-screen into a
// small surface whose pixels tests read back. Points are given in Screen pixels (origin
// bottom-left), as cameras and canvases report them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "frontend/png_capture.h"
#include "tests/support/picture.h"

namespace frontend::test {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

using arcade_test::near;
using arcade_test::Rgba;

struct RenderFixture : ::testing::Test {
  static constexpr int kWidth = 240, kHeight = 400;
  static constexpr Rgba kBackground{20, 40, 60, 255};

  engine::Application app;
  engine::EventSystem& events;
  engine::SceneObject& cameraObject;
  engine::Camera& camera;
  arcade_test::Picture picture;

  RenderFixture()
      : events(engine::installUi(app)),
        cameraObject(app.createObject("Main Camera")),
        camera(cameraObject.addComponent<engine::Camera>()) {
    app.log().setConsole(false);
    app.get<engine::Screen>().setSize(kWidth, kHeight);
    cameraObject.setTag(engine::Camera::kMainCameraTag);
    cameraObject.transform().setPosition({0, 0, -10});
    camera.setOrthographic(true);
    camera.setOrthographicSize(5);
    camera.setBackgroundColor({20 / 255.f, 40 / 255.f, 60 / 255.f, 1});
  }

  void frame() { app.step(1.0 / 60.0); }

  void paint() {
    picture = arcade_test::Picture(renderToSurface(app, kWidth, kHeight));
    ASSERT_TRUE(picture);
  }

  Rgba at(Vec2 screen) const { return picture.at(screen); }
  Rgba atWorld(Vec3 world) const { return at(Vec2(camera.worldToScreenPoint(world))); }

  // Pixels that differ from the background inside [lo, hi) of the screen.
  int paintedIn(Vec2 lo, Vec2 hi) const { return picture.count(lo, hi, kBackground, false, 2); }

  // A screen-space canvas with a constant scale of 1: canvas units are pixels.
  engine::SceneObject& overlay() {
    engine::SceneObject& o = app.createObject("Canvas", nullptr, true);
    o.addComponent<engine::Canvas>();
    return o;
  }
  // A rectangle under parent covering [x, x + w] x [y, y + h] from the parent's bottom-left.
  engine::SceneObject& rect(const char* name, engine::SceneObject& parent, float x, float y, float w, float h) {
    engine::SceneObject& o = app.createObject(name, &parent, true);
    engine::RectTransform& rt = *o.rectTransform();
    rt.setAnchors(Vec2(0.f), Vec2(0.f));
    rt.setPivot(Vec2(0.f));
    rt.setAnchoredPosition({x, y});
    rt.setSizeDelta({w, h});
    return o;
  }
};

}  // namespace frontend::test
