#include "apps/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

namespace arcade {

std::variant<Options, int> parseOptions(int argc, const char* const* argv) {
  Options o;
  CLI::App cli{"arcade: a stone shooter and a penguin defense campaign", "arcade"};
  cli.add_option("--scene", o.scene, "open this scene of the build list first");
  cli.add_option("--scene-file", o.sceneFile, "open this scene file first")->check(CLI::ExistingFile);
  cli.add_flag("--headless", o.headless, "run without window and sound");
  cli.add_option("--frames", o.frames, "number of frames to run")->check(CLI::Range(0, 1'000'000'000));
  cli.add_option("--dt", o.dt, "seconds per frame of a headless run")->check(CLI::Range(1e-4, 1.0));
  cli.add_option("--seed", o.seed, "seed of the random source");
  cli.add_flag("--autoplay", o.autoplay, "let a bot play the chosen game");
  cli.add_option("--settings", o.settings, "settings store file");
  cli.add_flag("--memory-store", o.inMemoryStore, "keep settings in memory only");
  cli.add_option("--screenshot", o.screenshot, "save the last frame as PNG");
  cli.add_option("--report", o.report, "print the run's figures at the end")->check(CLI::IsMember({"json"}));
  cli.add_flag("--dump-scene", o.dumpScene, "print the live scene tree with components and fields as JSON");
  cli.add_option("--assets", o.assets, "assets folder")->check(CLI::ExistingDirectory);
  cli.add_option("--input", o.input, "play an input script of touches and keys")->check(CLI::ExistingFile);
  cli.add_option("--record", o.record, "write the window's touches and keys as an input script");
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
  return o;
}

}  // namespace arcade
