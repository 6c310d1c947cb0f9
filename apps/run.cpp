#include "apps/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "apps/arcade_bot.h"
#include "apps/back_control.h"
#include "apps/input_recorder.h"
#include "apps/input_script.h"
#include "apps/input_script_player.h"
#include "apps/launcher.h"
#include "apps/session.h"
#include "engine/assets/scene_file_error.h"
#include "engine/audio/audio.h"
#include "engine/input/screen.h"
#include "engine/store/settings_path.h"
#include "engine/store/settings_store.h"
#include "frontend/png_capture.h"
#include "frontend/window_runner.h"

namespace arcade {

namespace {

constexpr int kDefaultHeadlessFrames = 600;
constexpr int kFramesPerMinute = 3600;  // at the default 1/60 s

// One line, with the newlines of nested messages folded, so scripts can read it.
void printError(const std::string& what) {
  std::string line = what;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "arcade: %s\n", line.c_str());
}

// Resident memory of this process in KiB (0 where the system does not tell).
long residentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Resident memory at the start, after the first minute, halfway through a headless run of known
// length, and at the end.
struct MemoryFigures {
  long start = 0, afterFirstMinute = 0, halfway = 0, end = 0;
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
                      {"residentKiB", {{"start", memory.start}, {"afterFirstMinute", memory.afterFirstMinute}, {"halfway", memory.halfway}, {"end", memory.end}}}};
  nlohmann::json sounds = nlohmann::json::object();
  if (const auto* audio = app.find<engine::Audio>())
    for (const auto& [clip, count] : audio->startsByClip()) sounds[clip] = count;
  j["sounds"] = sounds;
  if (bot) j.update(bot->report());
  return j;
}

// What a person reads at the end of a run with no window: one line per game played.
void printSummary(const nlohmann::json& r) {
  std::printf("played %d frames (%.0f s of game time), ending in scene \"%s\"\n", r["frames"].get<int>(),
              r["seconds"].get<double>(), r["scene"].get<std::string>().c_str());
  if (r.contains("games"))
    for (const auto& g : r["games"])
      std::printf("  stone shooter: score %d, %d stones broken, %d coins%s\n", g.value("score", 0), g.value("stonesBroken", 0),
                  g.value("coinsCollected", 0), g.value("finished", false) ? "" : " (still playing)");
  if (r.contains("levels"))
    for (const auto& l : r["levels"])
      std::printf("  penguin defense: level %d %s, %g kills, %d coins\n", l.value("level", 0), l.value("result", "?").c_str(),
                  l.value("kills", 0.0), l.value("coins", 0));
}

// A recording is written when the window closes: a target that could never take it is refused
// before anything is played.
void checkRecordTarget(const std::string& record) {
  namespace fs = std::filesystem;
  const fs::path file = engine::followLinks(record);
  if (file.empty()) throw std::runtime_error("--record " + record + ": a loop of symbolic links is there");
  if (const std::string there = engine::whatStandsAt(file); !there.empty())
    throw std::runtime_error("--record " + record + ": " + there + " is there, not an input script");
  std::error_code ec;
  if (file.has_parent_path() && !fs::is_directory(file.parent_path(), ec))
    throw std::runtime_error("--record " + record + ": its folder does not exist");
}

}  // namespace

int run(const Options& given) {
  Options options = given;
  std::optional<InputScript> script;
  std::unique_ptr<Session> session;
  // What was asked for on standard output needs one to go to; without it a file opened later
  // could take its place and receive the text.
  const bool printing = options.report == "json" || options.dumpScene;
  if (::fcntl(STDOUT_FILENO, F_GETFD) < 0) {
    if (printing) {
      printError("standard output is closed, so " + std::string(options.report == "json" ? "--report" : "--dump-scene") + " has nowhere to go");
      return 2;
    }
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0 && null != STDOUT_FILENO) {
      ::dup2(null, STDOUT_FILENO);
      ::close(null);
    }
  }
  try {
    if (!options.record.empty()) checkRecordTarget(options.record);
    if (!options.input.empty()) script = readInputScript(options.input);
    session = std::make_unique<Session>(options);
    if (!options.record.empty() && !session->windowed())
      throw std::runtime_error("--record needs a window, and there is no display here");
    session->openFirstScene();
  } catch (const engine::SceneFileError& e) {
    printError(e.what());
    return 2;
  } catch (const std::exception& e) {
    printError(e.what());
    return 2;
  }
  engine::Application& app = session->app();
  if (options.backControl) BackControl::show(app);

  // A person without a display still sees the games play: the bots play them headless (or
  // the script given plays there).
  const bool fallback = !options.headless && !session->windowed();
  if (fallback) {
    if (script) {
      std::fprintf(stderr, "arcade: no display here; the input script plays headless instead\n");
    } else {
      std::fprintf(stderr, "arcade: no display here; the autoplay player plays headless instead\n");
      options.autoplay = true;
      if (options.frames < 0) options.frames = 2 * kFramesPerMinute;
    }
  }

  std::unique_ptr<ArcadeBot> bot;
  if (options.autoplay) bot = std::make_unique<ArcadeBot>(app);
  std::optional<ScriptPlayer> player;
  if (script) player.emplace(app, std::move(*script), [&app] { goBack(app); }, !session->windowed());
  std::optional<InputRecorder> recorder;

  MemoryFigures memory;
  memory.start = residentKiB();
  int ran = 0;
  // Fonts and sprites come from the same assets folder as the scenes.
  frontend::RenderOptions render;
  render.assetsDir = assetsFolder(options);
  frontend::SurfacePtr windowFrame;  // the window's last frame, for --screenshot
  try {
    if (session->windowed()) {
      frontend::WindowOptions window;
      window.render = render;
      window.onBack = [&app] { goBack(app); };
      // Where there is no back key, the way back is on the screen.
      window.onTouchScreen = [&app] { BackControl::show(app); };
      window.beforeFrame = [&] {
        if (player) player->beforeFrame();
        if (bot) bot->beforeFrame();
      };
      window.afterFrame = [&] {
        if (bot) bot->afterFrame();
        if (recorder) recorder->afterFrame();
        if (++ran == kFramesPerMinute) memory.afterFirstMinute = residentKiB();
      };
      window.onInput = [&](const frontend::WindowInput& in) {
        if (recorder) recorder->observe(in);
      };
      // A recorded or scripted game steps the headless frame time, so it replays the same.
      if (player || !options.record.empty()) window.fixedStep = options.dt;
      frontend::WindowRunner runner(app, window);
      if (!options.record.empty()) {
        const auto& screen = app.get<engine::Screen>();
        recorder.emplace(screen.width(), screen.height());
      }
      runner.run(options.frames);
      // The screenshot is the window's own last frame, painted again as it was shown.
      if (!options.screenshot.empty() && app.time().frameCount() > 0) windowFrame = runner.repaintLastFrame();
    } else {
      const int64_t frames = options.frames >= 0 ? options.frames : player ? player->length() : kDefaultHeadlessFrames;
      for (; ran < frames && !app.quitRequested(); ++ran) {
        if (player) player->beforeFrame();
        if (bot) bot->beforeFrame();
        app.step(options.dt);
        if (bot) bot->afterFrame();
        if (ran + 1 == kFramesPerMinute) memory.afterFirstMinute = residentKiB();
        if (ran + 1 == frames / 2) memory.halfway = residentKiB();
      }
    }
    memory.end = residentKiB();
    if (player && player->unplayed() > 0)
      std::fprintf(stderr, "arcade: the run ended before %zu of the input script's events were played (a finger lands or lifts once a frame; more --frames would play them)\n",
                   player->unplayed());
    if (recorder) writeInputScript(options.record, recorder->script());
    if (windowFrame)
      frontend::writePng(*windowFrame, options.screenshot);
    else if (!options.screenshot.empty())
      frontend::savePng(app, options.screenshot, 0, 0, render);
  } catch (const std::exception& e) {
    printError(e.what());
    return 2;
  }

  const nlohmann::json r = report(*session, ran, bot.get(), memory);
  // Standard output is an output like the others: what could not be written fails the run.
  int unwritten = 0;
  auto print = [&unwritten](const std::string& text) {
    if (!unwritten && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) unwritten = errno ? errno : EIO;
  };
  if (options.report == "json") print(r.dump() + "\n");
  if (fallback && options.report.empty()) printSummary(r);
  if (options.dumpScene) print(session->dumpScene().dump(2) + "\n");
  if (!unwritten && std::fflush(stdout) != 0) unwritten = errno ? errno : EIO;
  if (!unwritten && std::ferror(stdout)) unwritten = EIO;
  if (unwritten) {
    printError("cannot write the output: " + std::string(std::strerror(unwritten)));
    return 2;
  }
  return 0;
}

}  // namespace arcade
