/*
 * Writes a scene as JSON, loads it through the registry and checks that the component fields hold
 * the written values and that a click on the button reaches the method its onClick entry names.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui.h"
#include "framework/ui/base_button_color.h"
#include "framework/ui/canvas_manager.h"
#include "tests/framework/core/framework_app.h"

using framework_test::FrameworkApp;

namespace {

using Registration = FrameworkApp;

TEST_F(Registration, SceneFilesSetTheEditorFieldsAndCallTheMethods) {
  writeAsset("scenes/Menu.json", R"({"objects": [
    {"name": "Canvas", "rect": {}, "components": [{"type": "Orlix::UI::CanvasManager"}], "children": [
      {"name": "Menu", "rect": {}, "components": [{"type": "Orlix::UI::CanvasElement", "showTime": 0.5, "hideTime": 2}]},
      {"name": "Play", "rect": {}, "components": [
        {"type": "Image"},
        {"type": "Orlix::UI::BaseButtonColor", "pressedColor": [1, 0, 0, 1],
         "onClick": [{"target": "Canvas/Menu", "component": "Orlix::UI::CanvasElement", "method": "InstantShow"}]}]}]}]})");
  // The scene mixes "Image" with Orlix types, so the engine's UI types are added to the
  // framework's before the scene is loaded.
  installAssets([](engine::Registry& r) { engine::registerUi(r); });
  app.scenes().loadNow("Menu");
  engine::SceneObject* canvas = app.find("Canvas");
  ASSERT_NE(canvas, nullptr);
  engine::SceneObject* menuObject = canvas->findChild("Menu");
  ASSERT_NE(menuObject, nullptr);
  auto* menu = menuObject->getComponent<Orlix::UI::CanvasElement>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->showTime, 0.5f);
  EXPECT_EQ(menu->hideTime, 2.f);
  EXPECT_FALSE(menuObject->activeSelf()) << "the manager hides it";
  auto* play = app.findObjectOfType<Orlix::UI::BaseButtonColor>();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->pressedColor, (engine::Color{1, 0, 0, 1}));
  // No frame runs between the click and the check: InstantShow turns Canvas/Menu active at once,
  // without waiting for the 0.5 second showTime.
  play->onPointerClick({});
  EXPECT_TRUE(menuObject->activeSelf());
}

}  // namespace
