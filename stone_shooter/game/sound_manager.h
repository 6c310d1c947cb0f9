#pragma once
// Quarrix::SoundManager: one clip per game event on one of two sources. Shots have their own
// source; everything else shares the other, so a new sound there cuts off the one before it.

#include <string>

#include "engine/core/ref.h"
#include "framework/core/base.h"

namespace engine {
class AudioSource;
}

namespace Quarrix {

class Coin;
class Stone;

class SoundManager : public Orlix::Core::Base {
 public:
  // --- editor fields: two sources and the clips (names in the clip library)
  engine::Ref<engine::AudioSource> miscAudioSource;
  engine::Ref<engine::AudioSource> shootAudioSource;
  // user interface
  std::string tabChangedClip;
  std::string upgradeSucceedClip;
  std::string upgradeFailedClip;
  // player
  std::string pickedUpCoinClip;
  std::string shootClip;
  // stones
  std::string stoneCrashClip;
  // other
  std::string gameOverClip;

  void onCreate() override;
  void onDestroy() override;

  void OnUpgradeTabChanged();
  void OnUpgradeSucceed();
  void OnUpgradeFailed();
  void OnPlayerShoot();
  void OnPlayerPickedUpCoin(Coin& coin);
  void OnStoneBroken(Stone& stone);
  void OnGameFinished();

 private:
  // Sets the source's clip and restarts it; an empty source reference plays nothing.
  void Play(const engine::Ref<engine::AudioSource>& source, const std::string& clip);
};

}  // namespace Quarrix
