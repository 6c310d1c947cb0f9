/*
 * Gathers what an application is built from: one function returns, by value, a registry filled by
 * each module's own register function, the other attaches the per-frame services to an application
 * the caller owns. Neither keeps state between calls, so each run can build its own set.
 */
#include "apps/assembly.h"

#include "apps/back_control.h"
#include "apps/launcher.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/register_animation.h"
#include "engine/audio/register_audio.h"
#include "engine/guikit/register_guikit.h"
#include "engine/input/input.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/register_physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/register_physics3d.h"
#include "engine/render/register_render.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/register_ui.h"
#include "framework/core/register_framework.h"
#include "penguin_defense/campaign/register_campaign.h"
#include "penguin_defense/combat/register_combat.h"
#include "stone_shooter/register_stone_shooter.h"
#include "utilities/audio/register_utilities_audio.h"
#include "utilities/effects/register_utilities_effects.h"

namespace arcade {

engine::Registry registerEverything() {
  engine::Registry r;
  engine::registerPhysics2D(r);
  engine::registerPhysics3D(r);
  engine::registerRender(r);
  engine::registerUi(r);
  // This adds the audio component types only; the audio service itself is left to the caller, as
  // installFrameServices does not install it.
  engine::registerAudio(r);
  engine::registerAnimation(r);
  engine::registerGuiKit(r);
  Orlix::registerFramework(r);
  Quarrix::registerStoneShooter(r);
  registerCampaign(r);
  registerCombat(r);
  registerUtilitiesAudio(r);
  registerUtilitiesEffects(r);
  registerLauncher(r);
  registerBackControl(r);
  return r;
}

// The call order here is the running order within a stage, so swapping two lines changes which
// service sees the other's results in the same frame.
void installFrameServices(engine::Application& app) {
  engine::installInput(app);
  engine::installUi(app);
  engine::installPhysics2D(app);
  engine::installPhysics3D(app);
  engine::tween::installTweens(app);
  engine::installAnimation(app);
}

}  // namespace arcade
