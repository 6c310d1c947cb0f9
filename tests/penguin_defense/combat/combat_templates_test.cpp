/*
 * Loads each JSON file of the combat template folder through the real template store, with the
 * component types of the engine, combat and effects registered first. A template that cannot be
 * read becomes a test failure carrying its path and the error text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/register_animation.h"
#include "engine/assets/install_assets.h"
#include "engine/assets/template_store.h"
#include "engine/audio/register_audio.h"
#include "engine/core/application.h"
#include "engine/physics3d/register_physics3d.h"
#include "engine/render/register_render.h"
#include "engine/ui/register_ui.h"
#include "penguin_defense/combat/register_combat.h"
#include "utilities/effects/register_utilities_effects.h"

using namespace engine;

// Every battle template the scenes copy reads and validates against the registered types.
TEST(CombatTemplates, EveryTemplateOfTheBattleReads) {
  Application app;
  app.log().setConsole(false);
  Registry registry;
  registerPhysics3D(registry);
  registerRender(registry);
  registerUi(registry);
  registerAudio(registry);
  registerAnimation(registry);
  registerCombat(registry);
  registerUtilitiesEffects(registry);
  const std::filesystem::path assets = std::filesystem::path(ARCADE_SOURCE_DIR) / "assets";
  installAssets(app, assets, std::move(registry));
  auto& store = app.get<TemplateStore>();
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(assets / "templates" / "combat")) {
    if (entry.path().extension() != ".json") continue;
    const std::string path = "combat/" + entry.path().stem().string();
    SCOPED_TRACE(path);
    // Catching per file lets the loop go on, so one run reports every broken template.
    try {
      store.get(path);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    ++read;
  }
  // Guards against passing on an empty or nearly empty folder, where the loop would have checked
  // little or nothing.
  EXPECT_GE(read, 10);
}
