#include "apps/run.h"

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "apps/session.h"
#include "engine/assets/scene_file_error.h"
#include "engine/store/settings_store.h"

namespace arcade {

namespace {

constexpr int kDefaultHeadlessFrames = 600;

// One line, with the newlines of nested messages folded, so scripts can read it.
void printError(const std::string& what) {
  std::string line = what;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "arcade: %s\n", line.c_str());
}

nlohmann::json report(Session& s, int frames) {
  auto& app = s.app();
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& e : s.store().entries()) {
    if (e.isFloat)
      stored[e.key] = e.floatValue;
    else
      stored[e.key] = e.intValue;
  }
  return {{"frames", frames},
          {"seconds", app.time().unscaledTime()},
          {"scene", app.activeScene().name()},
          {"seed", app.random().seed()},
          {"stored", stored}};
}

}  // namespace

int run(const Options& options) {
  std::unique_ptr<Session> session;
  try {
    session = std::make_unique<Session>(options);
    session->openFirstScene();
  } catch (const engine::SceneFileError& e) {
    printError(e.what());
    return 2;
  } catch (const std::exception& e) {
    printError(e.what());
    return 2;
  }
  engine::Application& app = session->app();

  const int frames = options.frames >= 0 ? options.frames : kDefaultHeadlessFrames;
  int ran = 0;
  for (; ran < frames && !app.quitRequested(); ++ran) app.step(options.dt);

  if (options.report == "json") std::cout << report(*session, ran).dump() << "\n";
  if (options.dumpScene) std::cout << session->dumpScene().dump(2) << "\n";
  return 0;
}

}  // namespace arcade
