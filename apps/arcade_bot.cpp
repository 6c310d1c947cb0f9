/*
 * Plays the application across its scenes by handing frames to one bot at a time. Before a frame,
 * follow() compares the open scene with scene_ and, when it has changed, saves the old bot's
 * report in finished_ and picks a new bot. The frame hooks then go to current_, which is null in a
 * scene without a bot. report() joins finished_ with the figures of the live bot.
 */
#include "apps/arcade_bot.h"

#include "apps/campaign_bot.h"
#include "apps/launcher.h"
#include "apps/stone_shooter_bot.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/ui/rect_geometry.h"

namespace arcade {

namespace {

// Taps the launcher's stone shooter button where a person would: at its middle on the screen.
class LauncherBot : public Autoplayer {
 public:
  explicit LauncherBot(engine::Application& app) : app_(app) {}
  void beforeFrame() override {
    auto& input = app_.get<engine::Input>();
    if (pressed_) {
      input.releaseTouch(0);
      pressed_ = false;
      // Without this pause, a button still on screen would be pressed again on the very next call.
      wait_ = 30;
      return;
    }
    if (wait_ > 0) {
      --wait_;
      return;
    }
    // While the button is missing wait_ stays 0, so the search repeats on the next frame.
    engine::SceneObject* button = app_.find("Canvas/StoneShooterButton");
    if (!button || !button->rectTransform()) return;
    const auto quad = engine::screenCorners(*button->rectTransform());
    if (!quad) return;
    engine::Vec2 centre(0.f);
    for (const auto& c : *quad) centre += c;
    input.pressTouch(0, centre * 0.25f);
    pressed_ = true;
  }
  void afterFrame() override {}
  nlohmann::json report() const override { return nlohmann::json::object(); }

 private:
  engine::Application& app_;
  bool pressed_ = false;
  int wait_ = 10;
};

// Reports are objects of lists ("games", "levels"); a later bot's lists extend earlier ones.
void merge(nlohmann::json& into, const nlohmann::json& report) {
  // With "levels" [a] in into and [b] in report, the result is [a, b]. A value that is not a list
  // on both sides replaces the earlier one.
  for (auto it = report.begin(); it != report.end(); ++it) {
    if (it.value().is_array() && into.contains(it.key()) && into[it.key()].is_array())
      for (const auto& e : it.value()) into[it.key()].push_back(e);
    else
      into[it.key()] = it.value();
  }
}

}  // namespace

ArcadeBot::ArcadeBot(engine::Application& app) : app_(app) { follow(); }
ArcadeBot::~ArcadeBot() = default;

void ArcadeBot::follow() {
  const std::string& scene = app_.activeScene().name();
  // Reloading a scene under the same name keeps its bot, so that bot's figures go on growing.
  if (current_ && scene == scene_) return;
  if (current_) merge(finished_, current_->report());
  current_.reset();
  scene_ = scene;
  if (scene == kLauncherScene)
    current_ = std::make_unique<LauncherBot>(app_);
  else if (scene == "StoneShooter")
    current_ = std::make_unique<StoneShooterBot>(app_);
  else if (scene == "Main")
    current_ = std::make_unique<CampaignBot>(app_);
}

void ArcadeBot::beforeFrame() {
  follow();
  if (current_) current_->beforeFrame();
}

void ArcadeBot::afterFrame() {
  if (current_) current_->afterFrame();
}

// Works on a copy of finished_, so asking in mid-run does not count the live bot twice later.
nlohmann::json ArcadeBot::report() const {
  nlohmann::json all = finished_;
  if (current_) merge(all, current_->report());
  return all;
}

}  // namespace arcade
