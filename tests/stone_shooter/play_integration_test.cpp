// The real scene, played by the autoplay player through injected touches only.

#include <gtest/gtest.h>

#include "apps/stone_shooter_bot.h"
#include "engine/core/application.h"
#include "stone_shooter/game/game_manager.h"
#include "stone_shooter/game/stone.h"
#include "tests/stone_shooter/support/shooter_session.h"

namespace {

using shooter_test::ShooterSession;

// Runs a seeded session in which the bot acts around each frame, then hands the tests what is
// left: the bot's record of its games, the integers in the store and how often each clip started.
// One test compares that record with the stored values over a long run, the other plays one seed
// twice and expects equal results.
struct Played {
  nlohmann::json games;
  nlohmann::json stored;
  std::vector<size_t> clipStarts;  // of kClips
};

const char* const kClips[] = {"shooter_shot", "shooter_crash", "shooter_coin", "shooter_gameover", "shooter_upgrade", "shooter_tab"};

Played play(uint64_t seed, int frames) {
  ShooterSession s(seed);
  engine::LogCapture logs(s.app->log());
  arcade::StoneShooterBot bot(*s.app);
  for (int i = 0; i < frames; ++i) {
    bot.beforeFrame();
    s.app->step(1.0 / 60.0);
    bot.afterFrame();
  }
  // The message after << is built only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& e : s.store().entries()) stored[e.key] = e.intValue;
  std::vector<size_t> starts;
  for (const char* c : kClips) starts.push_back(s.sounds->starts(c).size());
  return {bot.report()["games"], stored, starts};
}

TEST(StoneShooterScene, TheBotPlaysGamesToGameOverBreaksStonesCollectsCoinsAndBuysUpgrades) {
  const Played r = play(1, 20000);
  ASSERT_GE(r.games.size(), 2u) << r.games.dump();
  int best = 0;
  bool brokeStones = false, gotCoins = false;
  // The frames may run out in the middle of the last game, so only the games before it must be
  // finished.
  for (size_t i = 0; i + 1 < r.games.size(); ++i) {
    const auto& g = r.games[i];
    EXPECT_TRUE(g["finished"].get<bool>());
    EXPECT_GT(g["score"].get<int>(), 0) << r.games.dump();
    best = std::max(best, g["score"].get<int>());
    brokeStones |= g["stonesBroken"].get<int>() > 0;
    gotCoins |= g["coinsCollected"].get<int>() > 0;
  }
  EXPECT_TRUE(brokeStones);
  EXPECT_TRUE(gotCoins);
  // The best score is stored when a game finishes, so an unfinished last game must not count here.
  if (r.games.back()["finished"].get<bool>()) best = std::max(best, r.games.back()["score"].get<int>());
  EXPECT_EQ(r.stored["BestScore"].get<int>(), best) << r.stored.dump();
  // An upgrade never bought has no key and counts as 1, so a sum of 2 means no purchase.
  EXPECT_GT(r.stored.value("Speed", 1) + r.stored.value("Power", 1), 2) << "upgrades bought: " << r.stored.dump();
  for (size_t i = 0; i < r.clipStarts.size(); ++i) EXPECT_GT(r.clipStarts[i], 0u) << kClips[i];
}

TEST(StoneShooterScene, TheSameSeedPlaysTheSameGames) {
  const Played a = play(3, 6000);
  const Played b = play(3, 6000);
  EXPECT_EQ(a.games, b.games);
  EXPECT_EQ(a.stored, b.stored);
}

}  // namespace
