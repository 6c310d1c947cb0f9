// Any bytes as a scene file and as a template file: they are read, made live and dumped, or
// refused with a SceneFileError. Anything else escaping, a sanitizer report, a leak or a hang
// is a fault.
//
// The scene is opened the way the application opens one, with the services the components
// expect, so that reading exercises every registered field and creating the components runs
// their start-up on whatever values the file gave.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/animation/animation_system.h"
#include "engine/animation/register_animation.h"
#include "engine/assets/install_assets.h"
#include "engine/assets/scene_dump.h"
#include "engine/assets/scene_file_error.h"
#include "engine/assets/scene_file_source.h"
#include "engine/assets/template_store.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/audio/register_audio.h"
#include "engine/core/application.h"
#include "engine/device/device.h"
#include "engine/device/recording_vibration_output.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/register_physics3d.h"
#include "engine/tween/tween_system.h"
#include "fuzz/fuzz_folder.h"
#include "tests/engine/assets/test_components.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr const char* kInputName = "fuzz_input";

// assets/ with the templates of the engine's asset tests (they use every kind of field value)
// and the game's own, so that inputs may name real templates. The input itself is written
// among the templates, so it can be opened both as a scene file and as a template.
const fs::path& assetsFolder() {
  static const fs::path folder = [] {
    const fs::path root = fuzz::scratchFolder() / "assets";
    const fs::path source(ARCADE_SOURCE_DIR);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
    const auto copyOptions = fs::copy_options::recursive | fs::copy_options::skip_existing;
    fs::copy(source / "tests/engine/assets/data/templates", root / "templates", copyOptions);
    if (fs::exists(source / "assets/templates")) fs::copy(source / "assets/templates", root / "templates", copyOptions);
    return root;
  }();
  return folder;
}

Registry registerEverything() {
  Registry r;
  assets_test::registerTestTypes(r);
  registerAudio(r);
  registerAnimation(r);
  registerPhysics3D(r);
  return r;
}

void runFrames(Application& app, int frames) {
  for (int i = 0; i < frames; ++i) app.step(1.0 / 60.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& assets = assetsFolder();
  const fs::path input = assets / "templates" / (std::string(kInputName) + ".json");
  fuzz::writeBytes(input, std::string_view(reinterpret_cast<const char*>(data), size));

  Application app;
  app.log().setConsole(false);
  tween::installTweens(app);
  installPhysics3D(app);
  installAnimation(app);
  installAudio(app, std::make_unique<RecordingAudioOutput>(app.time()));
  installDevice(app, std::make_unique<RecordingVibrationOutput>(app.time()));
  installAssets(app, assets, registerEverything());

  try {
    loadSceneFileNow(app, input);
    runFrames(app, 3);
    (void)dumpScene(app);
  } catch (const SceneFileError&) {
  }

  try {
    TemplateStore& templates = app.get<TemplateStore>();
    const Template& t = templates.get(kInputName);
    templates.instantiate(app, t, Vec3(1.f, 2.f, 3.f), identityQuat());
    runFrames(app, 2);
    (void)dumpScene(app);
  } catch (const SceneFileError&) {
  }

  assets_test::journal().clear();
  return 0;
}
