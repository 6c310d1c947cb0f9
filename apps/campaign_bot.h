#pragma once
// CampaignBot: plays the campaign's battle scene the way a person would, only through touches
// injected at the screen positions of the real buttons and objects. It drags the defender line
// towards the enemies, buys tower levels, fires the extra weapons when enough enemies are on
// the field, tries a tower's extra move once per battle, and on the panels presses next level
// or retry. It keeps one record per battle played for the run's report.
//
// Call beforeFrame() before each Application::step and afterFrame() after it. One gesture at
// a time (a tap is a press in one frame and the release in the next), so the result of a run
// depends only on the frames and the seed.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/autoplayer.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Application;
class SceneObject;
}  // namespace engine
class CoinsManager;

namespace arcade {

class CampaignBot : public Autoplayer {
 public:
  struct LevelRecord {
    int level = 0;
    std::string result = "unfinished";  // "won", "lost" or "unfinished"
    float kills = 0.f;
    int coins = 0;
    float health = 0.f;
  };

  explicit CampaignBot(engine::Application& app);

  // A passive bot watches and answers the panels but never defends: its battles are lost.
  void setPassive(bool passive) { passive_ = passive; }

  void beforeFrame() override;
  void afterFrame() override;

  const std::vector<LevelRecord>& levels() const { return levels_; }
  // {"levels": [{"level", "result", "kills", "coins", "health"}, ...]}
  nlohmann::json report() const override;

 private:
  enum class Gesture { None, Tap, Drag };

  void decide();
  bool tapButton(const char* path);           // false when it is not there or not interactable
  bool tapWorld(const engine::Vec3& world);   // a tap on the screen point of a world position
  void startDrag(const engine::Vec2& from, float dxTotal);
  std::vector<engine::SceneObject*> enemies() const;

  engine::Application& app_;
  bool passive_ = false;
  std::vector<LevelRecord> levels_;
  engine::Ref<CoinsManager> battle_;
  int battleFrames_ = 0;
  bool triedExtraMove_ = false;
  int extraMoveFrames_ = -1;

  Gesture gesture_ = Gesture::None;
  int touchId_ = 0;
  int gestureFrame_ = 0;
  engine::Vec2 at_{0.f};
  float dragLeft_ = 0.f;  // pixels still to move
  int cooldown_ = 0;      // frames before the next decision
};

}  // namespace arcade
