/*
 * Plays a small battle through its start, win, loss, next level, panel buttons and lose zone, and
 * reads the outcome from panels, texts, sound counts and stored keys. The fixture registers a
 * builder for "Main"; a test stores the keys it needs, then opens the battle, which builds the
 * scene and runs one frame. After that, most tests steer it through the stored "kill" number and
 * the penguin's hits, and step frames so that the components' own checks notice. Each opening of
 * "Main" points the fixture's pointers at the new scene's objects.
 */
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/physics3d/box_collider3d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/physics3d/sphere_collider3d.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/campaign/enemy_health_bar.h"
#include "penguin_defense/campaign/game_over_manager.h"
#include "penguin_defense/combat/enemy_manager.h"
#include "penguin_defense/combat/timed_spawner.h"
#include "penguin_defense/combat/towers.h"
#include "penguin_defense/shared/campaign_keys.h"
#include "penguin_defense/shared/pengwin_health.h"
#include "support/campaign_fixture.h"

using namespace engine;

namespace {

// A battle of three levels (objectives 3, 5 and 8 kills) with two defenders, one player
// tower, a spawner and two enemies, opened as the scene "Main".
struct LevelFlow : campaign_test::CampaignApp {
  CoinsManager* coins = nullptr;
  EnemyHealthBar* objective = nullptr;
  PengwinHealth* penguin = nullptr;
  TimedSpawner* spawner = nullptr;
  TimedSpawner* idleSpawner = nullptr;  // on a level not being played (inactive)
  std::vector<SceneObject*> levels;
  SceneObject* winPanel = nullptr;
  SceneObject* losePanel = nullptr;
  Text *scoreText = nullptr, *killText = nullptr, *objectiveText = nullptr;
  Text *winLevel = nullptr, *winTarget = nullptr, *winCoins = nullptr, *loseLevel = nullptr;
  Image *killBar = nullptr, *healthBar = nullptr;

  // Only registers the builder; nothing exists until the scene opens, so a test can fill the store
  // first.
  LevelFlow() {
    contents["Main"] = [this](Scene& s) { build(s); };
  }

  Text& text(Scene& s, const char* name, SceneObject* parent = nullptr) {
    return s.createObject(name, parent, true).addComponent<Text>();
  }

  void build(Scene& s) {
    // The builder runs again whenever "Main" is reopened; without this the list would grow to six,
    // its first three entries pointing into the scene that was left.
    levels.clear();
    for (const char* name : {"Level 0", "Level 1", "Level 2"}) levels.push_back(&s.createObject(name));
    scoreText = &text(s, "score");
    killText = &text(s, "killtext");
    objectiveText = &text(s, "TextLevelIndex");
    winPanel = &s.createObject("WinPanel", nullptr, true);
    winPanel->setActive(false);
    // Both panels have a child called "Level", so the parent and not the name tells them apart.
    winLevel = &text(s, "Level", winPanel);
    winTarget = &text(s, "Target", winPanel);
    winCoins = &text(s, "Coins", winPanel);
    losePanel = &s.createObject("LosePanel", nullptr, true);
    losePanel->setActive(false);
    loseLevel = &text(s, "Level", losePanel);
    killBar = &s.createObject("KillBar", nullptr, true).addComponent<Image>();
    healthBar = &s.createObject("HealthBar", nullptr, true).addComponent<Image>();

    auto& gm = s.createObject("GameManager");
    coins = &gm.addComponent<CoinsManager>();
    for (auto* l : levels) coins->levels.emplace_back(l);
    coins->winPanel = winPanel;
    coins->loosePanel = losePanel;
    coins->winLevel = winLevel;
    coins->winTarget = winTarget;
    coins->wincoins = winCoins;
    coins->looseLevel = loseLevel;
    objective = &gm.addComponent<EnemyHealthBar>();
    // One objective per level, in the order of the levels: index 0 needs 3 kills, index 1 needs 5,
    // index 2 needs 8.
    objective->levelobjective = {3.f, 5.f, 8.f};
    objective->bar = killBar;

    auto& line = s.createObject("PLAYER DEF P");
    penguin = &line.addComponent<PengwinHealth>();
    penguin->bar = healthBar;
    for (const char* name : {"Defender A", "Defender B"}) s.createObject(name, &line).setTag("defend");
    s.createObject("Player", &line).setTag("Player");

    auto& spawn = s.createObject("Spawner", levels[0]);
    spawn.setTag("spawn");
    spawner = &spawn.addComponent<TimedSpawner>();
    // Both times lie far beyond the few seconds a test runs, so the counts can rely on the two
    // enemies made below.
    spawner->spawnTime = 100.f;
    spawner->spawnDelay = 100.f;
    // Sits under a level that is inactive once the battle opens, so a search through active
    // objects alone would miss it.
    auto& idle = s.createObject("Spawner", levels[1]);
    idle.setTag("spawn");
    idleSpawner = &idle.addComponent<TimedSpawner>();
    idleSpawner->spawnTime = 100.f;
    idleSpawner->spawnDelay = 100.f;
    for (const char* name : {"Enemy A", "Enemy B"}) {
      auto& e = s.createObject(name);
      e.setTag("Enemy");
      e.addComponent<EnemyManager>().health = 30.f;
    }
  }

  // Keys such as "score" and "lnumber" go into the store before this call, but kills after it,
  // because the level start erases "kill".
  void openBattle() {
    app.scenes().loadNow("Main");
    frames(1);
  }
  // Sets the total and adds nothing: 2 and then 3 means three kills, not five.
  void killed(float n) { store->setFloat("kill", n); }
};

TEST_F(LevelFlow, LevelStartClearsKillsKeepsCoinsAndShowsTheDisplay) {
  // Nine is above the first objective of 3, so a leftover that was not cleared would meet it at
  // once.
  store->setFloat("kill", 9.f);
  store->setInt("score", 24);
  openBattle();
  EXPECT_FALSE(store->hasKey("kill"));
  EXPECT_EQ(played("start01"), 1u);
  EXPECT_EQ(winLevel->text(), " Level 0");
  EXPECT_EQ(loseLevel->text(), " Level 0");
  EXPECT_EQ(scoreText->text(), "24");
  EXPECT_EQ(winCoins->text(), "24");
  EXPECT_EQ(killText->text(), "0");
  EXPECT_EQ(objectiveText->text(), "/  3");
  EXPECT_EQ(coins->score, 24);
  EXPECT_TRUE(levels[0]->activeSelf());
  EXPECT_FALSE(levels[1]->activeSelf());

  killed(2.f);
  frames(1);
  EXPECT_EQ(killText->text(), "2");
  EXPECT_EQ(winTarget->text(), "2");
  EXPECT_FLOAT_EQ(coins->kill, 2.f);
  // Two of three kills fill two thirds of the bar, short of the objective, so the win panel stays
  // down.
  EXPECT_FLOAT_EQ(killBar->fillAmount(), 2.f / 3.f);
  EXPECT_FALSE(winPanel->activeSelf());
}

TEST_F(LevelFlow, BattleMusicStartsFiveSecondsIn) {
  openBattle();
  // The two checks stand a tenth of a second either side of the mark, so the exact frame of the
  // cue does not matter.
  runUntil(4.9);
  EXPECT_EQ(played("background"), 0u);
  runUntil(5.1);
  EXPECT_EQ(played("background"), 1u);
}

TEST_F(LevelFlow, ReachingTheObjectiveRunsTheWinSequenceOnce) {
  openBattle();
  runUntil(5.1);  // music on
  killed(3.f);    // exactly the objective
  frames(1);
  EXPECT_TRUE(winPanel->activeSelf());
  EXPECT_FALSE(losePanel->activeSelf());
  EXPECT_TRUE(spawner->stopspawning);
  EXPECT_TRUE(idleSpawner->stopspawning) << "a spawner of a level not being played stops too";
  EXPECT_EQ(stopped("background"), 1u);
  EXPECT_EQ(played("win"), 1u);
  // One per enemy; the defenders and the player are removed as well but add no explosion to the
  // count.
  EXPECT_EQ(played("explode"), 2u);
  // The objects are looked up one frame after the panel shows, so they need not vanish in the very
  // same frame.
  frames(1);
  EXPECT_TRUE(app.findAllWithTag("Enemy").empty());
  EXPECT_TRUE(app.findAllWithTag("defend").empty());
  EXPECT_TRUE(app.findAllWithTag("Player").empty());

  // The finished battle stays finished: no cue restarted, nothing cleared again.
  frames(30);
  // Counts still at one show that the sequence runs once, not in every frame after the objective
  // is met.
  EXPECT_EQ(played("win"), 1u);
  EXPECT_EQ(stopped("background"), 1u);
  EXPECT_TRUE(coins->hasWon());
}

TEST_F(LevelFlow, TenHitsFromFullHealthLoseTheLevel) {
  openBattle();
  // Each hit takes a tenth of full health, so nine leave the bar at 0.1 and the level still
  // running.
  for (int i = 0; i < 9; ++i) penguin->dec();
  frames(1);
  EXPECT_FALSE(losePanel->activeSelf());
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 0.1f);
  penguin->dec();
  // Health and bar are read before the next frame: the hit itself updates both, while the panel
  // waits for a per-frame check.
  EXPECT_FLOAT_EQ(penguin->cur_health, 0.f);
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 0.f);
  frames(1);
  EXPECT_TRUE(losePanel->activeSelf());
  EXPECT_FALSE(winPanel->activeSelf());
  EXPECT_TRUE(spawner->stopspawning);
  EXPECT_TRUE(idleSpawner->stopspawning) << "a spawner of a level not being played stops too";
  EXPECT_EQ(played("explode"), 2u);  // once per enemy, though both the penguin and the controller test
  frames(10);
  EXPECT_EQ(played("explode"), 2u);
  EXPECT_EQ(store->getFloat("kill"), 0.f);  // clearing the battle pays nothing
  EXPECT_TRUE(coins->hasLost());
}

TEST_F(LevelFlow, WinAndLossInTheSameFrameShowBothPanels) {
  openBattle();
  // Both endings become due before the same frame, and neither may keep the other's panel from
  // showing.
  killed(3.f);
  for (int i = 0; i < 10; ++i) penguin->dec();
  frames(1);
  EXPECT_TRUE(winPanel->activeSelf());
  EXPECT_TRUE(losePanel->activeSelf());
}

TEST_F(LevelFlow, NextLevelAdvancesBothIndexesAndKeepsTheCoins) {
  openBattle();
  store->setInt("score", 40);
  killed(3.f);
  frames(1);
  coins->nextLevel();
  // The two indexes must move together, as the next scene's level and objective are expected to
  // match: level 1 with 5 kills. The keys change within the call, ahead of the scene.
  EXPECT_EQ(store->getInt("lnumber"), 1);
  EXPECT_EQ(store->getInt("levelindex"), 1);
  EXPECT_FALSE(store->hasKey("kill"));
  EXPECT_FALSE(winPanel->activeSelf());
  frames(1);  // the scene opens after the frame
  // The first opening was the one by openBattle, the second comes from nextLevel.
  EXPECT_EQ(opened["Main"], 2);
  // The new scene needs a frame of its own before its texts are filled in.
  frames(1);
  EXPECT_EQ(winLevel->text(), " Level 1");
  EXPECT_EQ(objectiveText->text(), "/  5");
  EXPECT_EQ(scoreText->text(), "40");
  EXPECT_FALSE(levels[0]->activeSelf());
  EXPECT_TRUE(levels[1]->activeSelf());
}

TEST_F(LevelFlow, PastTheLastLevelTheLastLevelAndObjectiveStandForTheRest) {
  // Index 2 is the last of three levels, so the next step leads past the end of both lists.
  store->setInt("lnumber", 2);
  store->setInt("levelindex", 2);
  openBattle();
  // No kills are stored first: moving on does not depend on a win.
  coins->nextLevel();
  frames(2);
  EXPECT_EQ(store->getInt("lnumber"), 3);
  // The label keeps counting to 3, while the level object and the objective stay at index 2, hence
  // 8 kills.
  EXPECT_EQ(winLevel->text(), " Level 3");
  EXPECT_EQ(objectiveText->text(), "/  8");
  EXPECT_TRUE(levels[2]->activeSelf());
  EXPECT_FALSE(levels[0]->activeSelf());
  EXPECT_FALSE(logs.containsError("EnemyHealthBar"));
  EXPECT_FALSE(logs.containsError("CoinsManager"));
}

// The application holds both games: a campaign reset erases the campaign's keys and the sound
// switches, and never the stone shooter's four keys.
TEST_F(LevelFlow, PanelButtonsOpenTheirSceneAndKeepOrClearTheStoredKeys) {
  // One row per button: the method to press, the scene it must open, and which keys must outlive
  // it. A row with reset set also has the whole list of campaign keys checked for erasure.
  struct Case {
    const char* name;
    void (CoinsManager::*button)();
    const char* scene;
    bool keepsScore, keepsLevel, reset;
  };
  const Case cases[] = {
      {"retry", &CoinsManager::repeate, "Main", true, true, false},
      {"home", &CoinsManager::ToHome, "ZURA - dazevuz", false, true, false},
      {"reset", &CoinsManager::resett, "ZURA - dazevuz", false, false, true},
      {"new campaign", &CoinsManager::battle, "Main", false, false, true},
  };
  const char* const otherGame[] = {"BestScore", "CoinsCount", "Power", "Speed"};
  // Written out here, not taken from the campaign's own list, so a key missing there shows.
  const char* const campaignKeys[] = {"score", "kill", "lnumber", "levelindex", "gamelevel", "speedshoot", "bulletsindex",
                                      "bulletsindex2", "bulletsindex3", "bulletsindex4", "Powercost", "Powercost2",
                                      "Powercost3", "Powercost4", "towerindex", "towerindex2", "towerindex3", "towerindex4",
                                      "bulletsindexP", "prefabsIndex", "coins", "shopshipindex", "canshot1", "canshot2"};
  openBattle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Openings are counted per case; the battle opened before the loop and between cases would
    // otherwise add to "Main".
    opened.clear();
    // Every key is filled anew for each case, so one that a reset skips is found still present.
    for (const char* key : campaignKeys) store->setInt(key, 3);
    for (std::string_view key : sound_keys::kAll) store->setInt(key, 1);
    // These two replace the 3 that the loop above has just written.
    store->setInt("score", 12);
    store->setInt("lnumber", 1);
    for (const char* key : otherGame) store->setInt(key, 99);
    // Pressed inside a frame, as a button is: the scene opens after it.
    coins->invoke("press", 0.f, [target = coins, button = c.button] { (target->*button)(); });
    frames(1);
    EXPECT_EQ(opened[c.scene], 1);
    EXPECT_EQ(store->hasKey("score"), c.keepsScore);
    EXPECT_EQ(store->hasKey("lnumber"), c.keepsLevel);
    for (const char* key : otherGame) EXPECT_EQ(store->getInt(key), 99) << key;
    if (c.reset) {
      for (std::string_view key : campaignKeys) {
        // Left out because a new campaign stores this key itself; its value is checked below.
        if (key != "gamelevel") {
          EXPECT_FALSE(store->hasKey(key)) << key;
        }
      }
      for (std::string_view key : sound_keys::kAll) EXPECT_FALSE(store->hasKey(key)) << key;
    }
    // Made a string so that the characters are compared and not two pointers.
    if (std::string(c.name) == "new campaign") {
      EXPECT_EQ(store->getInt("gamelevel"), 1);
    }
    // The button has replaced the scene, so the next case needs a fresh battle and the new
    // CoinsManager that the builder puts in coins.
    app.scenes().loadNow("Main");
    frames(1);
  }
}

TEST_F(LevelFlow, AnEnemyInTheLoseZoneSilencesThePlayerTowerOnceAndTheBattleGoesOn) {
  // The zone works by a trigger contact, which needs the physics system in place.
  installPhysics3D(app);
  openBattle();
  SceneObject& playerTower = *app.find("Player");
  auto& muzzle = app.createObject("Muzzle");
  // The muzzle gives FirePoint one entry, so finding it empty later shows that it was cleared.
  auto& tower = addConfigured<PlayerShoot>(playerTower, [&](PlayerShoot& t) { t.FirePoint.emplace_back(&muzzle); });
  auto& lose = app.createObject("Lose animation");
  auto& animator = lose.addComponent<Animator>();
  // A controller with one state and no transition: nothing can use up the "lose" trigger, so it
  // can still be read as set frames later.
  AnimatorController controller;
  AnimatorParameter trigger;
  trigger.name = "lose";
  trigger.type = ParameterType::Trigger;
  controller.parameters.push_back(trigger);
  AnimatorState idle;
  idle.name = "Idle";
  controller.states.push_back(idle);
  animator.setController(controller);
  auto& message = app.createObject("Lost message");
  auto& zone = app.createObject("Lose zone");
  zone.transform().setPosition({0, 0, 5});
  zone.addComponent<BoxCollider3D>().setTrigger(true);
  addConfigured<gameOvermanager>(zone, [&](gameOvermanager& g) {
    g.lose = &lose;
    g.looose = &message;
  });
  auto enemy = [&](const char* name, float z) -> SceneObject& {
    auto& e = app.createObject(name);
    e.setTag("Enemy");
    e.transform().setPosition({0, 0, z});
    auto& body = e.addComponent<RigidBody3D>();
    // Without gravity and kinematic, the body stays where it was put, so the contact comes from
    // its position alone.
    body.setUseGravity(false);
    body.setKinematic(true);
    e.addComponent<SphereCollider3D>().setRadius(0.5f);
    return e;
  };
  // The message was created active; this frame lets the zone hide it before an enemy arrives.
  frames(1);
  EXPECT_FALSE(message.activeSelf());
  auto& first = enemy("Intruder", 5.f);
  // Only 0.2 from the zone's position with a radius of 0.5, so both enemies overlap the zone from
  // the same frame on.
  auto& second = enemy("Second intruder", 5.2f);
  frames(3);

  EXPECT_TRUE(tower.FirePoint.empty());
  EXPECT_FALSE(tower.enabled());
  EXPECT_TRUE(message.activeSelf());
  EXPECT_TRUE(animator.getTrigger("lose"));
  EXPECT_FALSE(first.activeSelf());
  EXPECT_TRUE(second.activeSelf());  // the zone acted once and is gone
  EXPECT_EQ(app.find("Lose zone"), nullptr);
  // Silencing the tower is not a defeat: the penguin took no hit, so the controller reports no
  // loss.
  EXPECT_FALSE(losePanel->activeSelf());
  EXPECT_FALSE(coins->hasLost());
}

}  // namespace
