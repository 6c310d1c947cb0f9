/*
 * Ties the campaign's component classes to the text names that scene files use. Each chain adds
 * one class under its name, then pairs strings with pointers to its fields and to the methods
 * buttons can call. The strings are separate from the C++ names: a member can be renamed here
 * alone, but changing a string breaks scenes that still use the old one. Fields left out of a
 * chain are filled at run time, by lookups or from the store.
 */
#include "penguin_defense/campaign/register_campaign.h"

#include "engine/animation/animator.h"
#include "engine/assets/ref_codec.h"
#include "engine/assets/registry.h"
#include "engine/physics3d/rigid_body3d.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/pickup_flight.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/campaign/enemy_health_bar.h"
#include "penguin_defense/campaign/game_manager.h"
#include "penguin_defense/campaign/erase_question.h"
#include "penguin_defense/campaign/game_over_manager.h"
#include "penguin_defense/campaign/loading_level.h"
#include "penguin_defense/campaign/menu_camera.h"
#include "penguin_defense/campaign/menu_manager.h"
#include "penguin_defense/campaign/menu_scene.h"
#include "penguin_defense/campaign/shop_manager.h"
#include "penguin_defense/campaign/tuto_manager.h"
#include "penguin_defense/campaign/win_manager.h"
#include "penguin_defense/combat/drag_movers.h"
#include "penguin_defense/combat/extra_weapon.h"
#include "penguin_defense/combat/towers.h"
#include "penguin_defense/shared/pengwin_health.h"

// A component, field or button method added to the campaign needs its entry here before a scene
// file can name it.
void registerCampaign(engine::Registry& registry) {
  // score and kill are inherited through BattleCounters, so their member pointers belong to a base
  // class; the explicit int and float name the value type instead of leaving it to be deduced.
  // Lnumber, score and kill are replaced from the store once the battle runs, so scene values for
  // them do not last. text, killtext, enemybar and pengHealth are absent because onStart finds
  // them by object name.
  registry.add<CoinsManager>("CoinsManager")
      .field("levels", &CoinsManager::levels)
      .field("Lnumber", &CoinsManager::Lnumber)
      .field<int>("score", &CoinsManager::score)
      .field<float>("kill", &CoinsManager::kill)
      .field("winLevel", &CoinsManager::winLevel)
      .field("winTarget", &CoinsManager::winTarget)
      .field("wincoins", &CoinsManager::wincoins)
      .field("looseLevel", &CoinsManager::looseLevel)
      .field("looseTarget", &CoinsManager::looseTarget)
      .field("loosecoins", &CoinsManager::loosecoins)
      .field("loosePanel", &CoinsManager::loosePanel)
      .field("winPanel", &CoinsManager::winPanel)
      .field("playermove", &CoinsManager::playermove)
      .field("close", &CoinsManager::close)
      .field("levelText", &CoinsManager::levelText)
      .field("lineBroken", &CoinsManager::lineBroken)
      .field("coinFlight", &CoinsManager::coinFlight)
      .field("winEarned", &CoinsManager::winEarned)
      .field("looseEarned", &CoinsManager::looseEarned)
      .method("GameOver", &CoinsManager::GameOver)
      .method("win", &CoinsManager::win)
      .method("nextLevel", &CoinsManager::nextLevel)
      .method("repeate", &CoinsManager::repeate)
      .method("ToHome", &CoinsManager::ToHome)
      .method("resett", &CoinsManager::resett)
      .method("battle", &CoinsManager::battle)
      .method("extraActivate", &CoinsManager::extraActivate)
      .method("activaterig", &CoinsManager::activaterig)
      .method("AllLevelManager", &CoinsManager::AllLevelManager);

  // The order of levelobjective matters: levelIndex picks the entry, and CoinsManager overwrites
  // levelIndex from the store every frame. That index is stored apart from the Lnumber that picks
  // the level object; nextLevel raises both by one, so the two lists have to be kept in step.
  registry.add<EnemyHealthBar>("EnemyHealthBar")
      .field("levelobjective", &EnemyHealthBar::levelobjective)
      .field("levelIndex", &EnemyHealthBar::levelIndex)
      .field("bar", &EnemyHealthBar::bar)
      .field("max_health", &EnemyHealthBar::max_health)
      .method("dec", &EnemyHealthBar::dec);

  // CoinsManager looks this component up on the object "PLAYER DEF P" and loses the battle once
  // its cur_health is 0 or less.
  registry.add<PengwinHealth>("PengwinHealth")
      .field("bar", &PengwinHealth::bar)
      .field("max_health", &PengwinHealth::max_health)
      .method("dec", &PengwinHealth::dec);

  // Only the two objects are set by the scene: onStart takes the animator from lose and finds the
  // tower by the "Player" tag. No method is listed, as the zone acts on trigger contact, not on a
  // button.
  registry.add<gameOvermanager>("gameOvermanager").field("lose", &gameOvermanager::lose).field("looose", &gameOvermanager::looose);

  // Registered by name alone, with nothing for a scene to set or call.
  registry.add<winManager>("winManager");

  registry.add<shopManager>("shopManager")
      .field("listtt", &shopManager::listtt)
      .field("butt", &shopManager::butt)
      .field("bullet", &shopManager::bullet)
      .field("particule", &shopManager::particule)
      .field("speedcost", &shopManager::speedcost)
      .field("Pshoot", &shopManager::Pshoot)
      .field("manager", &shopManager::manager)
      .field("powercost", &shopManager::powercost)
      .field("balancetext", &shopManager::balancetext)
      .field("speedtext", &shopManager::speedtext)
      .method("nextship1", &shopManager::nextship1)
      .method("nextship2", &shopManager::nextship2)
      .method("nextBulletSpeed", &shopManager::nextBulletSpeed);

  // This is the component's name; the scene object also called "GameManager" is the one where
  // CoinsManager looks for EnemyHealthBar.
  registry.add<GameManager>("GameManager")
      .field("win", &GameManager::win)
      .field("manager", &GameManager::manager)
      .field("enemys", &GameManager::enemys)
      .field("powercost", &GameManager::powercost)
      .field("Levels", &GameManager::Levels)
      .field("speedcost", &GameManager::speedcost)
      .field("Textinfo", &GameManager::Textinfo)
      .field("indexSpeed", &GameManager::indexSpeed)
      .field("indexPower", &GameManager::indexPower)
      .field("Pshoot", &GameManager::Pshoot)
      .field("panelshop", &GameManager::panelshop)
      .field("panelwin", &GameManager::panelwin)
      .method("nextSpeed", &GameManager::nextSpeed)
      .method("nextPower", &GameManager::nextPower)
      .method("startgame", &GameManager::startgame)
      .method("firrre", &GameManager::firrre)
      .method("nextLevel", &GameManager::nextLevel)
      .method("again", &GameManager::again)
      .method("reest", &GameManager::reest)
      .method("activaterig", &GameManager::activaterig);

  // The cover group and the menu camera are not listed, since the component takes the first of
  // each in the scene.
  registry.add<MenuScene>("MenuScene")
      .field("fadeINspeed", &MenuScene::fadeINspeed)
      .field("DesiredMenuPostion", &MenuScene::DesiredMenuPostion)
      .field("menucontainer", &MenuScene::menucontainer)
      .method("OnThematique", &MenuScene::OnThematique)
      .method("OnHelp", &MenuScene::OnHelp)
      .method("Onback", &MenuScene::Onback);

  registry.add<MenuCamera>("MenuCamera")
      .field("shopwaypoint", &MenuCamera::shopwaypoint)
      .field("levelwaypoint", &MenuCamera::levelwaypoint)
      .method("BacktoMenu", &MenuCamera::BacktoMenu)
      .method("movetoshop", &MenuCamera::movetoshop)
      .method("movetoLevel", &MenuCamera::movetoLevel);

  // Of the three labels only the level page's is set by the scene, and a menu may leave it out.
  registry.add<MenuManager>("MenuManager")
      .field("levelPageText", &MenuManager::levelPageText)
      .method("startGame", &MenuManager::startGame).method("resetgame", &MenuManager::resetgame);

  registry.add<loadingLevel>("loadingLevel")
      .field("panelLoding", &loadingLevel::panelLoding)
      .field("slid", &loadingLevel::slid)
      .field("progressText", &loadingLevel::progressText)
      .method("loadlevel", &loadingLevel::loadlevel);

  registry.add<tuto_manager>("tuto_manager").field("timeline", &tuto_manager::timeline);
  // A Yes button needs two calls, the erasing method and dismiss, because this component erases
  // nothing itself; No needs dismiss alone.
  registry.add<EraseQuestion>("EraseQuestion")
      .field("panel", &EraseQuestion::panel)
      .method("ask", &EraseQuestion::ask)
      .method("dismiss", &EraseQuestion::dismiss);
}
