/*
 * Tests default settings written on a first run, a button that shows one of two sprites, and the
 * loading of both from scene text. The fixture gives each test its own application with an
 * in-memory settings store. Two tests add a component to an inactive object and activate it later,
 * which separates being added from being created. The last test goes from JSON to live components
 * and back to JSON.
 */
#include <gtest/gtest.h>

#include "engine/assets/registry.h"
#include "engine/assets/scene_dump.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "engine/core/application.h"
#include "engine/guikit/first_run.h"
#include "engine/guikit/register_guikit.h"
#include "engine/guikit/sound_button.h"
#include "engine/store/settings_store.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

struct GuiKit : ::testing::Test {
  Application app;
  LogCapture logs{app.log()};
  SettingsStore* store = nullptr;
  GuiKit() {
    app.log().setConsole(false);
    store = &app.add<SettingsStore>(SettingsStore::inMemory(app.log()));
  }
};

TEST_F(GuiKit, FirstRunWritesOnlyTheAbsentKeys) {
  struct Case {
    const char* name;
    std::function<void(SettingsStore&)> before;
    int sound, music;
  };
  const Case cases[] = {
      {"fresh install", [](SettingsStore&) {}, 1, 1},
      {"sound switched off", [](SettingsStore& s) { s.setInt("sound_on", 0); }, 0, 1},
      {"both kept", [](SettingsStore& s) { s.setInt("sound_on", 0); s.setInt("music_on", 7); }, 0, 7},
  };
  for (const Case& c : cases) {
    store->deleteAll();
    c.before(*store);
    auto& o = app.createObject("Menu");
    o.setActive(false);
    o.addComponent<FirstRun>();
    // In these rows the expected sound is 1 exactly when the row stored no sound_on itself, so
    // c.sound != 1 means the key was there beforehand.
    EXPECT_EQ(store->hasKey("sound_on"), c.sound != 1) << c.name << ": nothing before it is created";
    o.setActive(true);
    // The fallback of -1 differs from all expected values, so a key left unwritten fails the
    // check.
    EXPECT_EQ(store->getInt("sound_on", -1), c.sound) << c.name;
    EXPECT_EQ(store->getInt("music_on", -1), c.music) << c.name;
    app.destroy(o);
    // A destroyed object lives to the end of the frame, so a step is needed before the next row.
    app.step(0.02);
  }
  // A float already stored under the key counts as present too.
  store->deleteAll();
  store->setFloat("sound_on", 0.7f);
  app.createObject("Again").addComponent<FirstRun>();
  EXPECT_FLOAT_EQ(store->getFloat("sound_on"), 0.7f);
  EXPECT_EQ(store->getInt("music_on"), 1);
}

TEST_F(GuiKit, SoundButtonShowsTheSpriteOfItsState) {
  auto& o = app.createObject("Button", nullptr, true);
  o.setActive(false);
  auto& image = o.addComponent<Image>();
  auto& button = o.addComponent<SoundButton>();
  button.onSprite = "sound_on_icon";
  button.offSprite = "sound_off_icon";
  button.setOn(false);
  EXPECT_EQ(image.sprite(), "") << "shown once created";
  o.setActive(true);
  EXPECT_EQ(image.sprite(), "sound_off_icon");
  button.toggle();
  EXPECT_TRUE(button.isOn());
  EXPECT_EQ(image.sprite(), "sound_on_icon");
  button.toggle();
  EXPECT_EQ(image.sprite(), "sound_off_icon");
  button.setOn(true);
  EXPECT_EQ(image.sprite(), "sound_on_icon");
}

TEST_F(GuiKit, SoundButtonWithoutAnImageSaysSo) {
  app.createObject("Lonely").addComponent<SoundButton>().toggle();
  EXPECT_TRUE(logs.containsError("SoundButton on 'Lonely' has no Image"));
}

TEST_F(GuiKit, SceneFileConfiguresTheKitAndRequiresTheImage) {
  Registry registry;
  registry.add<Image>("Image");
  registerGuiKit(registry);
  TemplateStore templates("no-templates", registry);
  const std::string scene = R"({"objects": [{"name": "SoundButton", "children": [{"name": "Button", "rect": {},
      "components": [%IMAGE%{"type": "SoundButton", "onSprite": "on", "offSprite": "off", "isOn": false}, {"type": "FirstRun"}]}]}]})";
  auto load = [&](const std::string& image) {
    std::string text = scene;
    // 7 is the length of %IMAGE%. The replacement brings its own trailing comma, so an empty one
    // still leaves valid JSON.
    text.replace(text.find("%IMAGE%"), 7, image);
    // The text is captured by copy, because the registered callback outlives this call.
    app.scenes().registerScene("Menu", [&, text](Scene& s) { readSceneText(text, "Menu.json", s, registry, templates); });
    app.scenes().loadNow("Menu");
  };
  // From a file the lacking Image is refused outright, while in code it only logs an error, as in
  // the test above.
  EXPECT_THROW(load(""), SceneFileError);
  load(R"({"type": "Image"},)");
  SceneObject* button = app.find("SoundButton/Button");
  ASSERT_NE(button, nullptr);
  const Image* image = button->getComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite(), "off");
  EXPECT_EQ(store->getInt("music_on"), 1);
  // Image precedes SoundButton in the text, so the button is at index 1.
  const Json dumped = dumpObject(*button, registry)["components"][1];
  EXPECT_EQ(dumped["isOn"], false);
  EXPECT_EQ(dumped["onSprite"], "on");
}

}  // namespace
