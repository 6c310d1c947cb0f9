/*
 * Drives an application frame by frame and owns the life cycle of its components. step() advances
 * the clock, lets the systems read input, runs fixed steps, starts, updates, routines and tweens,
 * then destroys what was asked for, and only after that handles pending scene changes. Components
 * move through this by flags: awaken() creates and enables them and queues their start,
 * runStarts() puts them on the update lists, and destruction takes them off again. Destruction is
 * requested at any time but carried out in one phase, so pointers held during the updates stay
 * usable. Lookups by tag are served from kept lists that tag and tree changes mark as out of date.
 */
#include "engine/core/application.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/object_recycler.h"

namespace engine {

namespace {
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

// Both scenes exist and are live from construction on, so createObject() and the lookups can
// dereference active_ before any scene has been loaded.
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
  // Handlers run by the unloads above may have scheduled more work, so the scheduler is emptied
  // after them and before the scenes are freed.
  scheduler_.clear();
  active_.reset();
  persistent_.reset();
  systems_.clear();
  // Services go in reverse order of addition.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
}

// A name in typeNames_ wins; otherwise the C++ type name is demangled, and the mangled one is used
// if that fails. __cxa_demangle returns a malloc'd buffer, hence std::free, which also accepts
// null.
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
  reportFailure(c, call, e.what());
}

void Application::reportFailure(const Component* c, std::string_view call, std::string_view what) {
  // A component marked for destruction is still whole until the frame's destruction phase.
  if (c && c->isAlive() && c->object_)
    log_.error(fmt::format("{} in {} on '{}': {}", call, c->typeName(), c->object_->path(), what));
  else
    log_.error(fmt::format("{}: {}", call, what));
}

template <class F>
void Application::guardSystems(const char* call, F&& f) {
  // The try block sits inside the loop, so a system that throws is logged and the systems after it
  // still get their call.
  for (System* s : systems_) {
    try {
      f(*s);
    } catch (const std::exception& e) {
      log_.error(fmt::format("{} of {}: {}", call, typeName(typeid(*s)), e.what()));
    } catch (...) {
      log_.error(fmt::format("{} of {}: an exception of unknown type", call, typeName(typeid(*s))));
    }
  }
}

// ---------------------------------------------------------------- lifecycle

void Application::awaken(Component& c) {
  // The flags are set before onCreate, so a nested awaken() cannot call it twice. Queuing the
  // start first also keeps the order: a component that creates others in its onCreate is started
  // before them.
  if (!c.created_) {
    c.created_ = true;
    if (!c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.emplace_back(&c);
    }
    guard(&c, "onCreate", [&] { c.onCreate(); });
  }
  // Tested after onCreate because that call may have disabled or destroyed the component or
  // deactivated its object. enableCalled_ remembers that an onDisable is owed, so the two calls
  // stay paired.
  if (c.isAlive() && c.enabled_ && !c.enableCalled_ && !c.destroying_ && c.object_->activeInHierarchy()) {
    c.enableCalled_ = true;
    guard(&c, "onEnable", [&] { c.onEnable(); });
  }
}

void Application::activateTree(SceneObject& o) {
  // Index walks: a call may add components or children; they are handled here as well.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    // Checked before each component, since the previous one's handler may have deactivated or
    // destroyed this object; the remaining components then stay as they are.
    if (!o.activeInHierarchy() || o.destroying_) return;
    awaken(*o.components_[i]);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    SceneObject& ch = *o.children_[i];
    if (ch.activeSelf_ && !ch.destroying_ && ch.activeInHierarchy()) activateTree(ch);
  }
}

// Works from the object down, calling onDisable only where onEnable was called. enableCalled_ is
// cleared before the handler, so a handler that deactivates something again does not cause a
// second onDisable.
void Application::deactivateTree(SceneObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      guard(&c, "onDisable", [&] { c.onDisable(); });
    }
    scheduler_.stopAll(c);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    SceneObject& ch = *o.children_[i];
    // A child that is itself inactive is skipped: its subtree was not active through this parent.
    if (ch.activeSelf_) deactivateTree(ch);
  }
}

// The whole tree is marked live before any handler runs, so an onCreate or onEnable that reaches
// another object of the tree finds it live too.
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
    // An empty Ref means the component died before its start; it leaves the queue without an
    // onStart.
    if (!c || c->destroying_) continue;
    // A component that is not enabled yet keeps its place in the queue and is looked at again next
    // frame, until it is enabled or destroyed.
    if (!c->enableCalled_) {
      startLeftovers_.push_back(pendingStart_[i]);
      continue;
    }
    c->started_ = true;
    c->startQueued_ = false;
    // Joining the list before onStart runs means the first onUpdate follows in the same frame,
    // because step() calls runUpdates() after runStarts(). The stored index lets unlist() find the
    // slot without a search.
    if (c->updates_) {
      c->updateIndex_ = static_cast<int>(updating_.size());
      updating_.push_back(c);
    }
    if (c->fixedUpdates_) {
      c->fixedIndex_ = static_cast<int>(fixedUpdating_.size());
      fixedUpdating_.push_back(c);
    }
    guard(c, "onStart", [&] { c->onStart(); });
  }
  pendingStart_.swap(startLeftovers_);
  startLeftovers_.clear();
}

void Application::runUpdates() {
  // Components started later in the frame wait for the next one; destroyed ones leave holes
  // that the destruction phase closes.
  const size_t n = updating_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updating_[i];
    // A disabled component keeps its slot and is passed over, so enabling it again does not change
    // the update order.
    if (!c || !c->enableCalled_) continue;
    guard(c, "onUpdate", [c] { c->onUpdate(); });
  }
}

void Application::runFixedUpdates() {
  const size_t n = fixedUpdating_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = fixedUpdating_[i];
    if (!c || !c->enableCalled_) continue;
    guard(c, "onFixedUpdate", [c] { c->onFixedUpdate(); });
  }
}

// Empties the component's slots instead of erasing them, so a walk in progress keeps its indices.
// With A, B, C listed, removing B leaves A, null, C; runDestruction() later closes the gap and C's
// index goes from 2 to 1.
void Application::unlist(Component& c) {
  for (auto [list, index] : {std::pair{&updating_, &c.updateIndex_}, std::pair{&fixedUpdating_, &c.fixedIndex_}}) {
    // The slot must still hold this very component; otherwise another one's entry would be wiped.
    if (*index >= 0 && static_cast<size_t>(*index) < list->size() && (*list)[static_cast<size_t>(*index)] == &c) {
      (*list)[static_cast<size_t>(*index)] = nullptr;
      runningHoles_ = true;
    }
    *index = -1;
  }
  scheduler_.cancelInvokes(c);
  scheduler_.stopAll(c);
}

// ---------------------------------------------------------------- destruction

void Application::destroy(SceneObject& object, float delay) {
  // Only an immediate request sets destroying_. An object waiting out a delay stays unmarked, so
  // it can still be destroyed sooner; the delayed request then holds an empty Ref and is dropped.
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
  // Marked at once, so runStarts() and awaken() pass the component over although it is freed only
  // in the destruction phase.
  component.destroying_ = true;
  destroyQueue_.push_back({{}, Ref<Component>(&component), 0});
}

// Removes a single component while its object lives on: onDisable, onDestroy, off the lists, dead,
// freed. The reference is dangling after the erase.
void Application::destroyNow(Component& c) {
  SceneObject& o = *c.object_;
  c.destroying_ = true;
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    guard(&c, "onDisable", [&] { c.onDisable(); });
  }
  if (c.created_ && !c.destroyCalled_) {
    c.destroyCalled_ = true;
    guard(&c, "onDestroy", [&] { c.onDestroy(); });
  }
  // Done after both handlers, so anything they scheduled for this component is cancelled as well.
  unlist(c);
  c.markDead();
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);
}

// Takes all trees through each phase together: every onDisable comes before the first onDestroy,
// and components are marked dead only after the last onDestroy. Handlers can therefore still reach
// the other components that are going. The flags make a repeated visit harmless, as when one root
// is listed twice.
void Application::destroyTrees(const std::vector<SceneObject*>& roots) {
  // Index walks: a call may add components or children, which go with their tree.
  auto each = [&](auto&& fn) {
    auto walk = [&](auto& self, SceneObject& o) -> void {
      // Set again on each pass, so a child added by a handler of an earlier phase is marked too.
      o.destroying_ = true;
      for (size_t i = 0; i < o.components_.size(); ++i) fn(*o.components_[i]);
      for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
    };
    for (SceneObject* r : roots)
      if (r->isAlive()) walk(walk, *r);
  };
  // Everything is marked first, so no call of a phase takes a later tree for one that stays.
  each([](Component& c) { c.destroying_ = true; });
  each([&](Component& c) {
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      guard(&c, "onDisable", [&] { c.onDisable(); });
    }
  });
  each([&](Component& c) {
    if (c.created_ && !c.destroyCalled_) {
      c.destroyCalled_ = true;
      guard(&c, "onDestroy", [&] { c.onDestroy(); });
    }
  });
  each([&](Component& c) {
    unlist(c);
    c.markDead();
  });
  auto killTokens = [](auto& self, SceneObject& o) -> void {
    o.markDead();
    for (auto& ch : o.children_) self(self, *ch);
  };
  for (SceneObject* r : roots)
    if (r->isAlive()) {
      // Must come before the trees are freed, since the tag lists hold plain pointers.
      tagsChanged(*r);  // the kept lookups by tag drop what is about to be freed
      killTokens(killTokens, *r);
    }
  // Each list that holds a root loses its dead entries in one pass, which frees the trees.
  // A root under another dead root goes with it.
  auto& lists = destroyLists_;  // kept between frames: destruction allocates nothing once grown
  lists.clear();
  for (SceneObject* r : roots) {
    // A dead parent means this root lies inside another tree being destroyed, whose removal frees
    // it.
    if (r->parent_ && !r->parent_->isAlive()) continue;
    lists.push_back(r->parent_ ? &r->parent_->children_ : &r->scene_->roots_);
  }
  // Roots that share a parent or scene give the same list several times; sorting and removing
  // repeats leaves one pass per list.
  std::sort(lists.begin(), lists.end());
  lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
  // A root that came from a recycler goes back to it, whole, instead of being freed.
  for (auto* list : lists) {
    // recycle() gets the owning pointer by reference. If the recycler takes the object the entry
    // is left null, which is why the erase below tests for null before asking isAlive().
    for (std::unique_ptr<SceneObject>& p : *list)
      if (ObjectRecycler* r = p->recycler_; r && !p->isAlive()) {
        r->recycle(p);
        if (p) p->recycler_ = nullptr;  // refused: freed like any other
      }
    std::erase_if(*list, [](const std::unique_ptr<SceneObject>& p) { return !p || !p->isAlive(); });
  }
}

// Carries out the requests that are due. The limit of 64 rounds keeps handlers that request ever
// more destruction from hanging the frame; what is left stays queued for the next one.
void Application::runDestruction() {
  const double now = time_.timePrecise();
  // Destroying may request more destruction: it is handled in this phase too, in rounds.
  std::vector<SceneObject*>& trees = destroyBatch_;
  std::vector<Ref<Component>>& components = destroyComponents_;
  for (int round = 0; round < 64; ++round) {
    trees.clear();
    components.clear();
    for (DestroyRequest& r : destroyQueue_) {
      // A due time of 0 marks an immediate request and skips the clock test. The small margin
      // keeps rounding from putting off a request by a whole frame.
      if (r.due > 0 && now + 1e-6 < r.due) continue;
      if (SceneObject* o = r.object.get()) {
        o->destroying_ = true;
        trees.push_back(o);
      }
      if (r.component) components.push_back(r.component);
      // Emptying the Refs marks the request as handled. The erase below then drops it together
      // with delayed requests whose target has died in the meantime.
      r.object.reset();
      r.component.reset();
    }
    std::erase_if(destroyQueue_, [](const DestroyRequest& r) { return !r.object && !r.component; });
    if (trees.empty() && components.empty()) break;
    // A tree inside another tree of this round goes with it.
    std::erase_if(trees, [](SceneObject* o) {
      for (SceneObject* p = o->parent_; p; p = p->parent_)
        if (p->destroying_) return true;
      return false;
    });
    destroyTrees(trees);
    // The trees went first, so a component that belonged to one of them now has an empty Ref and
    // is not destroyed twice.
    for (Ref<Component>& c : components)
      if (c) destroyNow(*c);
  }
  components.clear();
  // No walk over the update lists is running here, so the holes can be closed. Every index is
  // rewritten because entries behind a hole have moved forward.
  if (runningHoles_) {
    std::erase(updating_, nullptr);
    for (size_t i = 0; i < updating_.size(); ++i) updating_[i]->updateIndex_ = static_cast<int>(i);
    std::erase(fixedUpdating_, nullptr);
    for (size_t i = 0; i < fixedUpdating_.size(); ++i) fixedUpdating_[i]->fixedIndex_ = static_cast<int>(i);
    runningHoles_ = false;
  }
}

// ---------------------------------------------------------------- scenes

void Application::unload(Scene& scene) {
  // Handlers may create roots while their scene goes: those go in a later round.
  std::vector<SceneObject*> roots;
  // Goes straight to destroyTrees() rather than through the queue, so the scene's objects are gone
  // when this returns. The round limit stops handlers that keep creating roots.
  for (int round = 0; !scene.roots_.empty() && round < 64; ++round) {
    roots.clear();
    for (auto& r : scene.roots_) roots.push_back(r.get());
    destroyTrees(roots);
  }
  scene.roots_.clear();
}

void Application::switchTo(std::unique_ptr<Scene> next) {
  // The order matters: systems see the old scene whole, then it is unloaded and freed, and
  // onSceneUnloaded runs while active_ is null, so nothing may use the active scene there. `next`
  // must not be null.
  guardSystems("onSceneUnloading", [&](System& s) { s.onSceneUnloading(*this, *active_); });
  unload(*active_);
  active_.reset();
  guardSystems("onSceneUnloaded", [&](System& s) { s.onSceneUnloaded(*this); });
  active_ = std::move(next);
  // The lists are filled before makeLive(), so lookups by tag in the new scene's first onCreate
  // already work without a walk per tag.
  findAllTags();
  time_.markLevelLoaded();
  active_->live_ = true;
  // An index walk, because handlers may add roots. Subscribers and systems hear of the scene only
  // after its objects had onCreate and onEnable.
  for (size_t i = 0; i < active_->roots_.size(); ++i) makeLive(*active_->roots_[i]);
  notify(sceneLoaded_, *active_);
  guardSystems("onSceneLoaded", [&](System& s) { s.onSceneLoaded(*this, *active_); });
}

SceneObject& Application::createObject(std::string name, SceneObject* parent, bool rect) {
  return active_->createObject(std::move(name), parent, rect);
}

// ---------------------------------------------------------------- lookups

void Application::forEachObject(const std::function<void(SceneObject&)>& fn) const {
  active_->forEachObject(fn);
  persistent_->forEachObject(fn);
}

// A plain name is searched depth first through active objects; a name with a slash is followed as
// a path from a root. The active scene comes before the persistent one in both cases.
SceneObject* Application::find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    if (path.front() == '/') path.remove_prefix(1);
    // "/World/Player/Gun" loses its leading slash and splits into the root name "World" and the
    // rest "Player/Gun"; "/World" leaves the rest empty and means the root itself.
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : {active_.get(), persistent_.get()})
      for (auto& r : s->roots_)
        if (r->name() == rootName) {
          SceneObject* o = rest.empty() ? r.get() : r->findChild(rest);
          // An inactive match does not end the search: another root of the same name may still
          // lead to an active object.
          if (o && o->activeInHierarchy()) return o;
        }
    return nullptr;
  }
  // Inactive subtrees are skipped whole.
  SceneObject* found = nullptr;
  auto walk = [&](auto& self, SceneObject& o) -> void {
    if (!o.activeSelf_) return;
    if (o.name() == nameOrPath) {
      found = &o;
      return;
    }
    for (size_t i = 0; i < o.children_.size() && !found; ++i) self(self, *o.children_[i]);
  };
  for (Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->roots_.size() && !found; ++i) walk(walk, *s->roots_[i]);
  return found;
}

SceneObject* Application::findWithTag(std::string_view tag) const {
  const std::vector<SceneObject*>& list = tagged(tag);
  return list.empty() ? nullptr : list.front();
}

// Returns a copy, so the caller can destroy or retag objects while going through it. The overload
// below does the same into a vector whose room is reused.
std::vector<SceneObject*> Application::findAllWithTag(std::string_view tag) const { return tagged(tag); }

void Application::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  const std::vector<SceneObject*>& list = tagged(tag);
  out.assign(list.begin(), list.end());
}

template <class Fn>
void Application::forEachActive(Fn&& fn) const {
  // Inactive subtrees are skipped whole: nothing under an inactive object is active.
  auto walk = [&](auto& self, SceneObject& o) -> void {
    if (!o.activeSelf_) return;
    fn(o);
    for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
  };
  for (Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->roots_.size(); ++i) walk(walk, *s->roots_[i]);
}

// Returns the kept list, walking the scenes only when it is out of date. Whatever changes a tag,
// an object's activity or the tree must report it through tagChanged() or tagsChanged(), or stale
// pointers are returned.
const std::vector<SceneObject*>& Application::tagged(std::string_view tag) const {
  static const std::vector<SceneObject*> kNone;
  const auto it = tagged_.find(tag);
  if (it == tagged_.end()) return kNone;  // no object was ever given the tag
  TagList& list = it->second;
  if (!list.known) {
    list.objects.clear();  // keeps its room
    forEachActive([&](SceneObject& o) {
      if (o.tag_ == tag) list.objects.push_back(&o);
    });
    list.known = true;
  }
  return list.objects;
}

// Fills the lists of all tags in a single walk. Known tags that no active object carries end up
// empty but valid, so asking for them costs no walk.
void Application::findAllTags() {
  for (auto& [tag, list] : tagged_) {
    list.objects.clear();
    list.known = true;
  }
  forEachActive([&](SceneObject& o) {
    auto it = tagged_.find(o.tag_);
    if (it == tagged_.end()) it = tagged_.emplace(o.tag_, TagList{}).first;
    it->second.objects.push_back(&o);
  });
}

// A tag seen for the first time gets an entry here, because tagged() answers "none" without
// looking for any tag that has no entry.
void Application::tagChanged(std::string_view tag) {
  if (auto it = tagged_.find(tag); it != tagged_.end())
    it->second.known = false;
  else
    tagged_.emplace(std::string(tag), TagList{});
}

void Application::tagsChanged(const SceneObject& subtree) {
  auto walk = [&](auto& self, const SceneObject& o) -> void {
    tagChanged(o.tag_);
    for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
  };
  walk(walk, subtree);
}

// ---------------------------------------------------------------- notifications

template <class Fn>
void Application::notify(std::vector<Subscriber<Fn>>& list, auto&... args) {
  // Removals wait until no delivery is in progress, so list[i] stays the same handler; it is
  // moved out while it runs (the list may grow and move meanwhile).
  ++delivering_;
  // Handlers subscribed during the delivery lie beyond n and are first called by the next
  // notification.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // An empty fn is a handler that is running right now, moved out by an outer delivery, so a
    // nested notification does not enter it again.
    if (list[i].removed || !list[i].fn) continue;
    Fn fn = std::move(list[i].fn);
    guard(nullptr, "notification handler", [&] { fn(args...); });
    // A handler that unsubscribed itself during its call is not put back.
    if (!list[i].removed) list[i].fn = std::move(fn);
  }
  // Only the outermost delivery erases. All three lists are swept because a handler may have
  // unsubscribed from any of them.
  if (--delivering_ == 0) {
    auto drop = [](auto& l) { std::erase_if(l, [](auto& e) { return e.removed; }); };
    drop(sceneLoaded_);
    drop(focus_);
    drop(pause_);
  }
}

template <class Fn>
Application::Subscription Application::subscribe(std::vector<Subscriber<Fn>>& list, Fn fn) {
  list.push_back({nextSubscription_, std::move(fn), false});
  return nextSubscription_++;
}

Application::Subscription Application::onSceneLoaded(std::function<void(Scene&)> fn) { return subscribe(sceneLoaded_, std::move(fn)); }
Application::Subscription Application::onFocus(std::function<void(bool)> fn) { return subscribe(focus_, std::move(fn)); }
Application::Subscription Application::onPause(std::function<void(bool)> fn) { return subscribe(pause_, std::move(fn)); }
// Ids come from one counter shared by the three lists, so an id matches at most one entry and no
// list needs to be named. During a delivery the entry is only marked, which keeps the indices in
// notify() valid.
void Application::unsubscribe(Subscription id) {
  auto drop = [this, id](auto& list) {
    for (auto& e : list)
      if (e.id == id) e.removed = true;
    if (delivering_ == 0) std::erase_if(list, [](auto& e) { return e.removed; });
  };
  drop(sceneLoaded_);
  drop(focus_);
  drop(pause_);
}
void Application::notifyFocus(bool focused) { notify(focus_, focused); }
void Application::notifyPause(bool paused) { notify(pause_, paused); }

// ---------------------------------------------------------------- the frame

void Application::step(double unscaledDt) {
  if (inFrame_) throw std::logic_error("Application::step called from inside a frame");
  // Every call into game code is guarded; this holds even if something unguarded throws.
  struct FrameFlag {
    bool& flag;
    ~FrameFlag() { flag = false; }
  } frame{inFrame_};
  inFrame_ = true;
  time_.advance(unscaledDt);
  guardSystems("onInput", [&](System& s) { s.onInput(*this); });
  guardSystems("onPointerEvents", [&](System& s) { s.onPointerEvents(*this); });

  const double fixed = time_.fixedDeltaTime();
  // Time not used up by whole steps carries over: with a step of 0.02 s and 0.05 s gathered, two
  // steps run and 0.01 s waits for the next frame. The 1e-9 margin keeps rounding from losing a
  // step that is exactly due.
  fixedAccumulator_ += time_.deltaTime();
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= fixed && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= fixed;
    ++steps;
    runFixedUpdates();
    guardSystems("onFixedStep", [&](System& s) { s.onFixedStep(*this, static_cast<float>(fixed)); });
  }
  // After a long frame the backlog is dropped instead of chased. With a step of 0.02 s and 0.5 s
  // gathered, 8 steps use 0.16 s and the remaining 0.34 s is cut to 0.02 s, so game time falls
  // behind rather than every later frame running at the limit.
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, fixed);

  // Starts follow the fixed steps, so a new component's first onFixedUpdate comes after its
  // onStart, in a later frame.
  runStarts();
  runUpdates();
  scheduler_.runRoutines();
  scheduler_.runDelayedCalls();
  guardSystems("onTweens", [&](System& s) { s.onTweens(*this); });
  runDestruction();
  // Cleared before scene changes are handled: replacing the scene frees its objects, so it waits
  // until no update, routine or tween of this frame is still running.
  inFrame_ = false;
  scenes_.processPending();
  guardSystems("onFrameEnd", [&](System& s) { s.onFrameEnd(*this); });
}

}  // namespace engine
