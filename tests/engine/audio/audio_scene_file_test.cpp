/*
 * Takes an AudioSource through the scene file path in both directions: JSON text is read into a
 * component when the scene loads, and the live object is dumped back to JSON. The recording output
 * shows what the component really started.
 */
#include <gtest/gtest.h>

#include "engine/assets/registry.h"
#include "engine/assets/scene_dump.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/audio/register_audio.h"
#include "engine/core/application.h"

using namespace engine;

namespace {

TEST(AudioSceneFile, SourceFieldsAreReadClampedAndDumped) {
  Application app;
  app.log().setConsole(false);
  auto output = std::make_unique<RecordingAudioOutput>(app.time());
  // The reference is taken before ownership moves into installAudio(); moving the unique_ptr
  // leaves the object itself in place.
  auto& out = *output;
  Audio& audio = installAudio(app, std::move(output));
  AudioClipDesc music;
  music.name = "background";
  music.duration = 3.f;
  audio.library().add(music);
  Registry registry;
  registerAudio(registry);
  TemplateStore templates("no-templates", registry);
  // The loader captures by reference and runs at loadNow(), so the registry and the template store
  // have to be alive until then.
  app.scenes().registerScene("Main", [&](Scene& s) {
    readSceneText(R"({"objects": [{"name": "GameManager", "components": [
        {"type": "AudioSource", "clip": "background", "volume": 1.5, "pitch": 0.5, "loop": true,
         "playOnAwake": true, "mute": false}]}]})",
                  "Main.json", s, registry, templates);
  });
  app.scenes().loadNow("Main");
  auto* src = app.find("GameManager")->getComponent<AudioSource>();
  ASSERT_NE(src, nullptr);
  // The file asks for 1.5, which is clamped to 1.
  EXPECT_FLOAT_EQ(src->volume(), 1.f);
  ASSERT_EQ(out.starts("background").size(), 1u) << "plays on awake";
  EXPECT_TRUE(out.starts()[0].loop);
  EXPECT_FLOAT_EQ(out.starts()[0].pitch, 0.5f);

  const Json dumped = dumpObject(*app.find("GameManager"), registry)["components"][0];
  EXPECT_EQ(dumped["type"], "AudioSource");
  for (const char* field : {"clip", "volume", "pitch", "loop", "playOnAwake", "mute"}) EXPECT_TRUE(dumped.contains(field)) << field;
}

}  // namespace
