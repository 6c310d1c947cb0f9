/*
 * Plays a checked state machine on an object: parameters set by name decide which state's clip
 * poses it. values_ runs parallel to controller_.parameters and state_ indexes controller_.states,
 * so setController replaces the data and rebuilds the runtime together. animate advances the
 * state's time, asks holds about candidate transitions, hands the first match to fire and then
 * applies the clip of whichever state is current. The typed getters and setters reach their slot
 * through value and param, which log a wrong name or type once through reported_.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/application.h"

namespace engine {

namespace {
// Gives the word for a type as used in param's error messages.
const char* typeWord(ParameterType t) {
  switch (t) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Trigger: return "trigger";
    case ParameterType::Float: return "float";
    case ParameterType::Int: return "int";
  }
  // Reached only by a value outside the enumerators; it keeps the function returning something
  // printable.
  return "?";
}
}  // namespace

void Animator::setController(const AnimatorController& controller) {
  // The check runs before any member changes, so a throw leaves the previous controller, state and
  // parameters in force.
  const ClipProblem p = findControllerProblem(controller);
  if (!p.empty()) {
    std::string where;
    // Path parts are joined with slashes: {"states", "0", "speed"} gives "animator
    // controller/states/0/speed: " and the reason.
    for (const std::string& part : p.where) where += "/" + part;
    throw std::invalid_argument("animator controller" + where + ": " + p.reason);
  }
  controller_ = controller;
  resetRuntime();
}

void Animator::resetRuntime() {
  // One slot per parameter, in the same order; value() depends on this match.
  values_.assign(controller_.parameters.size(), {});
  for (size_t i = 0; i < values_.size(); ++i) {
    const AnimatorParameter& p = controller_.parameters[i];
    // Only a Bool takes defaultBool. A Trigger starts unset even when its defaultBool is true.
    values_[i].b = p.type == ParameterType::Bool && p.defaultBool;
    values_[i].f = p.defaultFloat;
    values_[i].i = p.defaultInt;
  }
  // -1 stands for no state. With entered_ false, the next animate enters the entry state instead
  // of advancing time.
  state_ = -1;
  stateTime_ = 0.f;
  entered_ = false;
}

// Returns the parameter only when both name and type match, otherwise null after logging. It can
// record the name from const getters because reported_ is mutable.
const AnimatorParameter* Animator::param(const std::string& name, ParameterType type, const char* access) const {
  const int i = controller_.parameterIndex(name);
  if (i >= 0 && controller_.parameters[static_cast<size_t>(i)].type == type) return &controller_.parameters[static_cast<size_t>(i)];
  if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
    reported_.push_back(name);
    const std::string what = i < 0 ? "has no parameter \"" + name + "\""
                                   : "parameter \"" + name + "\" is a " + typeWord(controller_.parameters[static_cast<size_t>(i)].type) + ", not a " + typeWord(type);
    app().log().error("Animator on '" + object().path() + "' " + what + " (" + access + ")");
  }
  return nullptr;
}

Animator::Value* Animator::value(const std::string& name, ParameterType type, const char* access) {
  const AnimatorParameter* p = param(name, type, access);
  // param points into controller_.parameters, so subtracting the start of that array gives the
  // index of the matching slot in values_.
  return p ? &values_[static_cast<size_t>(p - controller_.parameters.data())] : nullptr;
}
const Animator::Value* Animator::value(const std::string& name, ParameterType type, const char* access) const {
  const AnimatorParameter* p = param(name, type, access);
  return p ? &values_[static_cast<size_t>(p - controller_.parameters.data())] : nullptr;
}

void Animator::setBool(const std::string& name, bool v) {
  if (Value* x = value(name, ParameterType::Bool, "setBool")) x->b = v;
}
bool Animator::getBool(const std::string& name) const {
  const Value* x = value(name, ParameterType::Bool, "getBool");
  // A failed lookup reads as false here, and as zero in the numeric getters.
  return x && x->b;
}
void Animator::setTrigger(const std::string& name) {
  if (Value* x = value(name, ParameterType::Trigger, "setTrigger")) x->b = true;
}
void Animator::resetTrigger(const std::string& name) {
  if (Value* x = value(name, ParameterType::Trigger, "resetTrigger")) x->b = false;
}
bool Animator::getTrigger(const std::string& name) const {
  const Value* x = value(name, ParameterType::Trigger, "getTrigger");
  return x && x->b;
}
void Animator::setFloat(const std::string& name, float v) {
  if (Value* x = value(name, ParameterType::Float, "setFloat")) x->f = v;
}
float Animator::getFloat(const std::string& name) const {
  const Value* x = value(name, ParameterType::Float, "getFloat");
  return x ? x->f : 0.f;
}
void Animator::setInteger(const std::string& name, int v) {
  if (Value* x = value(name, ParameterType::Int, "setInteger")) x->i = v;
}
int Animator::getInteger(const std::string& name) const {
  const Value* x = value(name, ParameterType::Int, "getInteger");
  return x ? x->i : 0;
}

// Returns a reference, so the case without a state needs a static empty string that outlives the
// call.
const std::string& Animator::currentState() const {
  static const std::string none;
  return state_ >= 0 ? controller_.states[static_cast<size_t>(state_)].name : none;
}

float Animator::normalizedTime() const {
  if (state_ < 0) return 0.f;
  // Time is not wrapped here: 3 s into a 2 s clip gives 1.5, so an exit time above 1 can wait for
  // later loops. A clip of length 0 counts as 1 s, which avoids dividing by zero.
  const float len = controller_.states[static_cast<size_t>(state_)].clip.length();
  return stateTime_ / (len > 0.f ? len : 1.f);
}

void Animator::play(const std::string& state) {
  const int i = controller_.stateIndex(state);
  if (i < 0) {
    app().log().error("Animator on '" + object().path() + "' has no state \"" + state + "\" to play");
    return;
  }
  enter(i);
  // Marks the machine as started; otherwise the next animate would replace the chosen state with
  // the entry state.
  entered_ = true;
}

void Animator::enter(int state) {
  state_ = state;
  stateTime_ = 0.f;
}

// Indices are valid: the controller was checked when it was set.
bool Animator::holds(const AnimatorTransition& t) const {
  // The exit time is a further requirement beside the conditions. With no conditions the loop
  // below is skipped and the exit time alone decides.
  if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[static_cast<size_t>(controller_.parameterIndex(c.parameter))];
    const ParameterType type = controller_.parameters[static_cast<size_t>(controller_.parameterIndex(c.parameter))].type;
    // Greater and Less share one float comparison, so an Int of 3 is greater than a threshold of
    // 2.5. The value is unused for bools and triggers.
    const float n = type == ParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v.b; break;
      case ConditionMode::IfNot: ok = !v.b; break;
      case ConditionMode::Greater: ok = n > c.threshold; break;
      case ConditionMode::Less: ok = n < c.threshold; break;
      // Integer equality drops the threshold's fraction: 2.5 is compared as 2.
      case ConditionMode::Equals: ok = v.i == static_cast<int>(c.threshold); break;
      case ConditionMode::NotEqual: ok = v.i != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only the triggers this transition's conditions name; other set triggers stay pending for
// later evaluations. Bools keep their value.
void Animator::fire(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    const size_t p = static_cast<size_t>(controller_.parameterIndex(c.parameter));
    if (controller_.parameters[p].type == ParameterType::Trigger) values_[p].b = false;
  }
  enter(controller_.stateIndex(t.to));
}

void Animator::animate(float dt) {
  // Without states entryIndex would give -1, and the indexing below needs a real state.
  if (controller_.states.empty()) return;
  if (!entered_) {
    // The first evaluation ignores dt, so the entry state's clip is shown from time 0.
    enter(controller_.entryIndex());
    entered_ = true;
  } else {
    // The two speeds multiply: dt 0.1 with speed 2 and a state speed of 0.5 advances the state by
    // 0.1 s.
    stateTime_ += dt * speed * controller_.states[static_cast<size_t>(state_)].speed;
  }
  const AnimatorTransition* chosen = nullptr;
  for (const AnimatorTransition& t : controller_.anyState) {
    // Without this skip, an any-state transition whose conditions stay true would restart its own
    // target at every evaluation.
    if (!t.canTransitionToSelf && controller_.stateIndex(t.to) == state_) continue;
    if (holds(t)) {
      chosen = &t;
      break;
    }
  }
  // The state's own transitions are tried only when no any-state transition matched. They have no
  // self check, so one that targets its own state restarts it.
  if (!chosen)
    for (const AnimatorTransition& t : controller_.states[static_cast<size_t>(state_)].transitions)
      if (holds(t)) {
        chosen = &t;
        break;
      }
  if (chosen) fire(*chosen);

  // Looked up after fire, so a transition shows the new state's clip at time 0 in this same
  // evaluation.
  const AnimationClip& clip = controller_.states[static_cast<size_t>(state_)].clip;
  clip.apply(object(), clip.wrap(stateTime_), [this](const AnimationCurve& c) {
    // The "path:" prefix keeps curve paths apart from parameter names in reported_, so a parameter
    // and a path that are both "Arm" each get their own log entry.
    if (std::find(reported_.begin(), reported_.end(), "path:" + c.path) != reported_.end()) return;
    reported_.push_back("path:" + c.path);
    app().log().error("Animator on '" + object().path() + "': no animatable target \"" + c.path + "\" for a curve of state \"" + currentState() + "\"");
  });
}

void Animator::onDisable() {
  AnimatedComponent::onDisable();
  // With keepStateOnDisable set, the state, its time and the parameter values are kept, and the
  // next animate carries on from there.
  if (!keepStateOnDisable) resetRuntime();
}

}  // namespace engine
