/*
 * Maps seven game events to clips on two audio sources. onCreate subscribes one handler per event
 * and onDestroy removes the same seven, so the two lists have to change together. The handlers are
 * bound to this instance, and one left subscribed would outlive it. Each handler picks a source
 * and a clip and leaves the playing to Play.
 */
#include "stone_shooter/game/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "framework/events/events.h"

namespace Quarrix {

using Orlix::Events;

void SoundManager::onCreate() {
  Events::UpgradeTabChanged += {this, &SoundManager::OnUpgradeTabChanged};
  Events::UpgradeSucceed += {this, &SoundManager::OnUpgradeSucceed};
  Events::UpgradeFailed += {this, &SoundManager::OnUpgradeFailed};
  Events::PlayerShoot += {this, &SoundManager::OnPlayerShoot};
  Events::PlayerPickedUpCoin += {this, &SoundManager::OnPlayerPickedUpCoin};
  Events::StoneBroken += {this, &SoundManager::OnStoneBroken};
  Events::GameFinished += {this, &SoundManager::OnGameFinished};
}

void SoundManager::onDestroy() {
  Events::UpgradeTabChanged -= {this, &SoundManager::OnUpgradeTabChanged};
  Events::UpgradeSucceed -= {this, &SoundManager::OnUpgradeSucceed};
  Events::UpgradeFailed -= {this, &SoundManager::OnUpgradeFailed};
  Events::PlayerShoot -= {this, &SoundManager::OnPlayerShoot};
  Events::PlayerPickedUpCoin -= {this, &SoundManager::OnPlayerPickedUpCoin};
  Events::StoneBroken -= {this, &SoundManager::OnStoneBroken};
  Events::GameFinished -= {this, &SoundManager::OnGameFinished};
}

void SoundManager::OnUpgradeTabChanged() { Play(miscAudioSource, tabChangedClip); }
void SoundManager::OnUpgradeSucceed() { Play(miscAudioSource, upgradeSucceedClip); }
void SoundManager::OnUpgradeFailed() { Play(miscAudioSource, upgradeFailedClip); }
// On the shared source, steady fire would keep replacing the clips of the other events.
void SoundManager::OnPlayerShoot() { Play(shootAudioSource, shootClip); }
// The coin comes with the event's signature and is not used, so the sound does not depend on its
// value.
void SoundManager::OnPlayerPickedUpCoin(Coin&) { Play(miscAudioSource, pickedUpCoinClip); }
void SoundManager::OnStoneBroken(Stone&) { Play(miscAudioSource, stoneCrashClip); }
void SoundManager::OnGameFinished() { Play(miscAudioSource, gameOverClip); }

void SoundManager::Play(const engine::Ref<engine::AudioSource>& source, const std::string& clip) {
  engine::AudioSource* s = source.get();
  if (!s) return;
  // Set before playing, since the shared source may still hold the clip of the previous event.
  s->setClip(clip);
  s->play();
}

}  // namespace Quarrix
