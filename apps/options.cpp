#include "apps/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

// The project's version, given by the build from its one definition.
#ifndef ARCADE_VERSION
#error "ARCADE_VERSION is defined by the build"
#endif

namespace arcade {

namespace {

// Values that pass a type check but mean nothing are refused like values of the wrong type.
const CLI::Validator kNonEmpty(
    [](std::string& value) { return value.empty() ? std::string("an empty value names nothing") : std::string(); },
    "NONEMPTY");

// The text is copied into a std::string for the lambda, since the validator outlives this local
// buffer. With %g, 1e-4 and 1.0 give "from 0.0001 to 1".
CLI::Validator finiteRange(double low, double high) {
  char range[64];
  std::snprintf(range, sizeof range, "from %g to %g", low, high);
  return CLI::Validator(
      [low, high, range = std::string(range)](std::string& value) {
        // strtod, not from_chars: every standard library the game is built with has it for
        // doubles. Leading spaces, which strtod would skip, are not a number either.
        char* end = nullptr;
        // An empty or space-led value leaves end null, so the comparison below rejects it.
        const double v = value.empty() || std::isspace(static_cast<unsigned char>(value[0])) ? NAN : std::strtod(value.c_str(), &end);
        // Both halves are needed: "0.5x" stops strtod before the x, while "nan" and "inf" are
        // consumed whole and only isfinite catches them.
        if (end != value.c_str() + value.size() || !std::isfinite(v)) return "'" + value + "' is not a finite number";
        if (v < low || v > high) return "'" + value + "' is not " + range;
        return std::string();
      },
      "FINITE " + std::string(range));
}

// Digits only, up to `high`: a sign, a space, a base prefix or a number past 64 bits would
// otherwise be read as a number nobody asked for.
CLI::Validator wholeNumber(uint64_t high) {
  return CLI::Validator(
      [high](std::string& value) {
        uint64_t v = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (value.empty() || ec != std::errc() || end != value.data() + value.size() || v > high)
          return "'" + value + "' is not a whole number from 0 to " + std::to_string(high);
        return std::string();
      },
      "0.." + std::to_string(high));
}

const CLI::Validator kLogLevel(
    [](std::string& value) {
      return engine::logLevelNamed(value) ? std::string() : "'" + value + "' is not one of debug, info, warning, error, off";
    },
    "debug|info|warning|error|off");

}  // namespace

std::variant<Options, int> parseOptions(int argc, const char* const* argv) {
  Options o;
  std::string logLevel = "warning";
  CLI::App cli{"arcade: a stone shooter and a penguin defense campaign", "arcade"};
  bool version = false;
  cli.add_flag("--version", version, "print the version and exit");
  cli.add_option("--scene", o.scene, "open this scene of the build list first")->check(kNonEmpty);
  cli.add_option("--scene-file", o.sceneFile, "open this scene file first")->check(CLI::ExistingFile);
  cli.add_flag("--headless", o.headless, "run without window and sound");
  cli.add_option("--frames", o.frames, "number of frames to run")->check(wholeNumber(1'000'000'000));
  cli.add_option("--dt", o.dt, "seconds per frame of a headless run")->check(finiteRange(1e-4, 1.0));
  cli.add_option("--seed", o.seed, "seed of the random source")->check(wholeNumber(std::numeric_limits<uint64_t>::max()));
  cli.add_flag("--autoplay", o.autoplay, "let a bot play the chosen game");
  auto* settings = cli.add_option("--settings", o.settings, "settings store file")->check(kNonEmpty);
  cli.add_flag("--memory-store", o.inMemoryStore, "keep settings in memory only")->excludes(settings);
  cli.add_option("--screenshot", o.screenshot, "save the last frame as PNG (in a window: as the window showed it)")->check(kNonEmpty);
  cli.add_option("--report", o.report, "print the run's figures at the end")->check(CLI::IsMember({"json"}));
  cli.add_flag("--dump-scene", o.dumpScene, "print the live scene tree with components and fields as JSON");
  cli.add_option("--assets", o.assets, "assets folder")->check(CLI::ExistingDirectory);
  cli.add_option("--log-level", logLevel, "least severe log line shown: debug, info, warning (default), error, off")
      ->check(kLogLevel);
  cli.add_option("--input", o.input, "play an input script of touches and keys")->check(CLI::ExistingFile);
  cli.add_option("--record", o.record, "write the window's touches and keys as an input script")->check(kNonEmpty);
  cli.add_flag("--back-control", o.backControl,
               "show the on-screen control that returns from a game to the launcher (a touch screen shows it by itself)");
  auto* scene = cli.get_option("--scene");
  scene->excludes(cli.get_option("--scene-file"));
  cli.get_option("--record")->excludes(cli.get_option("--headless"))->excludes(cli.get_option("--input"));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    // One line, as game executables do; the exit status tells scripts what happened.
    std::string msg = e.what();
    for (char& c : msg)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "arcade: %s (see --help)\n", msg.c_str());
    return 2;
  }
  // Only once every argument is sound: wrong ones beside --version were refused above.
  if (version) {
    std::cout << "arcade " ARCADE_VERSION "\n";
    return 0;
  }
  o.logLevel = *engine::logLevelNamed(logLevel);
  return o;
}

}  // namespace arcade
