// The page's program: the arcade application in the browser's canvas. The browser runs the
// frames (one per animation frame, through emscripten's main loop: nothing here waits), the
// assets are the page's preloaded data under /assets, and the settings store is a file on
// /data, which idbfs_store.js mounts over IndexedDB and reads in before main() runs.
//
// Arguments come from the page's address (?args=--autoplay), as on the command line.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "apps/arcade_bot.h"
#include "apps/back_control.h"
#include "apps/launcher.h"
#include "apps/options.h"
#include "apps/session.h"
#include "engine/device/device.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/store/settings_store.h"
#include "engine/ui/rect_geometry.h"
#include "frontend/screen_area.h"
#include "frontend/window_runner.h"
#include "web/browser_vibration.h"
#include "web/store_sync.h"

namespace {

constexpr const char* kStoreFile = "/data/settings.db";
constexpr const char* kAssets = "/assets";
// A write to IndexedDB at most this often while playing (and always when the page is hidden).
constexpr double kStoreWriteInterval = 0.25;

EM_JS(void, page_write_store, (), { Module.arcadeStore.write(); });
EM_JS(void, page_frame_done, (), { Module.arcadePage.frameDone(); });
EM_JS(void, page_failed, (const char* message), { Module.arcadePage.failed(UTF8ToString(message)); });
EM_JS(void, page_scene_loaded, (const char* name, int game), { Module.arcadePage.sceneLoaded(UTF8ToString(name), game !== 0); });

struct Page {
  std::unique_ptr<arcade::Session> session;
  std::unique_ptr<arcade::ArcadeBot> bot;
  std::unique_ptr<frontend::WindowRunner> runner;
  std::unique_ptr<web::StoreSync> store;
  long frames = 0;
  bool focused = true;  // as the application was last told
  std::string answer;  // the last text handed to the page's scripts
};

Page page;

void stop(const std::string& why) {
  emscripten_cancel_main_loop();
  if (page.store) page.store->flush();
  if (!why.empty()) page_failed(why.c_str());
}

void frame() {
  try {
    if (!page.runner->frame()) return stop("");
  } catch (const std::exception& e) {
    return stop(e.what());
  }
  ++page.frames;
  page.store->afterFrame(emscripten_get_now() / 1000.0);
  page_frame_done();
}

// The canvas's drawing size in pixels and the part of it the games are shown in, found as the
// window runner finds it.
struct CanvasArea {
  int width = 1, height = 1;
  frontend::ScreenArea area;
};

CanvasArea canvasArea() {
  CanvasArea c;
  emscripten_get_canvas_element_size("#canvas", &c.width, &c.height);
  c.area = frontend::gameArea(c.width, c.height);
  return c;
}

// A screen point (pixels of the game area, y up) as fractions of the canvas from its top-left
// corner.
nlohmann::json canvasFraction(const engine::Application& app, engine::Vec2 screenPoint) {
  const engine::Screen& screen = app.get<engine::Screen>();
  const CanvasArea c = canvasArea();
  const float x = c.area.x + screenPoint.x / screen.width() * c.area.w;
  const float y = c.area.y + (1.f - screenPoint.y / screen.height()) * c.area.h;
  return {{"x", x / c.width}, {"y", y / c.height}};
}


}  // namespace

// For the page's scripts and its tests: the open scene, frames run, store writes, the stored
// values and where on the canvas the games are shown, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* arcade_page_state() {
  nlohmann::json j = {{"frames", page.frames}, {"storeWrites", page.store ? page.store->writes() : 0}};
  const CanvasArea c = canvasArea();
  j["canvas"] = {{"width", c.width}, {"height", c.height}};
  j["area"] = {{"x", c.area.x}, {"y", c.area.y}, {"width", c.area.w}, {"height", c.area.h}};
  j["focused"] = page.focused;
  if (page.session) {
    j["scene"] = page.session->app().activeScene().name();
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& e : page.session->store().entries()) stored[e.key] = e.isFloat ? nlohmann::json(e.floatValue) : nlohmann::json(e.intValue);
    j["stored"] = stored;
  }
  if (page.bot) j["autoplay"] = page.bot->report();
  page.answer = j.dump();
  return page.answer.c_str();
}

// The page was hidden (0) or shown again (1): the game pauses and resumes as an application
// losing and regaining the focus does.
extern "C" EMSCRIPTEN_KEEPALIVE void arcade_page_focus(int shown) {
  if (page.session) page.session->app().notifyFocus(shown != 0);
}

// The browser's back button: from a game to the launcher, as the back key does.
extern "C" EMSCRIPTEN_KEEPALIVE void arcade_page_back() {
  if (page.session) arcade::goBack(page.session->app());
}

// The live scene tree with every component's fields, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* arcade_page_scene() {
  page.answer = page.session ? page.session->dumpScene().dump() : "null";
  return page.answer.c_str();
}

// Where a person would tap to press a user-interface object ("Canvas/StoneShooterButton"): the
// centre of its rectangle as fractions of the canvas, from its top-left corner; null when the
// object is missing or not on screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* arcade_page_locate(const char* path) {
  nlohmann::json j = nullptr;
  if (page.session) {
    engine::Application& app = page.session->app();
    const engine::SceneObject* o = app.find(path);
    const auto quad = o && o->rectTransform() ? engine::screenCorners(*o->rectTransform()) : std::nullopt;
    if (quad) {
      engine::Vec2 centre(0.f);
      for (const engine::Vec2& c : *quad) centre += c * 0.25f;
      j = canvasFraction(app, centre);
    }
  }
  page.answer = j.dump();
  return page.answer.c_str();
}

// Where the main camera shows a point of the world, as fractions of the canvas from its top-left
// corner; null without a camera.
extern "C" EMSCRIPTEN_KEEPALIVE const char* arcade_page_screen_of(float x, float y, float z) {
  nlohmann::json j = nullptr;
  if (page.session) {
    engine::Application& app = page.session->app();
    if (const engine::Camera* camera = engine::Camera::main(app)) {
      const engine::Vec3 s = camera->worldToScreenPoint({x, y, z});
      j = canvasFraction(app, {s.x, s.y});
    }
  }
  page.answer = j.dump();
  return page.answer.c_str();
}

int main(int argc, char** argv) {
  auto parsed = arcade::parseOptions(argc, argv);
  if (auto* status = std::get_if<int>(&parsed)) {
    page_failed("the page's arguments were refused (see the console)");
    return *status;
  }
  arcade::Options options = std::get<arcade::Options>(parsed);
  if (options.assets.empty()) options.assets = kAssets;
  if (options.settings.empty()) options.settings = kStoreFile;
  // The canvas is this program's display; the session looks for one in the environment, as it
  // does on a desktop.
  setenv("DISPLAY", "canvas", 0);

  try {
    page.session = std::make_unique<arcade::Session>(options);
    page.session->openFirstScene();
    engine::Application& app = page.session->app();
    app.get<engine::Device>().setVibration(std::make_unique<web::BrowserVibration>());
    // The page keeps the browser's history and the screen's wake lock in step with the scene.
    app.onSceneLoaded([](engine::Scene& scene) { page_scene_loaded(scene.name().c_str(), scene.name() != arcade::kLauncherScene); });
    page_scene_loaded(app.activeScene().name().c_str(), app.activeScene().name() != arcade::kLauncherScene);
    app.onFocus([](bool focused) { page.focused = focused; });
    if (options.autoplay) page.bot = std::make_unique<arcade::ArcadeBot>(app);
    frontend::WindowOptions window;
    window.render.assetsDir = options.assets;
    arcade::BackControl::show(app);  // a page has no back key of its own
    window.onBack = [&app] { arcade::goBack(app); };
    window.beforeFrame = [] {
      if (page.bot) page.bot->beforeFrame();
    };
    window.afterFrame = [] {
      if (page.bot) page.bot->afterFrame();
    };
    page.runner = std::make_unique<frontend::WindowRunner>(app, window);
    page.store = std::make_unique<web::StoreSync>(options.inMemoryStore ? std::string() : options.settings, kStoreWriteInterval,
                                                  [] { page_write_store(); });
  } catch (const std::exception& e) {
    page_failed(e.what());
    return 2;
  }
  // Frames at the browser's pace (0: each animation frame); main() returns to the browser here.
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
