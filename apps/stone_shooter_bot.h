#pragma once
// StoneShooterBot: plays the stone shooter the way a person would, only through touches
// injected at screen positions. On the menu it buys what it can afford (the cheaper of Speed
// and Power, through the tab and upgrade buttons), then presses the play area and keeps the
// finger down, steering under the most dangerous stone (the lowest one, where it will be when
// the bullets get there) until a stone reaches the cannon; after the game-over screen has
// shown for a while it taps to play again. It keeps one record per game for the run's report.
//
// Call beforeFrame() before each Application::step and afterFrame() after it; construct it
// once the framework's start-up has run (it listens to the game's events to count). One
// gesture at a time, so a run depends only on the frames and the seed.

#include <vector>

#include <nlohmann/json.hpp>

#include "apps/autoplayer.h"
#include "engine/core/math.h"

namespace engine {
class Application;
}
namespace Quarrix {
class Coin;
class Stone;
}  // namespace Quarrix

namespace arcade {

class StoneShooterBot : public Autoplayer {
 public:
  struct GameRecord {
    int score = 0;
    int stonesBroken = 0;
    int coinsCollected = 0;  // the value of the coins picked up
    bool finished = false;   // ended before the run did
  };

  explicit StoneShooterBot(engine::Application& app);
  ~StoneShooterBot() override;
  StoneShooterBot(const StoneShooterBot&) = delete;
  StoneShooterBot& operator=(const StoneShooterBot&) = delete;

  void beforeFrame() override;
  void afterFrame() override;

  const std::vector<GameRecord>& games() const { return games_; }
  // {"games": [{"score", "stonesBroken", "coinsCollected", "finished"}, ...]}
  nlohmann::json report() const override;

 private:
  enum class Phase { Menu, Playing, Over };

  void OnGameStarted();
  void OnGameFinished();
  void OnStoneBroken(Quarrix::Stone& stone);
  void OnPlayerPickedUpCoin(Quarrix::Coin& coin);

  void menu();
  void play();
  // A press now, released in the next frame; false when the button is not on screen.
  bool tapButton(const char* path);
  void tapAt(engine::Vec2 screen);
  // The world x the finger should be at.
  float target() const;
  engine::Vec2 screenOfWorld(float x, float y) const;

  engine::Application& app_;
  std::vector<GameRecord> games_;
  int framesInPhase_ = 0;
  int wait_ = 0;               // frames before the next decision
  bool releaseNext_ = false;   // a tap's release is due
  bool holding_ = false;       // the finger is down on the play area
  int purchases_ = 0;          // in this menu
  Phase phase_ = Phase::Menu;
};

}  // namespace arcade
