#include "engine/core/application.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Application::Application(uint64_t seed)
    : random_(seed),
      scheduler_(time_, log_),
      scenes_(*this),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)),
      active_(std::make_unique<Scene>(*this, "Untitled", -1)) {
  persistent_->live_ = true;
  active_->live_ = true;
}

Application::~Application() {
  // Scenes go first, while every service their components may call is still here.
  if (active_) unload(*active_);
  if (persistent_) unload(*persistent_);
  scheduler_.clear();
  active_.reset();
  persistent_.reset();
  systems_.clear();
  // Services go in reverse order of addition.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
}

std::string Application::typeName(std::type_index type) const {
  auto it = typeNames_.find(type);
  if (it != typeNames_.end()) return it->second;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

void Application::reportException(const Component* c, std::string_view call, const std::exception& e) {
  if (c && c->isAlive() && c->object_)
    log_.error(fmt::format("{} in {} on '{}': {}", call, c->typeName(), c->object_->path(), e.what()));
  else
    log_.error(fmt::format("{}: {}", call, e.what()));
}

template <class F>
void Application::guarded(Component& c, const char* call, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    reportException(&c, call, e);
  }
}

// ---------------------------------------------------------------- lifecycle

void Application::awaken(Component& c) {
  if (!c.created_) {
    c.created_ = true;
    if (!c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.emplace_back(&c);
    }
    guarded(c, "onCreate", [&] { c.onCreate(); });
  }
  if (c.isAlive() && c.enabled_ && !c.enableCalled_ && !c.destroying_ && c.object_->activeInHierarchy()) {
    c.enableCalled_ = true;
    guarded(c, "onEnable", [&] { c.onEnable(); });
  }
}

void Application::activateTree(SceneObject& o) {
  // Index walks: a call may add components or children; they are handled here as well.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (!o.activeInHierarchy() || o.destroying_) return;
    awaken(*o.components_[i]);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    SceneObject& ch = *o.children_[i];
    if (ch.activeSelf_ && !ch.destroying_ && ch.activeInHierarchy()) activateTree(ch);
  }
}

void Application::deactivateTree(SceneObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      guarded(c, "onDisable", [&] { c.onDisable(); });
    }
    scheduler_.stopAll(c);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    SceneObject& ch = *o.children_[i];
    if (ch.activeSelf_) deactivateTree(ch);
  }
}

void Application::makeLive(SceneObject& root) {
  auto setLive = [](auto& self, SceneObject& o) -> void {
    o.live_ = true;
    for (auto& ch : o.children_) self(self, *ch);
  };
  setLive(setLive, root);
  if (root.activeInHierarchy()) activateTree(root);
}

void Application::runStarts() {
  // Index walk: components created by an onStart are started in this same phase.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    if (!c || c->destroying_) continue;
    if (!c->enableCalled_) {
      startLeftovers_.push_back(pendingStart_[i]);
      continue;
    }
    c->started_ = true;
    c->startQueued_ = false;
    c->runIndex_ = static_cast<int>(running_.size());
    running_.push_back(c);
    guarded(*c, "onStart", [&] { c->onStart(); });
  }
  pendingStart_.swap(startLeftovers_);
  startLeftovers_.clear();
}

void Application::runUpdates() {
  // Components started later in the frame wait for the next one; destroyed ones leave holes
  // that the destruction phase closes.
  const size_t n = running_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = running_[i];
    if (!c || !c->enableCalled_) continue;
    try {
      c->onUpdate();
    } catch (const std::exception& e) {
      reportException(c, "onUpdate", e);
    }
  }
}

void Application::runFixedUpdates() {
  const size_t n = running_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = running_[i];
    if (!c || !c->enableCalled_) continue;
    try {
      c->onFixedUpdate();
    } catch (const std::exception& e) {
      reportException(c, "onFixedUpdate", e);
    }
  }
}

void Application::unlist(Component& c) {
  if (c.runIndex_ >= 0 && static_cast<size_t>(c.runIndex_) < running_.size() && running_[static_cast<size_t>(c.runIndex_)] == &c) {
    running_[static_cast<size_t>(c.runIndex_)] = nullptr;
    runningHoles_ = true;
  }
  c.runIndex_ = -1;
  scheduler_.cancelInvokes(c);
  scheduler_.stopAll(c);
}

// ---------------------------------------------------------------- destruction

void Application::destroy(SceneObject& object, float delay) {
  if (object.destroying_) return;
  if (delay > 0.f) {
    destroyQueue_.push_back({Ref<SceneObject>(&object), {}, time_.timePrecise() + delay});
    return;
  }
  object.destroying_ = true;
  destroyQueue_.push_back({Ref<SceneObject>(&object), {}, 0});
}

void Application::destroy(Component& component, float delay) {
  if (component.destroying_) return;
  if (delay > 0.f) {
    destroyQueue_.push_back({{}, Ref<Component>(&component), time_.timePrecise() + delay});
    return;
  }
  component.destroying_ = true;
  destroyQueue_.push_back({{}, Ref<Component>(&component), 0});
}

void Application::destroyNow(Component& c) {
  SceneObject& o = *c.object_;
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    guarded(c, "onDisable", [&] { c.onDisable(); });
  }
  if (c.created_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
  unlist(c);
  c.markDead();
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);
}

void Application::destroyNow(SceneObject& root) {
  root.destroying_ = true;
  Ref<SceneObject> keep(&root);
  auto each = [](SceneObject& o, auto&& fn) {
    auto walk = [&](auto& self, SceneObject& x) -> void {
      for (size_t i = 0; i < x.components_.size(); ++i) fn(*x.components_[i]);
      for (size_t i = 0; i < x.children_.size(); ++i) {
        x.children_[i]->destroying_ = true;
        self(self, *x.children_[i]);
      }
    };
    walk(walk, o);
  };
  each(root, [&](Component& c) {
    c.destroying_ = true;
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      guarded(c, "onDisable", [&] { c.onDisable(); });
    }
  });
  if (!keep) return;
  each(root, [&](Component& c) {
    if (c.created_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
  });
  if (!keep) return;
  each(root, [&](Component& c) {
    unlist(c);
    c.markDead();
  });
  auto killTokens = [](auto& self, SceneObject& o) -> void {
    o.markDead();
    for (auto& ch : o.children_) self(self, *ch);
  };
  killTokens(killTokens, root);
  tagsChanged(root);
  auto& list = root.parent_ ? root.parent_->children_ : root.scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &root; });
  if (it != list.end()) list.erase(it);  // frees the tree
}

void Application::runDestruction() {
  const double now = time_.timePrecise();
  // Index walk: destroying may request more destruction, handled in the same phase.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    DestroyRequest& r = destroyQueue_[i];
    if (r.due > 0 && now + 1e-6 < r.due) continue;
    Ref<SceneObject> obj = r.object;
    Ref<Component> comp = r.component;
    r.object.reset();
    r.component.reset();
    if (obj) destroyNow(*obj);
    if (comp) destroyNow(*comp);
  }
  std::erase_if(destroyQueue_, [](const DestroyRequest& r) { return !r.object && !r.component; });
  if (runningHoles_) {
    std::erase(running_, nullptr);
    for (size_t i = 0; i < running_.size(); ++i) running_[i]->runIndex_ = static_cast<int>(i);
    runningHoles_ = false;
  }
}

// ---------------------------------------------------------------- scenes

void Application::unload(Scene& scene) {
  // Guard against handlers that keep creating roots while their scene goes.
  for (int guard = 0; !scene.roots_.empty() && guard < 1'000'000; ++guard) destroyNow(*scene.roots_.front());
  scene.roots_.clear();
}

void Application::switchTo(std::unique_ptr<Scene> next) {
  for (System* s : systems_) s->onSceneUnloading(*this, *active_);
  unload(*active_);
  active_.reset();
  for (System* s : systems_) s->onSceneUnloaded(*this);
  active_ = std::move(next);
  tagged_.clear();
  time_.markLevelLoaded();
  active_->live_ = true;
  for (size_t i = 0; i < active_->roots_.size(); ++i) makeLive(*active_->roots_[i]);
  notify(sceneLoaded_, *active_);
  for (System* s : systems_) s->onSceneLoaded(*this, *active_);
}

SceneObject& Application::createObject(std::string name, SceneObject* parent, bool rect) {
  return active_->createObject(std::move(name), parent, rect);
}

// ---------------------------------------------------------------- lookups

void Application::forEachObject(const std::function<void(SceneObject&)>& fn) const {
  active_->forEachObject(fn);
  persistent_->forEachObject(fn);
}

SceneObject* Application::find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    if (path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : {active_.get(), persistent_.get()})
      for (auto& r : s->roots_)
        if (r->name() == rootName) {
          SceneObject* o = rest.empty() ? r.get() : r->findChild(rest);
          if (o && o->activeInHierarchy() && !o->destroying_) return o;
        }
    return nullptr;
  }
  SceneObject* found = nullptr;
  forEachObject([&](SceneObject& o) {
    if (!found && o.name() == nameOrPath && o.activeInHierarchy()) found = &o;
  });
  return found;
}

SceneObject* Application::findWithTag(std::string_view tag) const {
  const std::vector<SceneObject*>& list = tagged(tag);
  return list.empty() ? nullptr : list.front();
}

std::vector<SceneObject*> Application::findAllWithTag(std::string_view tag) const { return tagged(tag); }

void Application::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  const std::vector<SceneObject*>& list = tagged(tag);
  out.assign(list.begin(), list.end());
}

const std::vector<SceneObject*>& Application::tagged(std::string_view tag) const {
  if (auto it = tagged_.find(tag); it != tagged_.end()) return it->second;
  std::vector<SceneObject*> out;
  // Inactive subtrees are skipped whole: nothing under an inactive object is active.
  auto walk = [&](auto& self, SceneObject& o) -> void {
    if (!o.activeSelf_) return;
    if (o.tag_ == tag) out.push_back(&o);
    for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
  };
  for (Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->roots_.size(); ++i) walk(walk, *s->roots_[i]);
  return tagged_.emplace(std::string(tag), std::move(out)).first->second;
}

void Application::tagChanged(std::string_view tag) {
  if (auto it = tagged_.find(tag); it != tagged_.end()) tagged_.erase(it);
}

void Application::tagsChanged(const SceneObject& subtree) {
  if (tagged_.empty()) return;
  auto walk = [&](auto& self, const SceneObject& o) -> void {
    tagChanged(o.tag_);
    for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
  };
  walk(walk, subtree);
}

// ---------------------------------------------------------------- notifications

template <class Fn>
void Application::notify(std::vector<std::pair<Subscription, Fn>>& list, auto&... args) {
  const size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    Fn fn = list[i].second;  // the handler may unsubscribe itself
    try {
      if (fn) fn(args...);
    } catch (const std::exception& e) {
      reportException(nullptr, "notification handler", e);
    }
  }
}

Application::Subscription Application::onSceneLoaded(std::function<void(Scene&)> fn) {
  sceneLoaded_.emplace_back(nextSubscription_, std::move(fn));
  return nextSubscription_++;
}
Application::Subscription Application::onFocus(std::function<void(bool)> fn) {
  focus_.emplace_back(nextSubscription_, std::move(fn));
  return nextSubscription_++;
}
Application::Subscription Application::onPause(std::function<void(bool)> fn) {
  pause_.emplace_back(nextSubscription_, std::move(fn));
  return nextSubscription_++;
}
void Application::unsubscribe(Subscription id) {
  auto drop = [id](auto& list) { std::erase_if(list, [id](auto& p) { return p.first == id; }); };
  drop(sceneLoaded_);
  drop(focus_);
  drop(pause_);
}
void Application::notifyFocus(bool focused) { notify(focus_, focused); }
void Application::notifyPause(bool paused) { notify(pause_, paused); }

// ---------------------------------------------------------------- the frame

void Application::step(double unscaledDt) {
  if (inFrame_) throw std::logic_error("Application::step called from inside a frame");
  inFrame_ = true;
  time_.advance(unscaledDt);
  for (System* s : systems_) s->onInput(*this);
  for (System* s : systems_) s->onPointerEvents(*this);

  const double fixed = time_.fixedDeltaTime();
  fixedAccumulator_ += time_.deltaTime();
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= fixed && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= fixed;
    ++steps;
    runFixedUpdates();
    for (System* s : systems_) s->onFixedStep(*this, static_cast<float>(fixed));
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, fixed);

  runStarts();
  runUpdates();
  scheduler_.runRoutines();
  scheduler_.runDelayedCalls();
  for (System* s : systems_) s->onTweens(*this);
  runDestruction();
  inFrame_ = false;
  scenes_.processPending();
  for (System* s : systems_) s->onFrameEnd(*this);
}

}  // namespace engine
