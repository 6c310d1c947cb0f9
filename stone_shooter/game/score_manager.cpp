/*
 * Sums the damage reported by BulletHitStone in a static float and compares it with the stored
 * best when the game finishes. The reset hangs on PreGameStarted, so it is done before GameStarted
 * handlers run. The handlers are static, and the instance serves to subscribe and unsubscribe
 * them.
 */
#include "stone_shooter/game/score_manager.h"

#include <cmath>
#include <limits>

#include "framework/events/events.h"
#include "stone_shooter/game/bound_application.h"
#include "stone_shooter/game/data.h"

namespace Quarrix {

using Orlix::Events;
using Plain = Orlix::Handler<>;
using Damage = Orlix::Handler<float>;

int ScoreManager::GetCurrentScore() {
  // A score outside the int range (never reached in play) is held at the range's end, so the
  // conversion stays defined.
  if (std::isnan(currentScore)) return 0;
  // The largest int, 2147483647, has no exact float, so the test uses the next power of two with
  // >=. The lower limit is exact and still converts, hence the strict < there.
  if (currentScore >= 2147483648.f) return std::numeric_limits<int>::max();
  if (currentScore < -2147483648.f) return std::numeric_limits<int>::min();
  return static_cast<int>(currentScore);
}

int ScoreManager::GetBestScore() { return Data::GetBestScore(); }

void ScoreManager::OnPreGameStarted() { currentScore = 0.f; }

void ScoreManager::OnBulletHitStone(float damage) {
  currentScore += damage;
  Events::CurrentScoreChanged.Call();
}

void ScoreManager::OnGameFinished() {
  const int s = GetCurrentScore();
  // An equal score writes nothing to the store.
  if (Data::GetBestScore() < s) Data::SetBestScore(s);
}

void ScoreManager::onCreate() {
  BoundApplication::Bind(app());
  Events::PreGameStarted += Plain(&ScoreManager::OnPreGameStarted);
  Events::BulletHitStone += Damage(&ScoreManager::OnBulletHitStone);
  Events::GameFinished += Plain(&ScoreManager::OnGameFinished);
}

void ScoreManager::onDestroy() {
  Events::PreGameStarted -= Plain(&ScoreManager::OnPreGameStarted);
  Events::BulletHitStone -= Damage(&ScoreManager::OnBulletHitStone);
  Events::GameFinished -= Plain(&ScoreManager::OnGameFinished);
}

}  // namespace Quarrix
