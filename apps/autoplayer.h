#pragma once
// An autoplay player: a bot that plays a game through injected input only, as a person would,
// and keeps the figures of what it played for the run's report.

#include <nlohmann/json.hpp>

namespace arcade {

class Autoplayer {
 public:
  virtual ~Autoplayer() = default;
  // Around every Application::step.
  virtual void beforeFrame() = 0;
  virtual void afterFrame() = 0;
  // Merged into the run's JSON report.
  virtual nlohmann::json report() const = 0;
};

}  // namespace arcade
