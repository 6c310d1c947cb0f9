#pragma once
// The command line of the arcade executable.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/log.h"

namespace arcade {

struct Options {
  std::string scene;        // a build-list scene to open first (default: the list's first)
  std::string sceneFile;    // or a scene file opened directly
  bool headless = false;    // no window, no sound device
  int frames = -1;          // frames to run; -1: until quit (headless: 600)
  double dt = 1.0 / 60.0;   // the fixed frame time of headless runs
  uint64_t seed = 1;
  bool autoplay = false;
  std::string settings;     // the settings store file (default: the user's data folder)
  bool inMemoryStore = false;
  std::string screenshot;   // a PNG of the last frame
  std::string report;       // "json": print the run's figures at the end
  bool dumpScene = false;   // print the live scene tree at the end
  std::string assets;       // the assets folder (default: the installed tree's, else the sources')
  engine::LogLevel logLevel = engine::Log::kDefaultConsoleLevel;  // the least severe line shown on stderr
  std::string input;        // an input script to play (apps/input_script.h)
  std::string record;       // where the window's input is written as an input script
  bool backControl = false; // show the on-screen back control (apps/back_control.h) from the start
};

// Parsed options, or the exit status to leave with (0 after --help, 2 on bad arguments) once
// the message has been printed.
std::variant<Options, int> parseOptions(int argc, const char* const* argv);

}  // namespace arcade
