// Any bytes as the settings file. Opening it either reads it, or moves it aside with its bytes
// intact and starts empty on a fresh file, or (when the system rather than the file is at fault)
// leaves it untouched and runs in memory, the reason logged; or it refuses a file that is not
// ours, which stays byte for byte as it was. A store that opened its file must then keep what it
// held and save a new value. A broken promise aborts, so libFuzzer keeps the input.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "fuzz/fuzz_folder.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogCapture;
using engine::SettingsStore;

namespace {

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "settings file fuzz: %s\n", what.c_str());
  std::abort();
}

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const fs::path& folder() {
  static const fs::path f = fuzz::scratchFolder() / "store";
  return f;
}

// The key written after opening; one the fuzzer's bytes are unlikely to hold already.
constexpr std::string_view kProbeKey = "fuzz.probe";
constexpr int kProbeValue = 271828;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  fs::remove_all(folder(), ec);
  fs::create_directories(folder());
  const fs::path file = folder() / "settings.db";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::writeBytes(file, bytes);
  fs::path aside = file;
  aside += ".damaged-1";

  Log log;
  log.setConsole(false);
  LogCapture capture(log);
  std::vector<SettingsStore::Entry> before;
  {
    std::unique_ptr<SettingsStore> store;
    try {
      store = SettingsStore::open(file, log);
    } catch (const SettingsStore::Refused&) {
      if (readBytes(file) != bytes || fs::exists(aside)) broken("a refused file was changed or moved");
      return 0;
    }
    before = store->entries();
    const bool movedAside = fs::exists(aside);
    if (movedAside) {
      if (readBytes(aside) != bytes) broken("the moved-aside file lost its bytes");
      if (!capture.containsError("moved it aside")) broken("moving the file aside was not logged");
      if (!before.empty()) broken("a store started on a fresh file holds entries");
    }
    if (!store->saves()) {
      if (capture.errors().empty() && capture.warnings().empty()) broken("not saving was not logged");
      if (!movedAside && readBytes(file) != bytes) broken("a file left in place was changed");
      return 0;
    }
    store->setInt(kProbeKey, kProbeValue);
    store->commit();
    if (store->pendingChanges() != 0) broken("saving to a file that opened failed: " + capture.errors().back());
  }

  // Reopened, the file is ours and holds what the first store held, plus the new value.
  capture.clear();
  auto again = SettingsStore::open(file, log);
  if (!again->saves() || fs::exists(fs::path(file.string() + ".damaged-" + (fs::exists(aside) ? "2" : "1"))))
    broken("a file the store wrote is not usable again: " + (capture.errors().empty() ? "" : capture.errors().back()));
  if (again->getInt(kProbeKey) != kProbeValue) broken("the value written was not kept");
  for (const SettingsStore::Entry& e : before) {
    if (e.key == kProbeKey) continue;
    const bool same = e.isFloat ? std::bit_cast<uint32_t>(again->getFloat(e.key, 1.f)) == std::bit_cast<uint32_t>(e.floatValue)
                                : again->hasKey(e.key) && again->getInt(e.key, ~e.intValue) == e.intValue;
    if (!same) broken("entry '" + e.key + "' changed on reopening");
  }
  return 0;
}
