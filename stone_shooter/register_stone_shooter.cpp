/*
 * Fills the registry with the component types that scenes may name, tying a string to a C++ class
 * together with its editor fields, the components it needs beside it and, for a few types,
 * callable methods and value checks. The work is one run of chained calls: registry.add opens a
 * type's description and the calls after it extend that description. Types built on a framework
 * base pass through describeBase or describeCanvasElement first, and their own fields follow on
 * what the helper returns. The strings are the contract with stored scenes, so changing one here
 * means changing the scenes that use it.
 */
#include "stone_shooter/register_stone_shooter.h"

#include "engine/animation/animator.h"
#include "engine/assets/ref_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/template_ref.h"
#include "engine/render/particle_effect.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/rigid_body2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pickup_flight.h"
#include "engine/ui/text.h"
#include "engine/audio/audio_source.h"
#include "framework/ui/ui_schemas.h"
#include "stone_shooter/game/bound.h"
#include "stone_shooter/game/bounds_generator_manager.h"
#include "stone_shooter/game/break_pieces.h"
#include "stone_shooter/game/bullet.h"
#include "stone_shooter/game/camera_main.h"
#include "stone_shooter/game/cannon_death.h"
#include "stone_shooter/game/coin.h"
#include "stone_shooter/game/coin_manager.h"
#include "stone_shooter/game/game_manager.h"
#include "stone_shooter/game/player.h"
#include "stone_shooter/game/player_base.h"
#include "stone_shooter/game/score_manager.h"
#include "stone_shooter/game/sound_manager.h"
#include "stone_shooter/game/stone.h"
#include "stone_shooter/game/stone_generator.h"
#include "stone_shooter/game/universal_input.h"
#include "stone_shooter/game/vibration_manager.h"
#include "stone_shooter/game/wheel.h"
#include "stone_shooter/ui/coin_counter.h"
#include "stone_shooter/ui/coin_picked_up_canvas.h"
#include "stone_shooter/ui/coin_pickup_flight.h"
#include "stone_shooter/ui/game.h"
#include "stone_shooter/ui/game_over.h"
#include "stone_shooter/ui/menu.h"
#include "stone_shooter/ui/picked_up_coin_text.h"
#include "stone_shooter/ui/upgrade.h"

namespace Quarrix {

// Scene data is matched against these strings, and a name that was not registered is refused as an
// unknown component or an unknown field, with its JSON path. A new editor field therefore takes
// two edits: the member in its header and a field line here.
void registerStoneShooter(engine::Registry& registry) {
  using Orlix::UI::describeBase;
  using Orlix::UI::describeCanvasElement;

  // --- game state and input
  registry.add<GameManager>("Quarrix::GameManager");
  // needs names a component that must sit on the same object. A scene that leaves it out is
  // refused while it is read, before the component could run without its neighbour.
  registry.add<UniversalInput>("Quarrix::UniversalInput").needs<engine::Image>();

  // --- the cannon and its companions
  describeBase(registry.add<Player>("Quarrix::Player"))
      .field("_movementSpeed", &Player::_movementSpeed)
      .field("_boundOffset", &Player::_boundOffset)
      .field("_bulletPositions", &Player::_bulletPositions)
      .field("_shootSpeed", &Player::_shootSpeed)
      .field("_shootPower", &Player::_shootPower)
      .field("_useInspectorValues", &Player::_useInspectorValues)
      .needs<engine::BoxCollider2D>();
  // Added without describeBase, unlike Player, so this type gains nothing from that helper and its
  // own field has to be listed here.
  registry.add<PlayerBase>("Quarrix::PlayerBase")
      .field("_isShootingParameterName", &PlayerBase::_isShootingParameterName)
      .needs<engine::Animator>();
  // The SpriteRenderer is needed because the wheel takes its diameter from the sprite's width.
  // With a sprite 2 units wide, one full turn takes 2π, about 6.28 units of the cannon's travel.
  registry.add<Wheel>("Quarrix::Wheel").field("_player", &Wheel::_player).needs<engine::SpriteRenderer>();
  // Field strings repeat the member's spelling, with or without the leading underscore. A scene
  // that writes "_leftBound" for this type would be refused as naming an unknown field.
  registry.add<BoundsGeneratorManager>("Quarrix::BoundsGeneratorManager")
      .field("leftBound", &BoundsGeneratorManager::leftBound)
      .field("rightBound", &BoundsGeneratorManager::rightBound);
  describeBase(registry.add<Bound>("Quarrix::Bound")).needs<engine::Collider2D>();
  // Two needs calls are two separate requirements: the object must carry both the collider and the
  // rigid body.
  describeBase(registry.add<Bullet>("Quarrix::Bullet"))
      .field("_bulletVelocity", &Bullet::_bulletVelocity)
      .needs<engine::Collider2D>()
      .needs<engine::RigidBody2D>();

  // --- stones, coins, score
  registry.add<BreakPieces>("Quarrix::BreakPieces").field("_effects", &BreakPieces::_effects).field("_pieceSize", &BreakPieces::_pieceSize);
  // Stone does not pass through describeBase, although Bullet and Coin do, so a field is readable
  // from a scene because it has a line in this chain.
  registry.add<Stone>("Quarrix::Stone")
      .field("_startFlyingVelocity", &Stone::_startFlyingVelocity)
      .field("_hp", &Stone::_hp)
      .field("_hpText", &Stone::_hpText)
      .field("_childStones", &Stone::_childStones)
      .field("_coins", &Stone::_coins)
      .field("_cracks", &Stone::_cracks)
      .field("_crackSprites", &Stone::_crackSprites)
      .field("_flash", &Stone::_flash)
      .needs<engine::RigidBody2D>()
      .needs<engine::Collider2D>();
  // Small and medium stones have a prefab and a count, while the big stone has a prefab alone. A
  // count key for it in a scene would be an unknown field.
  registry.add<StoneGenerator>("Quarrix::StoneGenerator")
      .field("_player", &StoneGenerator::_player)
      .field("_smallStonePrefab", &StoneGenerator::_smallStonePrefab)
      .field("_smallStoneCount", &StoneGenerator::_smallStoneCount)
      .field("_mediumStonePrefab", &StoneGenerator::_mediumStonePrefab)
      .field("_mediumStoneCount", &StoneGenerator::_mediumStoneCount)
      .field("_bigStonePrefab", &StoneGenerator::_bigStonePrefab)
      .field("_startPoints", &StoneGenerator::_startPoints)
      .field("_endPoints", &StoneGenerator::_endPoints)
      .field("_startMovementLerpSpeed", &StoneGenerator::_startMovementLerpSpeed)
      .field("_maxStoneCountInScene", &StoneGenerator::_maxStoneCountInScene);
  describeBase(registry.add<Coin>("Quarrix::Coin"))
      .field("_value", &Coin::_value)
      .field("_thrownVelocity", &Coin::_thrownVelocity)
      .field("_look", &Coin::_look)
      .needs<engine::RigidBody2D>()
      .needs<engine::Collider2D>();
  // CoinManager and ScoreManager list no fields of their own; a scene can set on them what
  // describeBase contributes.
  describeBase(registry.add<CoinManager>("Quarrix::CoinManager"));
  describeBase(registry.add<ScoreManager>("Quarrix::ScoreManager"));

  // --- camera, sound, vibration
  describeBase(registry.add<CameraMain>("Quarrix::CameraMain")).field("gameState", &CameraMain::gameState);
  describeBase(registry.add<CannonDeath>("Quarrix::CannonDeath"))
      .field("_player", &CannonDeath::_player)
      .field("_flash", &CannonDeath::_flash)
      .field("_camera", &CannonDeath::_camera)
      .field("_debris", &CannonDeath::_debris)
      .field("_shake", &CannonDeath::_shake);
  // A check tests the component's values once they are read, and a false result refuses the scene
  // with the given text at that field's path. For example "miscAudioSource": null leaves a
  // reference that converts to false, which gives "must name an AudioSource". The clips have no
  // check here, so an empty clip is not refused at this point.
  describeBase(registry.add<SoundManager>("Quarrix::SoundManager"))
      .field("miscAudioSource", &SoundManager::miscAudioSource)
      .field("shootAudioSource", &SoundManager::shootAudioSource)
      .field("tabChangedClip", &SoundManager::tabChangedClip)
      .field("upgradeSucceedClip", &SoundManager::upgradeSucceedClip)
      .field("upgradeFailedClip", &SoundManager::upgradeFailedClip)
      .field("pickedUpCoinClip", &SoundManager::pickedUpCoinClip)
      .field("shootClip", &SoundManager::shootClip)
      .field("stoneCrashClip", &SoundManager::stoneCrashClip)
      .field("gameOverClip", &SoundManager::gameOverClip)
      .check("miscAudioSource", [](const SoundManager& m) { return static_cast<bool>(m.miscAudioSource); }, "must name an AudioSource")
      .check("shootAudioSource", [](const SoundManager& m) { return static_cast<bool>(m.shootAudioSource); }, "must name an AudioSource");
  // Nothing to configure, but the type must still be registered, or a scene that names it is
  // refused as having an unknown component.
  registry.add<VibrationManager>("Quarrix::VibrationManager");

  // --- screens
  describeCanvasElement(registry.add<UI::Menu>("Quarrix::UI::Menu"))
      .field("infoPanel", &UI::Menu::infoPanel)
      .field("bestScoreText", &UI::Menu::bestScoreText)
      .field("fingerBase", &UI::Menu::fingerBase)
      .field("finger", &UI::Menu::finger);
  describeCanvasElement(registry.add<UI::Game>("Quarrix::UI::Game")).field("currentScoreText", &UI::Game::currentScoreText);
  // These references have no check, so a scene may leave them empty. The page skips an empty
  // result, whereas an empty gameOverLogo throws std::logic_error from widget() when the page is
  // shown.
  describeCanvasElement(registry.add<UI::GameOver>("Quarrix::UI::GameOver"))
      .field("gameOverLogo", &UI::GameOver::gameOverLogo)
      .field("scoreText", &UI::GameOver::scoreText)
      .field("bestScoreText", &UI::GameOver::bestScoreText)
      .field("newBestMark", &UI::GameOver::newBestMark)
      .field("coinsText", &UI::GameOver::coinsText)
      .field("resultsPanel", &UI::GameOver::resultsPanel);
  // method makes a handler reachable from a button's onClick entry, which names the target,
  // component and method as text. Renaming one of these strings breaks the buttons that use it.
  describeCanvasElement(registry.add<UI::Upgrade>("Quarrix::UI::Upgrade"))
      .field("tabsHolder", &UI::Upgrade::tabsHolder)
      .field("speedTab", &UI::Upgrade::speedTab)
      .field("powerTab", &UI::Upgrade::powerTab)
      .field("tabNameText", &UI::Upgrade::tabNameText)
      .field("currentAbilityValueText", &UI::Upgrade::currentAbilityValueText)
      .field("priceText", &UI::Upgrade::priceText)
      .field("upgradeButton", &UI::Upgrade::upgradeButton)
      .method("OnSelectSpeedTab", &UI::Upgrade::OnSelectSpeedTab)
      .method("OnSelectPowerTab", &UI::Upgrade::OnSelectPowerTab)
      .method("OnUpgrade", &UI::Upgrade::OnUpgrade);
  describeCanvasElement(registry.add<UI::CoinCounter>("Quarrix::UI::CoinCounter"))
      .field("coinPanel", &UI::CoinCounter::coinPanel)
      .field("coinText", &UI::CoinCounter::coinText);
  // This type and the two after it live in Quarrix itself, although their headers are in the ui
  // folder, so their names have no "UI::" part.
  registry.add<CoinPickedUpCanvas>("Quarrix::CoinPickedUpCanvas").needs<engine::Canvas>();
  // The Text is needed because SetText writes to the label on the popup's own object and throws
  // std::logic_error without one.
  describeBase(registry.add<PickedUpCoinText>("Quarrix::PickedUpCoinText")).needs<engine::Text>();
  registry.add<CoinPickupFlight>("Quarrix::CoinPickupFlight").field("flight", &CoinPickupFlight::flight);
}

}  // namespace Quarrix
