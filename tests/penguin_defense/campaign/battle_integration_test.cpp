/*
 * Steps the campaign's scenes frame by frame and checks battles won and lost, the way from the
 * home menu through the tutorial to the battle, and how the levels grow harder. The fixture
 * installs the engine's services first and the assets last, and a test then loads a scene before
 * it plays frames. A bot is called around each step of play(), while tap() steps the application
 * without it. Results are read from the bot's record of levels, from the store, which outlives
 * scene changes, and from the recorded sounds and errors.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "apps/campaign_bot.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/register_animation.h"
#include "engine/assets/install_assets.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/audio/register_audio.h"
#include "engine/core/application.h"
#include "engine/guikit/register_guikit.h"
#include "engine/input/input.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/register_physics3d.h"
#include "engine/render/register_render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_geometry.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/slider.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/campaign/enemy_health_bar.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "penguin_defense/combat/timed_spawner.h"
#include "penguin_defense/combat/translate.h"
#include "penguin_defense/campaign/register_campaign.h"
#include "penguin_defense/combat/register_combat.h"
#include "utilities/audio/register_utilities_audio.h"
#include "utilities/effects/register_utilities_effects.h"

using namespace engine;

namespace {

// Names without the "campaign_" that the constructor puts before them; checks on sounds use the
// full name.
const char* const kClips[] = {"start01", "background", "win", "explode", "coins", "ele", "click", "404", "speedup", "powerup", "menu"};

// The campaign as the application runs it: every engine service, the scenes and templates of
// assets/, an in-memory store and a recording sound output.
struct Campaign : ::testing::Test {
  // Declared first because the log capture and the bot are built from it, and so it is destroyed
  // after them.
  Application app{1};
  LogCapture logs{app.log()};
  // This pointer and the next own nothing: they point at objects handed to the application in the
  // constructor.
  SettingsStore* store = nullptr;
  RecordingAudioOutput* sounds = nullptr;
  arcade::CampaignBot bot{app};
  static constexpr double kDt = 1.0 / 60.0;

  Campaign() {
    app.log().setConsole(false);
    tween::installTweens(app);
    installAnimation(app);
    auto output = std::make_unique<RecordingAudioOutput>(app.time());
    // Taken before the move below leaves output empty; moving the unique_ptr does not move the
    // object, so the pointer stays good.
    sounds = output.get();
    auto& audio = installAudio(app, std::move(output));
    for (const char* name : kClips) {
      AudioClipDesc c;
      c.name = std::string("campaign_") + name;
      // The lengths are set here: the background lasts 30 seconds and every other clip 0.4.
      c.duration = std::string(name) == "background" ? 30.f : 0.4f;
      audio.library().add(c);
    }
    installInput(app);
    installPhysics3D(app);
    installUi(app);
    store = &app.add<SettingsStore>(SettingsStore::inMemory(app.log()));
    // Filled by every module before it is moved into installAssets; a registration added later has
    // to go above that call.
    Registry registry;
    registerPhysics3D(registry);
    registerRender(registry);
    registerUi(registry);
    registerAudio(registry);
    registerAnimation(registry);
    registerGuiKit(registry);
    registerCombat(registry);
    registerUtilitiesEffects(registry);
    registerCampaign(registry);
    registerUtilitiesAudio(registry);
    installAssets(app, std::filesystem::path(ARCADE_SOURCE_DIR) / "assets", std::move(registry));
    app.scenes().setBuildList({"Launcher", "Tutorial", "Main", "ZURA - dazevuz"});
  }

  // A frame is 1/60 second of game time, so play(120) covers two seconds.
  void play(int frames) {
    for (int i = 0; i < frames; ++i) {
      bot.beforeFrame();
      app.step(kDt);
      bot.afterFrame();
    }
  }
  // Frames until the first battle is decided, at most `limit`.
  int playUntilDecided(int limit) {
    // Returns the index of the deciding frame counted from 0, or the limit itself when time runs
    // out. The bot may have no level recorded yet, hence the check for empty before front().
    for (int i = 0; i < limit; ++i) {
      play(1);
      if (!bot.levels().empty() && bot.levels().front().result != "unfinished") return i;
    }
    return limit;
  }
};

TEST_F(Campaign, TheBattleSceneLoadsCleanly) {
  app.scenes().loadNow("Main");
  play(120);
  for (const auto& e : logs.errors()) ADD_FAILURE() << e;
  EXPECT_NE(app.find("GameManager"), nullptr);
  // Exactly one start over the 120 frames, so a sound begun again would fail as well as one never
  // begun.
  EXPECT_EQ(sounds->starts("campaign_start01").size(), 1u);
}

TEST_F(Campaign, TheBotWinsTheFirstLevelAndGoesOnWithItsCoins) {
  app.scenes().loadNow("Main");
  // 60 * 60 * 4 = 14400 frames, four minutes of game time; a battle still open by then fails the
  // next check as "unfinished".
  const int frames = playUntilDecided(60 * 60 * 4);
  ASSERT_EQ(bot.levels().front().result, "won") << "after " << frames << " frames";
  EXPECT_GE(bot.levels().front().kills, 6.f);
  // Copied now, before the frames below let the bot go on to the next battle.
  const int coins = bot.levels().front().coins;
  play(120);  // the panel's next-level button
  EXPECT_EQ(store->getInt("lnumber"), 1);
  EXPECT_EQ(store->getInt("levelindex"), 1);
  ASSERT_GE(bot.levels().size(), 2u);
  EXPECT_EQ(bot.levels()[1].level, 1);
  EXPECT_EQ(store->getInt("score"), coins);  // carried into the next battle (unless already spent)
}

TEST_F(Campaign, ABattleNobodyDefendsIsLostAndRetriedWithTheSameLevel) {
  // Set before the scene loads, so the bot is passive from the battle's first frame.
  bot.setPassive(true);
  app.scenes().loadNow("Main");
  const int frames = playUntilDecided(60 * 60 * 6);
  ASSERT_EQ(bot.levels().front().result, "lost") << "after " << frames << " frames";
  EXPECT_LE(bot.levels().front().health, 0.f);
  play(120);  // retry
  ASSERT_GE(bot.levels().size(), 2u);
  EXPECT_EQ(bot.levels()[1].level, 0);
  EXPECT_EQ(store->getInt("lnumber"), 0);
}

// A person's tap on a button: press in one frame, release in the next.
void tap(Campaign& c, const char* path) {
  // A failed ASSERT in here leaves only tap(); the test that called it goes on.
  SceneObject* o = c.app.find(path);
  ASSERT_NE(o, nullptr) << path;
  ASSERT_NE(o->rectTransform(), nullptr) << path;
  const auto quad = screenCorners(*o->rectTransform());
  ASSERT_TRUE(quad) << path;
  Vec2 centre(0.f);
  // A quarter of each of the four corners adds up to the centre: (0,0), (100,0), (100,40) and
  // (0,40) give (50,20).
  for (const Vec2& p : *quad) centre += p * 0.25f;
  auto& input = c.app.get<Input>();
  // Static, so each tap gets a touch id of its own, from 101 on; the release must use the id of
  // its press.
  static int id = 100;
  input.pressTouch(++id, centre);
  c.app.step(Campaign::kDt);
  input.releaseTouch(id, centre);
  c.app.step(Campaign::kDt);
}

TEST_F(Campaign, FromTheHomeMenuTheStartButtonLoadsTheTutorialFirstAndTheBattleAfterANewCampaign) {
  app.scenes().loadNow("ZURA - dazevuz");
  play(10);
  EXPECT_FALSE(app.find("Canvas/Loading"));  // hidden until a load starts
  tap(*this, "Canvas/Pages/Start page/Start");
  ASSERT_TRUE(app.find("Canvas/Loading"));
  std::vector<float> bar;
  // The bar is read before each step, so the last value comes from the frame before the switch and
  // may fall short of full. That is why the check below asks for 0.6 / 0.9, about 0.67, and not 1.
  for (int i = 0; i < 60 && app.activeScene().name() == "ZURA - dazevuz"; ++i) {
    if (SceneObject* b = app.find("Canvas/Loading/Bar")) bar.push_back(b->getComponent<Slider>()->value());
    play(1);
  }
  EXPECT_EQ(app.activeScene().name(), "Tutorial");
  // With fewer than two samples the sorted check would pass without showing that anything moved.
  ASSERT_GE(bar.size(), 2u);
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  EXPECT_GE(bar.back(), 0.6f / 0.9f);  // full in the frame the scene switches in

  // The tutorial's script spends its 1000 coins on the three weapons and one tower level.
  play(1);
  EXPECT_EQ(store->getInt("prefabsIndex"), 1);
  play(60 * 29);
  EXPECT_EQ(store->getInt("prefabsIndex"), 0);
  // The purchases leave 1000 - 340 = 660, and each kill adds 4: five kills would make it 680.
  EXPECT_EQ(store->getInt("score"), 1000 - 100 - 80 - 60 - 100 + 4 * static_cast<int>(store->getFloat("kill")));
  EXPECT_EQ(store->getInt("Powercost"), 1);
  EXPECT_FALSE(app.find("Canvas/Timeline"));
  EXPECT_EQ(sounds->starts("campaign_ele").size(), 1u);

  // A new campaign from a lost battle, then home and start again: the battle this time.
  store->setInt("BestScore", 5);
  tap(*this, "Canvas/HUD/Play");
  play(5);
  ASSERT_EQ(app.activeScene().name(), "Main");
  // The manager is looked up afresh for each call, so no pointer is held across frames in which
  // the scene may change.
  app.findObjectOfType<CoinsManager>()->battle();
  play(5);
  EXPECT_EQ(store->getInt("BestScore"), 5);  // the other game's best score is not the campaign's to erase
  EXPECT_EQ(store->getInt("gamelevel"), 1);
  app.findObjectOfType<CoinsManager>()->ToHome();
  play(5);
  ASSERT_EQ(app.activeScene().name(), "ZURA - dazevuz");
  tap(*this, "Canvas/Pages/Start page/Start");
  // The same button led to the tutorial before; 60 frames is also the most the first load was
  // given.
  play(60);
  EXPECT_EQ(app.activeScene().name(), "Main");
}

TEST_F(Campaign, TheHomeSceneLoadsCleanly) {
  app.scenes().loadNow("ZURA - dazevuz");
  play(180);
  for (const auto& e : logs.errors()) ADD_FAILURE() << e;
  EXPECT_EQ(store->getInt("sound_on"), 1);  // the kit's first run
}

}  // namespace

namespace {

// What a level sends: the health arriving per second over all its spawners, its fastest enemy
// and the kills it asks for — read from the copies its spawners really make.
struct LevelPace {
  float healthPerSecond = 0.f, fastest = 0.f, objective = 0.f;
  size_t spawners = 0;
};

// Measures every level within one loaded scene, without playing them through, and then compares
// neighbours.
TEST_F(Campaign, EveryLevelOfTheShippedBattleSendsMoreFasterAndTougherEnemiesThanTheOneBefore) {
  app.scenes().loadNow("Main");
  play(1);
  SceneObject* manager = app.find("GameManager");
  ASSERT_NE(manager, nullptr);
  const auto* coins = manager->getComponent<CoinsManager>();
  const auto* objectives = manager->getComponent<EnemyHealthBar>();
  ASSERT_TRUE(coins && objectives);
  ASSERT_GE(coins->levels.size(), 10u);
  // The two lists run in parallel: index i is the same level in both.
  ASSERT_EQ(objectives->levelobjective.size(), coins->levels.size());
  std::vector<LevelPace> paces;
  for (size_t i = 0; i < coins->levels.size(); ++i) {
    SceneObject* level = coins->levels[i].get();
    ASSERT_NE(level, nullptr) << "level " << i;
    LevelPace pace;
    pace.objective = objectives->levelobjective[i];
    for (TimedSpawner* spawner : level->getComponentsInChildren<TimedSpawner>(true)) {
      // Clears the enemies already there and runs a frame so that they are gone, leaving the
      // search below to find just the one this spawner makes.
      for (SceneObject* old : app.findAllWithTag("Enemy")) old->destroy();
      play(1);
      // Has to follow the frame above, and no frame may run between it and the spawn.
      level->setActive(true);  // a switched-off level spawns nothing; the controller switches it off again
      spawner->spawnobject();
      const auto made = app.findAllWithTag("Enemy");
      ASSERT_EQ(made.size(), 1u) << level->name();
      const auto* move = made[0]->getComponent<Translate>();
      const auto* enemy = made[0]->getComponent<EnemyManager>();
      ASSERT_TRUE(move && enemy) << level->name();
      // Guards the division below.
      ASSERT_GT(spawner->spawnDelay, 0.f);
      // An enemy of 10 health every 2 seconds adds 5; the spawners of a level are summed.
      pace.healthPerSecond += enemy->health / spawner->spawnDelay;
      pace.fastest = std::max(pace.fastest, move->speed);
      ++pace.spawners;
    }
    paces.push_back(pace);
  }
  for (size_t i = 1; i < paces.size(); ++i) {
    const LevelPace &was = paces[i - 1], &is = paces[i];
    // Health must grow by more than 5 percent a level, from 10 to above 10.5, and the objective
    // must rise; speed and the number of spawners may stay equal.
    EXPECT_GT(is.healthPerSecond, was.healthPerSecond * 1.05f) << "level " << i;
    EXPECT_GE(is.fastest, was.fastest) << "level " << i;
    EXPECT_GE(is.spawners, was.spawners) << "level " << i;
    EXPECT_GT(is.objective, was.objective) << "level " << i;
  }
  ASSERT_FALSE(paces.empty());
  // Needed because the loop lets speed stay level throughout: a first level at 2 asks for more
  // than 2.6 in the last.
  EXPECT_GT(paces.back().fastest, paces.front().fastest * 1.3f) << "the last levels' enemies are faster";
}

}  // namespace
