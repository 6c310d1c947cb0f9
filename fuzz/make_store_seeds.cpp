// Writes settings files made by the store itself into a folder, as seeds for the settings file
// fuzz target: make_store_seeds <folder>. Each seed is the database file alone, as a closed
// store leaves it.

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::SettingsStore;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_store_seeds <folder>\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  Log log;
  log.setConsole(false);
  auto make = [&](const char* name, auto fill) {
    const fs::path file = out / name;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    {
      auto store = SettingsStore::open(file, log);
      fill(*store);
      store->commit();
    }
    if (!fs::exists(file) || fs::exists(file.string() + "-wal")) {
      std::fprintf(stderr, "make_store_seeds: %s was not left as one closed file\n", file.c_str());
      std::exit(1);
    }
  };
  make("empty.db", [](SettingsStore&) {});
  make("few.db", [](SettingsStore& s) {
    s.setInt("CoinsCount", 1000);
    s.setFloat("Volume", 0.75f);
    s.setInt("Level", -3);
    s.setFloat("Nan", std::numeric_limits<float>::quiet_NaN());
    s.setFloat("Inf", -std::numeric_limits<float>::infinity());
  });
  make("deleted.db", [](SettingsStore& s) {
    s.setInt("kept", 1);
    s.setInt("gone", 2);
    s.commit();
    s.deleteKey("gone");
  });
  make("many.db", [](SettingsStore& s) {
    for (int i = 0; i < 300; ++i) s.setInt("level-" + std::to_string(i) + "-stars", i % 4);
  });
  return 0;
}
