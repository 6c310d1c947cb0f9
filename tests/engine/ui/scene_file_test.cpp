// The widgets configured from a scene file, as the games' scenes configure them.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/registry.h"
#include "engine/assets/scene_dump.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/register_render.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// Stands at the receiving end of the button's onClick. The scene reaches Add by the names given to
// the registry, so count shows how many clicks made it through that route.
struct Counter : Component {
  int count = 0;
  void Add() { ++count; }
};

// The component of an object found by path; a missing one fails the test by throwing.
template <class T>
T& component(const Application& app, const char* path) {
  // A missing object and a missing component both leave c null, so one check covers them. It
  // throws because the function returns a reference, and gtest's ASSERT macros can only be used in
  // functions returning void.
  SceneObject* o = app.find(path);
  T* c = o ? o->getComponent<T>() : nullptr;
  if (!c) throw std::runtime_error(std::string("no such component on ") + path);
  return *c;
}

// Several values here are picked for the checks below: fillAmount 3 lies outside its range, the
// slider's value comes before its maxValue, and a fadeDuration of 0 lets the pressed tint be
// compared after a single step.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 6}]},
  {"name": "Stone", "components": [{"type": "SpriteRenderer", "sprite": "stone", "color": [1, 0, 0, 1], "sortingOrder": 3}]},
  {"name": "Canvas", "rect": {},
   "components": [{"type": "Canvas", "sortingOrder": 2},
                  {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [540, 960]}],
   "children": [
     {"name": "Play", "rect": {"anchoredPosition": [0, -100], "sizeDelta": [200, 80]},
      "components": [{"type": "Image", "color": "#20c020", "fillAmount": 3},
                     {"type": "Button", "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "fadeDuration": 0},
                      "onClick": [{"target": "Counter", "component": "Counter", "method": "Add"}]}],
      "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    "components": [{"type": "Text", "text": "PLAY", "fontSize": 40, "alignment": "MiddleCenter"}]}]},
     {"name": "Volume", "rect": {"anchoredPosition": [0, 100], "sizeDelta": [300, 30]},
      "components": [{"type": "Image"},
                     {"type": "Slider", "value": 7, "maxValue": 10, "wholeNumbers": true, "fillRect": {"ref": "Canvas/Volume/Fill"}}],
      "children": [{"name": "Fill", "rect": {}}]}]},
  {"name": "Counter", "components": [{"type": "Counter"}]}]})";

TEST(WidgetsFromSceneFiles, FieldsReadAndTheButtonCallsItsList) {
  Application app;
  app.log().setConsole(false);
  Registry registry;
  registerRender(registry);
  registerUi(registry);
  // The type and method strings must match the "component" and "method" entries of the scene's
  // onClick, and they have to be registered before loadNow runs the reader.
  registry.add<Counter>("Counter").method("Add", &Counter::Add);
  installUi(app);
  TemplateStore templates(std::filesystem::temp_directory_path() / "no_templates", registry);
  // The callback holds the registry and the store by reference, so the scene may be loaded only
  // while both locals are alive.
  app.scenes().registerScene("Menu", [&](Scene& s) { readSceneText(kScene, "menu.json", s, registry, templates); });
  app.scenes().loadNow("Menu");
  app.step(1.0 / 60.0);

  Camera* cam = Camera::main(app);
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->orthographic());
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 6.f);
  EXPECT_EQ(component<SpriteRenderer>(app, "Stone").sortingOrder, 3);

  Image& play = component<Image>(app, "Canvas/Play");
  EXPECT_FLOAT_EQ(play.fillAmount(), 1.f) << "clamped as the setter does";
  EXPECT_EQ(component<Text>(app, "Canvas/Play/Label").alignment, TextAnchor::MiddleCenter);
  Slider& volume = component<Slider>(app, "Canvas/Volume");
  EXPECT_FLOAT_EQ(volume.value(), 7.f) << "the value is kept although the file gives it before the range";
  const SceneObject* fill = app.find("Canvas/Volume/Fill");
  ASSERT_TRUE(fill && fill->rectTransform());
  // The file gives no minValue, and the expected place counts from zero: 7 of 10 puts the fill's
  // right anchor at 0.7.
  EXPECT_NEAR(fill->rectTransform()->anchorMax().x, 0.7f, 1e-5f);

  // The play button sits 100 canvas units below the centre: 200 pixels at a scale of 2.
  Input& input = app.get<Input>();
  // Press and release each get their own step: the first shows the pressed tint, and the second
  // delivers the click that the counter records.
  input.pressTouch(0, {540, 760});
  app.step(1.0 / 60.0);
  EXPECT_EQ(play.tint(), (Color{0.5f, 0.5f, 0.5f, 1.f}));
  input.releaseTouch(0);
  app.step(1.0 / 60.0);
  EXPECT_EQ(component<Counter>(app, "Counter").count, 1);

  // The dump shows the fields under the names the file used.
  const Json dump = dumpScene(app, registry);
  const std::string text = dump.dump();
  // The quotes around each name keep a longer field name from matching. The scene never sets
  // raycastTarget, so finding it shows that the dump also writes fields the file left out. The two
  // entries with values expect enums as words and no space after the colon.
  for (const char* field : {"\"orthographicSize\"", "\"referenceResolution\"", "\"fillAmount\"", "\"onClick\"", "\"wholeNumbers\"",
                            "\"raycastTarget\"", "\"alignment\":\"MiddleCenter\"", "\"uiScaleMode\":\"ScaleWithScreenSize\""})
    EXPECT_NE(text.find(field), std::string::npos) << field;
}

}  // namespace
