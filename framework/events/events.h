#pragma once
// The registry of the stone shooter's named events. Every entry is constructed with its own
// member name as its name, in declaration order, before first use (static members).

#include <array>

#include "framework/events/event.h"

namespace Quarrix {
class Coin;
class Stone;
}  // namespace Quarrix

namespace Orlix {

// X(kind, field): the one list of entries; the names come from the fields themselves.
#define ORLIX_EVENTS(X)                  \
  X(Event<>, ApplicationPaused)          \
  X(Event<>, ApplicationResumed)         \
  X(Event<>, SceneLoaded)                \
  X(Event<Quarrix::Coin&>, PlayerPickedUpCoin) \
  X(Event<>, CoinsCountChanged)          \
  X(Event<>, PreGameStarted)             \
  X(Event<>, GameStarted)                \
  X(Event<>, GameFinished)               \
  X(Event<>, PointerDown)                \
  X(Event<>, PointerUp)                  \
  X(Event<>, PlayerShoot)                \
  X(Event<>, PlayerDied)                 \
  X(Event<>, CurrentScoreChanged)        \
  X(Event<float>, BulletHitStone)        \
  X(Event<Quarrix::Stone&>, StoneBroken) \
  X(Event<>, UpgradeTabChanged)          \
  X(Event<>, UpgradeSucceed)             \
  X(Event<>, UpgradeFailed)

class Events {
 public:
#define ORLIX_DECLARE_EVENT(Kind, Field) static inline Kind Field{#Field};
  ORLIX_EVENTS(ORLIX_DECLARE_EVENT)
#undef ORLIX_DECLARE_EVENT

#define ORLIX_COUNT_EVENT(Kind, Field) +1
  static constexpr size_t kCount = 0 ORLIX_EVENTS(ORLIX_COUNT_EVENT);
#undef ORLIX_COUNT_EVENT

  // Every entry, in declaration order.
  static std::array<IEvent*, kCount> All() {
#define ORLIX_LIST_EVENT(Kind, Field) &Field,
    return {ORLIX_EVENTS(ORLIX_LIST_EVENT)};
#undef ORLIX_LIST_EVENT
  }
};

}  // namespace Orlix
