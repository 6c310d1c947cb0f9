/*
 * Loads scene text holding animation components, steps the application and checks both the running
 * pose and the JSON dumped back. The fixture installs animation in the application, which plays
 * it, and registers it in the registry, which the reader and the dump use. Text goes through
 * load() into a scene made active at once, so a test can look up objects or catch the reader's
 * error straight after.
 */
#include <gtest/gtest.h>

#include "engine/animation/animation_player.h"
#include "engine/animation/animator.h"
#include "engine/animation/register_animation.h"
#include "engine/assets/registry.h"
#include "engine/assets/scene_dump.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "engine/core/application.h"

using namespace engine;

namespace {

struct AnimationSceneFile : ::testing::Test {
  Application app;
  Registry registry;
  AnimationSceneFile() {
    app.log().setConsole(false);
    installAnimation(app);
    registerAnimation(registry);
  }
  // The lambda borrows text and templates, both gone once load() returns, so the scene has to be
  // read by loadNow() here and not by a later load.
  void load(const std::string& text) {
    TemplateStore templates("no-templates", registry);
    app.scenes().registerScene("S", [&](Scene& s) { readSceneText(text, "S.json", s, registry, templates); });
    app.scenes().loadNow("S");
  }
};

TEST_F(AnimationSceneFile, MenuSwayFromTheFileRunsAndDumps) {
  load(R"({"objects": [{"name": "Cannon", "components": [{"type": "Animator", "controller": {
      "parameters": [{"name": "IsShooting", "type": "bool"}],
      "states": [{"name": "Sway", "clip": {"loop": true, "curves": [{"property": "localPosition", "interpolation": "smooth",
          "keys": [{"time": 0, "value": [-1, 0]}, {"time": 1, "value": [1, 0]}, {"time": 2, "value": [-1, 0]}]}]}}]}}]},
    {"name": "Tower", "components": [{"type": "AnimationPlayer", "clip": "idle", "clips": [{"name": "idle", "loop": true,
        "curves": [{"property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [2, 2, 2]}]}]}]}]}]})");
  SceneObject& cannon = *app.find("Cannon");
  for (int i = 0; i < 30; ++i) app.step(1.0 / 60.0);  // 0.5 s into the sway, shown at frame 31
  app.step(1.0 / 60.0);
  // The first step shows time 0, so step 31 shows 30/60 = 0.5 s. That is midway between the keys
  // at -1 and 1, where smooth easing also gives 0.
  EXPECT_NEAR(cannon.transform().localPosition().x, 0.f, 1e-4);
  EXPECT_TRUE(app.find("Tower")->getComponent<AnimationPlayer>()->isPlaying("idle"));

  const Json animator = dumpObject(cannon, registry)["components"][0];
  EXPECT_EQ(animator["controller"]["states"][0]["clip"]["curves"][0]["interpolation"], "smooth");
  // The text sets neither speed nor keepStateOnDisable, so this checks that defaults are dumped
  // too.
  for (const char* f : {"controller", "speed", "keepStateOnDisable"}) EXPECT_TRUE(animator.contains(f)) << f;
  const Json player = dumpObject(*app.find("Tower"), registry)["components"][0];
  for (const char* f : {"clips", "clip", "playAutomatically"}) EXPECT_TRUE(player.contains(f)) << f;
}

TEST_F(AnimationSceneFile, BrokenControllerIsRefusedWithItsPath) {
  try {
    load(R"({"objects": [{"name": "Panel", "components": [{"type": "Animator", "controller": {
        "states": [{"name": "Hidden", "transitions": [{"to": "Shown", "hasExitTime": true}]}]}}]}]})");
    FAIL() << "accepted";
  } catch (const SceneFileError& e) {
    EXPECT_EQ(e.file(), "S.json");
    // Only part of the path is compared, because the reader puts the object and component in front
    // of it.
    EXPECT_NE(e.where().find("controller/states/0/transitions/0/to"), std::string::npos) << e.where();
  }
}

}  // namespace
