#pragma once
// The data of an Animator: its parameters, its states (each with a clip) and the transitions
// between them. Written inline in the Animator's "controller" field of a scene file:
//
//   {"parameters": [{"name": "IsShooting", "type": "bool"}, {"name": "win", "type": "trigger"}],
//    "entry": "Idle",
//    "states": [
//      {"name": "Idle", "clip": {...}, "transitions": [
//        {"to": "Shooting", "conditions": [{"parameter": "IsShooting", "mode": "if"}]}]},
//      {"name": "Shooting", "speed": 1, "clip": {...}, "transitions": [
//        {"to": "Idle", "hasExitTime": true, "exitTime": 1,
//         "conditions": [{"parameter": "IsShooting", "mode": "ifNot"}]}]}],
//    "anyState": [{"to": "Win", "conditions": [{"parameter": "win", "mode": "if"}]}]}
//
// Condition modes: "if" / "ifNot" for bools and triggers; "greater" / "less" for floats and
// ints; "equals" / "notEqual" for ints (against "threshold"). A transition needs a condition
// or an exit time (the state's normalised time, 1 = the clip's length, counted up across
// loops). Transitions are immediate (no blending). "entry" empty means the first state.
// A scene file whose controller breaks these rules is refused with the path of the fault.

#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"

namespace engine {

enum class ParameterType { Bool, Trigger, Float, Int };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

template <>
struct EnumNames<ParameterType> {
  static constexpr std::pair<const char*, ParameterType> values[] = {
      {"bool", ParameterType::Bool}, {"trigger", ParameterType::Trigger}, {"float", ParameterType::Float}, {"int", ParameterType::Int}};
};
template <>
struct EnumNames<ConditionMode> {
  static constexpr std::pair<const char*, ConditionMode> values[] = {{"if", ConditionMode::If},         {"ifNot", ConditionMode::IfNot},
                                                                      {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
                                                                      {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual}};
};

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Bool;
  bool defaultBool = false;
  float defaultFloat = 0.f;
  int defaultInt = 0;

  static void describe(Schema<AnimatorParameter>& s) {
    s.field("name", &AnimatorParameter::name)
        .field("type", &AnimatorParameter::type)
        .field("defaultBool", &AnimatorParameter::defaultBool)
        .field("defaultFloat", &AnimatorParameter::defaultFloat)
        .field("defaultInt", &AnimatorParameter::defaultInt);
  }
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.f;

  static void describe(Schema<AnimatorCondition>& s) {
    s.field("parameter", &AnimatorCondition::parameter).field("mode", &AnimatorCondition::mode).field("threshold", &AnimatorCondition::threshold);
  }
};

struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.f;
  // Any-state transitions only: whether it may fire while already in its target state.
  bool canTransitionToSelf = false;

  static void describe(Schema<AnimatorTransition>& s) {
    s.field("to", &AnimatorTransition::to)
        .field("conditions", &AnimatorTransition::conditions)
        .field("hasExitTime", &AnimatorTransition::hasExitTime)
        .field("exitTime", &AnimatorTransition::exitTime)
        .field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
  }
};

struct AnimatorState {
  std::string name;
  float speed = 1.f;
  AnimationClip clip;  // may be empty: the state then sets nothing and lasts 1 s for exit times
  std::vector<AnimatorTransition> transitions;

  static void describe(Schema<AnimatorState>& s) {
    s.field("name", &AnimatorState::name)
        .field("speed", &AnimatorState::speed)
        .field("clip", &AnimatorState::clip)
        .field("transitions", &AnimatorState::transitions);
  }
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::string entry;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState;

  // Index of the named state or parameter, -1 when there is none.
  int stateIndex(std::string_view name) const;
  int parameterIndex(std::string_view name) const;
  // The entry state's index; -1 for a controller without states.
  int entryIndex() const;

  static void describeFields(Schema<AnimatorController>& s) {
    s.field("parameters", &AnimatorController::parameters)
        .field("entry", &AnimatorController::entry)
        .field("states", &AnimatorController::states)
        .field("anyState", &AnimatorController::anyState);
  }
};

// The first fault of a controller (names, references, condition kinds, clips), with its path
// inside the controller; empty when it is sound. An empty controller (no states) is sound.
ClipProblem findControllerProblem(const AnimatorController& controller);

// Scene files: read as a record, then checked as a whole.
template <>
struct FieldCodec<AnimatorController> {
  static void read(const Json& j, AnimatorController& out, ReadContext& ctx);
  static Json write(const AnimatorController& c, const WriteContext& w);
};

}  // namespace engine
