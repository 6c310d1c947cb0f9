#include "apps/run.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "apps/campaign_bot.h"
#include "apps/session.h"
#include "engine/assets/scene_file_error.h"
#include "engine/store/settings_store.h"

namespace arcade {

namespace {

constexpr int kDefaultHeadlessFrames = 600;
constexpr int kFramesPerMinute = 3600;  // at the default 1/60 s

// Resident memory of this process in KiB (0 where the system does not tell).
long residentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One line, with the newlines of nested messages folded, so scripts can read it.
void printError(const std::string& what) {
  std::string line = what;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "arcade: %s\n", line.c_str());
}

// The bot for the game whose scene is open.
std::unique_ptr<Autoplayer> makeAutoplayer(engine::Application& app) {
  const std::string& scene = app.activeScene().name();
  if (scene == "Main" || scene == "ZURA - dazevuz" || scene == "Tutorial") return std::make_unique<CampaignBot>(app);
  return nullptr;
}

struct MemoryFigures {
  long start = 0, afterFirstMinute = 0, end = 0;
};

nlohmann::json report(Session& s, int frames, const Autoplayer* bot, const MemoryFigures& memory) {
  auto& app = s.app();
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& e : s.store().entries()) {
    if (e.isFloat)
      stored[e.key] = e.floatValue;
    else
      stored[e.key] = e.intValue;
  }
  nlohmann::json j = {{"frames", frames},
          {"seconds", app.time().unscaledTime()},
          {"scene", app.activeScene().name()},
          {"seed", app.random().seed()},
          {"stored", stored},
          {"residentKiB", {{"start", memory.start}, {"afterFirstMinute", memory.afterFirstMinute}, {"end", memory.end}}}};
  if (bot) j.update(bot->report());
  return j;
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

  std::unique_ptr<Autoplayer> bot;
  if (options.autoplay) {
    bot = makeAutoplayer(app);
    if (!bot) app.log().error("no autoplay player for scene '" + app.activeScene().name() + "'; running without one");
  }

  const int frames = options.frames >= 0 ? options.frames : kDefaultHeadlessFrames;
  MemoryFigures memory;
  memory.start = residentKiB();
  int ran = 0;
  for (; ran < frames && !app.quitRequested(); ++ran) {
    if (bot) bot->beforeFrame();
    app.step(options.dt);
    if (bot) bot->afterFrame();
    if (ran + 1 == kFramesPerMinute) memory.afterFirstMinute = residentKiB();
  }
  memory.end = residentKiB();

  if (options.report == "json") std::cout << report(*session, ran, bot.get(), memory).dump() << "\n";
  if (options.dumpScene) std::cout << session->dumpScene().dump(2) << "\n";
  return 0;
}

}  // namespace arcade
