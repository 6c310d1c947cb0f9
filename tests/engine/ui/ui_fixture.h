#pragma once
// A screen-space canvas on a 1080 x 1920 screen, objects with rectangles placed in canvas
// units from the bottom-left corner, and a recorder of pointer notifications.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace engine::test {

// Records "<object>.<kind>" for the notifications it asks for.
struct PointerRecorder : Component {
  std::vector<std::string>* journal;
  bool down, up, drag, click;
  explicit PointerRecorder(std::vector<std::string>* j, bool d = true, bool u = true, bool dr = false, bool c = true)
      : journal(j), down(d), up(u), drag(dr), click(c) {}
  bool wantsPointer(PointerKind k) const override {
    return (k == PointerKind::Down && down) || (k == PointerKind::Up && up) || (k == PointerKind::Drag && drag) ||
           (k == PointerKind::Click && click);
  }
  void rec(const char* what) { journal->push_back(object().name() + "." + what); }
  void onPointerDown(const PointerEvent&) override { rec("down"); }
  void onPointerUp(const PointerEvent&) override { rec("up"); }
  void onPointerDrag(const PointerEvent&) override { rec("drag"); }
  void onPointerClick(const PointerEvent&) override { rec("click"); }
};

struct UiFixture : ::testing::Test {
  std::vector<std::string> journal;
  Application app;
  EventSystem& events;
  Input& input;
  SceneObject& canvasObject;
  Canvas& canvas;

  UiFixture()
      : events(installUi(app)),
        input(app.get<Input>()),
        canvasObject(app.createObject("Canvas", nullptr, true)),
        canvas(canvasObject.addComponent<Canvas>()) {
    app.log().setConsole(false);
  }

  void frame() { app.step(1.0 / 60.0); }

  // A rectangle under parent covering [x, x + w] x [y, y + h] of the parent's rectangle,
  // measured from its bottom-left corner.
  SceneObject& rect(const char* name, SceneObject& parent, float x, float y, float w, float h) {
    SceneObject& o = app.createObject(name, &parent, true);
    RectTransform& rt = *o.rectTransform();
    rt.setAnchors(Vec2(0.f), Vec2(0.f));
    rt.setPivot(Vec2(0.f));
    rt.setAnchoredPosition({x, y});
    rt.setSizeDelta({w, h});
    return o;
  }
  Image& image(const char* name, SceneObject& parent, float x, float y, float w, float h) {
    return rect(name, parent, x, y, w, h).addComponent<Image>();
  }

  void tap(Vec2 at, int id = 0) {
    input.pressTouch(id, at);
    frame();
    input.releaseTouch(id);
    frame();
  }
};

}  // namespace engine::test
