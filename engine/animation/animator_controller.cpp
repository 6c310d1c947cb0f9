/*
 * Finds a controller's states and parameters by name, checks a controller as a whole and converts
 * it to and from JSON. findControllerProblem goes through parameters, states with their clips and
 * transitions, the entry and the any-state transitions, and stops at the first fault with its
 * path. read fills a temporary through the schema, runs that same check and only then hands the
 * result over. Code that indexes by the lookups' results relies on this check having passed.
 */
#include "engine/animation/animator_controller.h"

#include <cmath>

namespace engine {

// A linear search that returns the first match; the duplicate check in findControllerProblem
// depends on that.
int AnimatorController::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::parameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::entryIndex() const {
  if (states.empty()) return -1;
  // An entry name that matches no state would give -1 here, which is why findControllerProblem
  // refuses it.
  return entry.empty() ? 0 : stateIndex(entry);
}

namespace {

// Tells whether a condition mode makes sense for a parameter type. Floats get no equality modes,
// while an Int takes all four numeric ones.
bool modeSuits(ParameterType type, ConditionMode mode) {
  switch (type) {
    case ParameterType::Bool:
    case ParameterType::Trigger: return mode == ConditionMode::If || mode == ConditionMode::IfNot;
    case ParameterType::Float: return mode == ConditionMode::Greater || mode == ConditionMode::Less;
    case ParameterType::Int: return mode != ConditionMode::If && mode != ConditionMode::IfNot;
  }
  return false;
}

ClipProblem transitionProblem(const AnimatorController& c, const AnimatorTransition& t, std::vector<std::string> at) {
  // Extends a copy of the transition's path: {"anyState", "0"} with {"to"} becomes {"anyState",
  // "0", "to"}.
  auto here = [&](std::initializer_list<std::string> more, std::string reason) {
    std::vector<std::string> p = at;
    p.insert(p.end(), more);
    return ClipProblem{std::move(p), std::move(reason)};
  };
  if (c.stateIndex(t.to) < 0) return here({"to"}, "no state named \"" + t.to + "\"");
  // With neither, holds would be true at once and the transition would fire at the first chance.
  if (t.conditions.empty() && !t.hasExitTime) return here({}, "a transition needs a condition or an exit time");
  // isfinite also refuses NaN, which the comparison with 0 would let through. exitTime is not
  // looked at while hasExitTime is false.
  if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0.f)) return here({"exitTime"}, "an exit time is a normalised time not below 0");
  for (size_t i = 0; i < t.conditions.size(); ++i) {
    const AnimatorCondition& cond = t.conditions[i];
    const int p = c.parameterIndex(cond.parameter);
    if (p < 0) return here({"conditions", std::to_string(i), "parameter"}, "no parameter named \"" + cond.parameter + "\"");
    if (!modeSuits(c.parameters[static_cast<size_t>(p)].type, cond.mode))
      return here({"conditions", std::to_string(i), "mode"}, "this mode does not apply to the parameter \"" + cond.parameter + "\"'s type");
  }
  return {};
}

}  // namespace

ClipProblem findControllerProblem(const AnimatorController& c) {
  for (size_t i = 0; i < c.parameters.size(); ++i) {
    const std::string& n = c.parameters[i].name;
    if (n.empty()) return {{"parameters", std::to_string(i), "name"}, "a parameter needs a name"};
    // The lookup gives the first index of a name, so a repeat gives itself away: if parameters 0
    // and 2 share a name, the lookup for 2 returns 0.
    if (c.parameterIndex(n) != static_cast<int>(i)) return {{"parameters", std::to_string(i), "name"}, "a second parameter named \"" + n + "\""};
  }
  for (size_t i = 0; i < c.states.size(); ++i) {
    const AnimatorState& s = c.states[i];
    const std::string si = std::to_string(i);
    if (s.name.empty()) return {{"states", si, "name"}, "a state needs a name"};
    if (c.stateIndex(s.name) != static_cast<int>(i)) return {{"states", si, "name"}, "a second state named \"" + s.name + "\""};
    // Animator multiplies this into the state's time, where one infinite or NaN factor would spoil
    // every later evaluation.
    if (!std::isfinite(s.speed)) return {{"states", si, "speed"}, "a state's speed must be a finite number"};
    ClipProblem clip = findClipProblem(s.clip);
    if (!clip.empty()) {
      // The clip's fault path starts at the clip, so the way from the controller down to it is put
      // in front.
      clip.where.insert(clip.where.begin(), {"states", si, "clip"});
      return clip;
    }
    for (size_t t = 0; t < s.transitions.size(); ++t) {
      ClipProblem p = transitionProblem(c, s.transitions[t], {"states", si, "transitions", std::to_string(t)});
      if (!p.empty()) return p;
    }
  }
  if (!c.entry.empty() && c.stateIndex(c.entry) < 0) return {{"entry"}, "no state named \"" + c.entry + "\""};
  for (size_t t = 0; t < c.anyState.size(); ++t) {
    ClipProblem p = transitionProblem(c, c.anyState[t], {"anyState", std::to_string(t)});
    if (!p.empty()) return p;
  }
  return {};
}

void FieldCodec<AnimatorController>::read(const Json& j, AnimatorController& out, ReadContext& ctx) {
  // The field table is built once, on the first read, and shared by later ones.
  static const SchemaInfo info = [] {
    SchemaInfo i;
    Schema<AnimatorController> s(i);
    AnimatorController::describeFields(s);
    return i;
  }();
  if (!j.is_object()) ctx.fail(std::string("expected an object, got ") + detail::jsonKind(j));
  AnimatorController parsed;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Keeps the key on the context's path while its value is read, so a failure names the field.
    PathScope at(ctx, it.key());
    const FieldInfo* f = info.field(it.key());
    if (!f) ctx.fail("unknown field \"" + it.key() + "\"");
    f->read(&parsed, it.value(), ctx);
  }
  const ClipProblem p = findControllerProblem(parsed);
  if (!p.empty()) {
    // All scopes must stay open together until fail is called, so that the error carries the whole
    // path; a scope local to the loop would close after each part.
    std::vector<std::unique_ptr<PathScope>> scopes;
    for (const std::string& part : p.where) scopes.push_back(std::make_unique<PathScope>(ctx, part));
    ctx.fail(p.reason);
  }
  // Assigned last, so a refused controller leaves out as it was.
  out = std::move(parsed);
}

// The keys must match the names in describeFields, since read refuses a key it does not know.
Json FieldCodec<AnimatorController>::write(const AnimatorController& c, const WriteContext& w) {
  Json o = Json::object();
  o["parameters"] = FieldCodec<std::vector<AnimatorParameter>>::write(c.parameters, w);
  o["entry"] = c.entry;
  o["states"] = FieldCodec<std::vector<AnimatorState>>::write(c.states, w);
  o["anyState"] = FieldCodec<std::vector<AnimatorTransition>>::write(c.anyState, w);
  return o;
}

}  // namespace engine
