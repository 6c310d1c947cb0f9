/*
 * Drives a real session from test code and reports what a player could see and touch. The
 * constructor opens the scene; touches then go into the engine's input and take effect when
 * frames() or run() steps the application. Queries such as visibleWidgets() and button() read the
 * live scene by putting screen rectangles, drawing order and the event system's raycast together,
 * so they reflect the last stepped frame. paint() renders without stepping and replaces the stored
 * picture and the stored list of text overflows. pageIsPlayable() joins all of this: it paints,
 * lists the widgets, then presses each reachable one with a finger of its own and cancels the
 * touch.
 */
#include "tests/support/player_view.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>
#include <utility>

#include "apps/input_script.h"
#include "apps/input_script_player.h"
#include "apps/launcher.h"
#include "apps/session.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_geometry.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "frontend/scene_renderer.h"

namespace arcade_test {

using engine::Vec2;

namespace {

// Below this alpha a graphic counts as not drawn.
constexpr float kVisibleAlpha = 0.05f;
// A graphic drawn at least this opaque over the whole screen that takes touches is a modal
// backdrop: it dims the page behind it, whose widgets a player no longer counts on.
constexpr float kBackdropAlpha = 0.3f;
// The finger the page check presses with: never one a test holds down.
constexpr int kCheckFinger = 9;

bool drawn(const engine::Graphic& g) {
  return g.isActiveAndEnabled() && g.drawColor().a > kVisibleAlpha;
}

// The visible texts at or under the object, joined by spaces (empty when none shows).
std::string labelOf(const engine::SceneObject& o) {
  // Texts that are invisible or empty are skipped before the separator is added, so the result has
  // no stray spaces: "UPGRADE", an empty text and "15" give "UPGRADE 15".
  std::string label;
  for (const engine::Text* t : o.getComponentsInChildren<engine::Text>()) {
    if (!drawn(*t)) continue;
    const std::string shown = t->visibleText();
    if (shown.empty()) continue;
    if (!label.empty()) label += ' ';
    label += shown;
  }
  return label;
}

// A widget: something a player presses for itself — a component that wants clicks (buttons,
// toggles) or a selectable (sliders too). Touch surfaces that only follow a finger are not.
bool isWidget(const engine::SceneObject& o) {
  // Disabled components are passed over, so a button whose component is switched off does not make
  // its object a widget.
  for (size_t i = 0; i < o.componentCount(); ++i) {
    const engine::Component& c = o.componentAt(i);
    if (!c.isActiveAndEnabled()) continue;
    if (c.wantsPointer(engine::Component::PointerKind::Click) || dynamic_cast<const engine::Selectable*>(&c)) return true;
  }
  return false;
}

// Compares the bounds of the four corners with the screen, allowing half a pixel of rounding at
// each edge: on a screen 800 wide, a graphic from 0.4 to 799.6 still covers it. A graphic that
// lets touches through is no backdrop however dark it is.
bool isBackdrop(const engine::Graphic& g, Vec2 screen) {
  if (!drawn(g) || g.drawColor().a < kBackdropAlpha || !g.raycastTarget()) return false;
  const engine::RectTransform* rect = g.rectTransform();
  const auto quad = rect ? engine::screenCorners(*rect) : std::nullopt;
  if (!quad) return false;
  Vec2 lo((*quad)[0]), hi((*quad)[0]);
  for (const Vec2& p : *quad) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return lo.x <= 0.5f && lo.y <= 0.5f && hi.x >= screen.x - 0.5f && hi.y >= screen.y - 0.5f;
}

// The object itself counts, and a null start gives false.
bool isAtOrUnder(const engine::SceneObject* o, const engine::SceneObject& root) {
  for (; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

std::string describe(const engine::SceneObject* o) { return o ? "\"" + o->path() + "\"" : "nothing"; }

// The object a press on `hit` goes to, as the event system chooses it: the first object at or
// above it with a component that wants the press (else the click).
engine::SceneObject* receiver(engine::SceneObject* hit) {
  // The whole chain of parents is searched for Down before Click is tried at all, so a parent that
  // wants the press wins over a child that only wants the click.
  for (auto kind : {engine::Component::PointerKind::Down, engine::Component::PointerKind::Click})
    for (engine::SceneObject* o = hit; o; o = o->parent())
      for (size_t i = 0; i < o->componentCount(); ++i)
        if (o->componentAt(i).isActiveAndEnabled() && o->componentAt(i).wantsPointer(kind)) return o;
  return nullptr;
}

}  // namespace

namespace {
arcade::Options named(const std::string& scene, uint64_t seed) {
  arcade::Options options;
  options.scene = scene;
  options.seed = seed;
  return options;
}
}  // namespace

PlayerView::PlayerView(const std::string& scene, uint64_t seed) : PlayerView(named(scene, seed)) {}

// Takes the options by value and overrides the fields below whatever the caller set, so a test run
// neither opens a window nor reads or writes stored settings. The console is silenced before the
// first scene opens, which keeps its start-up messages out of the test output.
PlayerView::PlayerView(arcade::Options options) {
  options.headless = true;
  options.inMemoryStore = true;
  options.settings.clear();
  session_ = std::make_unique<arcade::Session>(options);
  session_->app().log().setConsole(false);
  session_->openFirstScene();
}

// Defined here because the header only forward-declares the session, and unique_ptr needs the
// complete type to delete it.
PlayerView::~PlayerView() = default;

engine::Application& PlayerView::app() { return session_->app(); }

Vec2 PlayerView::screenSize() const {
  const auto& s = session_->app().get<engine::Screen>();
  return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

void PlayerView::frames(int n) {
  for (int i = 0; i < n; ++i) app().step(kDt);
}

// Counts unscaled time, so the loop still ends when the game's time scale is zero. The 1e-9
// absorbs rounding: sixty steps of 1/60 may add up to slightly under 1.0, and without it run(1.0)
// could take a 61st frame.
void PlayerView::run(double seconds) {
  const double until = app().time().unscaledTime() + seconds;
  while (app().time().unscaledTime() + 1e-9 < until) app().step(kDt);
}

void PlayerView::press(Vec2 screen, int finger) { app().get<engine::Input>().pressTouch(finger, screen); }
void PlayerView::move(Vec2 screen, int finger) { app().get<engine::Input>().moveTouch(finger, screen); }
void PlayerView::release(int finger) { app().get<engine::Input>().releaseTouch(finger); }

void PlayerView::tap(Vec2 screen) {
  press(screen);
  frames(1);
  release();
  frames(1);
}

void PlayerView::drag(Vec2 from, Vec2 to, int steps) {
  press(from);
  frames(1);
  // Starts at 1 and includes `steps`, so the last move lands on `to`: from x 100 to x 200 in 10
  // steps the finger visits 110, 120, up to 200. With zero steps there is no move and the finger
  // lifts at `from`.
  for (int i = 1; i <= steps; ++i) {
    move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    frames(1);
  }
  release();
  frames(1);
}

void PlayerView::play(const std::filesystem::path& script) {
  arcade::ScriptPlayer player(app(), arcade::readInputScript(script), [this] { arcade::goBack(app()); }, true);
  // The player must act before the step, so that the input it injects belongs to the frame about
  // to run.
  for (int64_t i = 0; i < player.length(); ++i) {
    player.beforeFrame();
    frames(1);
  }
}

Vec2 PlayerView::screenOfWorld(engine::Vec3 world) const {
  const engine::Camera* camera = engine::Camera::main(session_->app());
  if (!camera) {
    ADD_FAILURE() << "the scene has no main camera";
    return Vec2(0.f);
  }
  return Vec2(camera->worldToScreenPoint(world));
}

std::vector<PlayerView::Widget> PlayerView::visibleWidgets() const {
  std::vector<Widget> out;
  const Vec2 size = screenSize();
  engine::Application& a = session_->app();
  auto& events = a.get<engine::EventSystem>();
  a.forEachObject([&](engine::SceneObject& o) {
    if (!o.activeInHierarchy() || !isWidget(o)) return;
    const engine::RectTransform* rect = o.rectTransform();
    const auto quad = rect ? engine::screenCorners(*rect) : std::nullopt;
    if (!quad) return;
    const engine::Graphic* face = o.getComponent<engine::Graphic>();
    // A selectable's target graphic takes precedence over the graphic on the object itself, since
    // the visible image may sit on another object.
    if (const auto* s = o.getComponent<engine::Selectable>(); s && s->targetGraphic) face = s->targetGraphic.get();
    const std::string label = labelOf(o);
    // Either a drawn face or a visible label is enough; a widget with neither is a touch area the
    // player cannot see.
    if (!(face && drawn(*face)) && label.empty()) return;
    // The midpoint of two opposite corners is the centre even when the rectangle is rotated.
    const Vec2 centre = ((*quad)[0] + (*quad)[2]) * 0.5f;
    if (centre.x < 0 || centre.y < 0 || centre.x > size.x || centre.y > size.y) return;
    // Behind a modal backdrop: not on the page the player sees now.
    if (const engine::Graphic* top = events.raycast(centre); top && !isAtOrUnder(&top->object(), o) && isBackdrop(*top, size)) return;
    out.push_back({engine::Ref<engine::SceneObject>(&o), o.path(), label.empty() ? o.name() : label, centre});
  });
  return out;
}

// The prefix must be followed by a space: "PLAY" finds "PLAY AGAIN" but not "PLAYER". An exact
// match gets no preference, so "PLAY" is ambiguous while both "PLAY" and "PLAY AGAIN" show. The
// failure lists the labels on screen.
PlayerView::Widget PlayerView::button(std::string_view label) const {
  std::vector<Widget> found, all = visibleWidgets();
  for (const Widget& w : all)
    if (w.label == label || (w.label.size() > label.size() && w.label.compare(0, label.size(), label) == 0 && w.label[label.size()] == ' '))
      found.push_back(w);
  if (found.size() == 1) return found.front();
  std::ostringstream seen;
  for (const Widget& w : all) seen << " \"" << w.label << "\"";
  ADD_FAILURE() << (found.empty() ? "no visible widget labelled \"" : "more than one visible widget labelled \"") << label
                << "\"; on screen:" << seen.str();
  return {};
}

bool PlayerView::tapButton(std::string_view label) {
  const Widget w = button(label);
  if (!w.object) return false;
  tap(w.centre);
  return true;
}

Vec2 PlayerView::centreOf(const engine::SceneObject& object) const {
  const engine::RectTransform* rect = object.rectTransform();
  const auto quad = rect ? engine::screenCorners(*rect) : std::nullopt;
  if (!quad) {
    ADD_FAILURE() << "\"" << object.path() << "\" has no rectangle on the screen";
    return Vec2(0.f);
  }
  return ((*quad)[0] + (*quad)[2]) * 0.5f;
}

Vec2 PlayerView::centreOf(std::string_view path) const {
  const engine::SceneObject* o = session_->app().find(path);
  if (!o) {
    ADD_FAILURE() << "no object \"" << path << "\" in the scene";
    return Vec2(0.f);
  }
  return centreOf(*o);
}

namespace {

// Higher than kVisibleAlpha: a faint graphic is drawn, yet what lies beneath it can still be made
// out.
constexpr float kHidingAlpha = 0.5f;

// Every graphic of the frame in drawing order (later ones over earlier ones).
std::vector<const engine::Graphic*> drawingOrder(const engine::Application& app) {
  std::vector<const engine::Graphic*> out;
  for (const engine::Canvas* canvas : app.get<engine::EventSystem>().canvasesInDrawOrder())
    for (const engine::Graphic* g : canvas->graphicsInDrawOrder()) out.push_back(g);
  return out;
}

// The upright box around the corners, so a rotated rectangle yields a box larger than itself.
std::optional<std::pair<Vec2, Vec2>> screenBox(const engine::SceneObject& o) {
  const engine::RectTransform* rect = o.rectTransform();
  const auto quad = rect ? engine::screenCorners(*rect) : std::nullopt;
  if (!quad) return std::nullopt;
  Vec2 lo = (*quad)[0], hi = (*quad)[0];
  for (const Vec2& p : *quad) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return std::make_pair(lo, hi);
}

}  // namespace

std::vector<std::string> PlayerView::drawnAt(Vec2 screen) const {
  std::vector<std::string> out;
  for (const engine::Graphic* g : drawingOrder(session_->app())) {
    if (g->drawColor().a < kHidingAlpha) continue;
    const engine::RectTransform* rect = g->rectTransform();
    const auto quad = rect ? engine::screenCorners(*rect) : std::nullopt;
    // Tests the real quad, not its bounding box, so a point beside a rotated graphic's edge is not
    // counted as covered.
    if (quad && engine::quadContains(*quad, screen)) out.push_back(g->object().path());
  }
  return out;
}

std::vector<std::string> PlayerView::drawnOver(const engine::SceneObject& object) const {
  std::vector<std::string> out;
  const auto box = screenBox(object);
  if (!box) {
    ADD_FAILURE() << "\"" << object.path() << "\" has no rectangle on the screen";
    return out;
  }
  // Turns true at the first graphic of the object or its descendants; whatever comes earlier is
  // drawn beneath and is ignored. If the object and its descendants draw nothing, the result stays
  // empty.
  bool after = false;
  for (const engine::Graphic* g : drawingOrder(session_->app())) {
    const engine::SceneObject& o = g->object();
    if (&o == &object || o.isChildOf(object)) {
      after = true;
      continue;
    }
    if (!after || g->drawColor().a < kHidingAlpha) continue;
    const auto other = screenBox(o);
    if (!other) continue;
    // The intersection of the two boxes. It must exceed half a pixel both ways, so neighbours that
    // merely touch do not count: x ranges 0 to 100 and 100 to 200 give lo 100, hi 100, a width of
    // 0.
    const Vec2 lo = glm::max(box->first, other->first), hi = glm::min(box->second, other->second);
    if (hi.x - lo.x > 0.5f && hi.y - lo.y > 0.5f) out.push_back(o.path());
  }
  return out;
}

void PlayerView::setScreen(int width, int height) { frontend::fitScreen(app(), width, height); }

const Picture& PlayerView::paint() {
  engine::Application& a = app();
  const auto& screen = a.get<engine::Screen>();
  // Four bytes per pixel, which Picture::at relies on when it reads a pixel.
  frontend::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, screen.width(), screen.height(), 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) throw std::runtime_error(std::string("cannot make a surface: ") + SDL_GetError());
  {
    // The renderer draws into the surface's memory, so this block ends its life before the surface
    // moves into the picture. Presenting flushes queued drawing, and the overflows are copied out
    // before the painter goes.
    frontend::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) throw std::runtime_error(std::string("cannot make a software renderer: ") + SDL_GetError());
    frontend::SceneRenderer painter(renderer.get(), a.log());
    painter.draw(a);
    SDL_RenderPresent(renderer.get());
    overflows_ = painter.text().overflows();
  }
  picture_ = Picture(std::move(surface));
  return picture_;
}

::testing::AssertionResult PlayerView::pageIsPlayable(std::string_view page) {
  paint();
  std::ostringstream problems;
  for (const auto& o : overflows_) {
    if (!o.text) continue;
    problems << "\n  the label \"" << o.text->visibleText() << "\" at \"" << o.text->object().path() << "\" needs "
             << std::lround(o.lines.w) << " x " << std::lround(o.lines.h) << " px at (" << std::lround(o.lines.x) << ", "
             << std::lround(o.lines.y) << ") but its rectangle is " << std::lround(o.box.w) << " x " << std::lround(o.box.h)
             << " px at (" << std::lround(o.box.x) << ", " << std::lround(o.box.y) << ")";
  }

  engine::Application& a = app();
  auto& events = a.get<engine::EventSystem>();
  auto& input = a.get<engine::Input>();
  // A snapshot taken before any press. The frames stepped below may destroy objects, which is why
  // each reference is checked again before use.
  const std::vector<Widget> widgets = visibleWidgets();
  for (const Widget& w : widgets) {
    engine::SceneObject* own = w.object.get();
    if (!own) continue;
    engine::Graphic* top = events.raycast(w.centre);
    engine::SceneObject* reached = receiver(top ? &top->object() : nullptr);
    if (reached != own) {
      problems << "\n  \"" << w.label << "\" (" << describe(own) << "): at its centre (" << std::lround(w.centre.x) << ", "
               << std::lround(w.centre.y) << ") the top-most thing is " << describe(top ? &top->object() : nullptr)
               << ", so a press goes to " << describe(reached);
      continue;
    }
    // The same press through the frame's input stage, then taken back so nothing is clicked.
    input.pressTouch(kCheckFinger, w.centre);
    frames(1);
    // Must be read before the cancel, which ends the press.
    engine::SceneObject* pressed = events.pressedObject(kCheckFinger);
    if (input.touchHeld(kCheckFinger)) input.cancelTouch(kCheckFinger);
    // Lets the event system see the cancelled touch before the same finger presses the next
    // widget.
    frames(1);
    if (w.object && pressed != w.object.get())
      problems << "\n  \"" << w.label << "\" (" << describe(own) << "): a finger pressed at its centre reached " << describe(pressed);
  }

  if (problems.str().empty()) return ::testing::AssertionSuccess();
  std::string file = "player_view_" + std::string(page) + ".png";
  // Makes the page name fit for a file name: "main menu" gives player_view_main_menu.png. The cast
  // is needed because isalnum is undefined for negative char values.
  for (char& c : file)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
  // This is the picture painted at the start, so it shows the page before the check's own presses.
  picture_.save(file);
  return ::testing::AssertionFailure() << "on the " << page << " (picture: " << file << "):" << problems.str();
}

}  // namespace arcade_test
