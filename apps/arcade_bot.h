#pragma once
// ArcadeBot: the autoplay player of the whole application. It follows the open scene: on the
// launcher it taps a game's button, in the stone shooter and the campaign's battle it hands
// the frames to that game's own bot. Reports of every game played are merged.

#include <memory>
#include <string>

#include "apps/autoplayer.h"

namespace engine {
class Application;
}

namespace arcade {

class ArcadeBot : public Autoplayer {
 public:
  explicit ArcadeBot(engine::Application& app);
  ~ArcadeBot() override;

  void beforeFrame() override;
  void afterFrame() override;
  nlohmann::json report() const override;

  // Whether some bot plays the open scene.
  bool playing() const { return static_cast<bool>(current_); }

 private:
  void follow();

  engine::Application& app_;
  std::string scene_;
  std::unique_ptr<Autoplayer> current_;
  nlohmann::json finished_ = nlohmann::json::object();  // reports of bots whose scene has gone
};

}  // namespace arcade
