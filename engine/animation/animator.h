#pragma once
// Animator: a small state machine that plays one state's clip at a time on its object and
// moves between states on parameter conditions (see animator_controller.h for the data).
//
// Each evaluation (once per frame, by the AnimationSystem): the first time, the entry state
// is entered at time 0; afterwards the state's time advances by dt × speed × the state's
// speed. Then the any-state transitions and the current state's own transitions are tried in
// that order; the first whose conditions all hold (and whose exit time is reached) fires,
// consuming the triggers its conditions tested, and its target state is entered at time 0.
// At most one transition fires per evaluation. Last, the current state's clip is applied.
//
// A trigger stays set until a transition consumes it or resetTrigger() clears it. Disabling
// the animator freezes the pose; unless keepStateOnDisable, it also returns to the entry
// state and the parameters to their defaults. Setting or reading a parameter that does not
// exist, or with the wrong type, logs one error per name and changes nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator_controller.h"

namespace engine {

class Animator : public AnimatedComponent {
 public:
  const AnimatorController& controller() const { return controller_; }
  // Throws std::invalid_argument (with the fault's path) for an unsound controller; resets
  // the state and parameters.
  void setController(const AnimatorController& controller);

  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  bool getTrigger(const std::string& name) const;
  void setFloat(const std::string& name, float value);
  float getFloat(const std::string& name) const;
  void setInteger(const std::string& name, int value);
  int getInteger(const std::string& name) const;

  // The current state's name; empty before the first evaluation or without states.
  const std::string& currentState() const;
  bool isInState(std::string_view name) const { return currentState() == name; }
  // Seconds in the current state (after speeds), and the same as a fraction of its clip.
  float stateTime() const { return stateTime_; }
  float normalizedTime() const;
  // Jumps to a state at time 0, without conditions; logs an error for an unknown name.
  void play(const std::string& state);

  float speed = 1.f;
  bool keepStateOnDisable = false;

  void animate(float dt) override;
  void onDisable() override;

 private:
  struct Value {
    bool b = false;  // bools and triggers
    float f = 0.f;
    int i = 0;
  };
  const AnimatorParameter* param(const std::string& name, ParameterType type, const char* access) const;
  Value* value(const std::string& name, ParameterType type, const char* access);
  const Value* value(const std::string& name, ParameterType type, const char* access) const;
  bool holds(const AnimatorTransition& t) const;
  void fire(const AnimatorTransition& t);
  void enter(int state);
  void resetRuntime();

  AnimatorController controller_;
  std::vector<Value> values_;
  int state_ = -1;
  float stateTime_ = 0.f;
  bool entered_ = false;
  mutable std::vector<std::string> reported_;  // names already logged as wrong
};

}  // namespace engine
