/*
 * Checks the named sound table and the mute switch against an output that records starts, stops
 * and active voices instead of being listened to. The fixture registers three two-second clips,
 * and tables are built through one helper that fills them before they become active. Playing and
 * stopping go through the static AudioManager calls, so the tests also cover how the current table
 * is found.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/application.h"
#include "engine/guikit/sound_button.h"
#include "engine/store/settings_store.h"
#include "engine/ui/image.h"
#include "utilities/audio/audio_manager.h"
#include "utilities/audio/mute_manager.h"

using namespace engine;

namespace {

struct SoundTableTest : ::testing::Test {
  Application app;
  LogCapture logs{app.log()};
  RecordingAudioOutput* out = nullptr;
  SettingsStore* store = nullptr;

  SoundTableTest() {
    app.log().setConsole(false);
    store = &app.add<SettingsStore>(SettingsStore::inMemory(app.log()));
    // The raw pointer is taken before the move, since installAudio takes over ownership; out is
    // therefore usable only as long as the audio service keeps the output.
    auto output = std::make_unique<RecordingAudioOutput>(app.time());
    out = output.get();
    auto& audio = installAudio(app, std::move(output));
    for (const char* clip : {"music", "boom", "other"}) {
      AudioClipDesc c;
      c.name = clip;
      c.duration = 2.f;
      audio.library().add(c);
    }
  }

  AudioManager& makeTable(std::vector<sound> entries) {
    // Fields are set before the component is created, as a scene file does: the object is
    // inactive while the table is filled.
    auto& root = app.createObject("Audio");
    // onCreate walks the entries once to make their sources, so it must not run while the table is
    // still empty; an entry added afterwards would have no source.
    root.setActive(false);
    auto& m = root.addComponent<AudioManager>();
    m.sounds = std::move(entries);
    // Activation creates and enables the component, so the sources exist and the table can be
    // found as soon as this returns, without a step.
    root.setActive(true);
    return m;
  }

  static sound entry(std::string name, std::string clip, bool loop = false) {
    sound s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.loop = loop;
    s.volume = 0.5f;
    return s;
  }
};

TEST_F(SoundTableTest, EachEntryGetsItsOwnSourceWithTheEntrysSettings) {
  auto& m = makeTable({entry("background", "music", true), entry("explode", "boom")});
  ASSERT_TRUE(m.sounds[0].source);
  ASSERT_TRUE(m.sounds[1].source);
  EXPECT_NE(m.sounds[0].source.get(), m.sounds[1].source.get());
  AudioManager::play(app, "background");
  AudioManager::play(app, "explode");
  ASSERT_EQ(out->activeVoices().size(), 2u);  // different names sound together
  const auto starts = out->starts("music");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(starts[0].loop);
  EXPECT_FLOAT_EQ(starts[0].volume, 0.5f);
}

TEST_F(SoundTableTest, PlayingANameAgainRestartsItsOneSource) {
  makeTable({entry("background", "music", true)});
  AudioManager::play(app, "background");
  // Half a second into a two-second clip the voice is still playing, so the second play has
  // something to cut: two starts, one stop, one voice left.
  app.step(0.5);
  AudioManager::play(app, "background");
  EXPECT_EQ(out->starts("music").size(), 2u);
  ASSERT_EQ(out->stops("music").size(), 1u);
  EXPECT_EQ(out->stops("music")[0].reason, StopReason::Restarted);
  EXPECT_EQ(out->activeVoices().size(), 1u);
}

TEST_F(SoundTableTest, OnlyTheFirstOfTwoEqualNamesIsPlayedOrStopped) {
  auto& m = makeTable({entry("win", "boom"), entry("win", "other")});
  AudioManager::play(app, "win");
  EXPECT_EQ(out->starts("boom").size(), 1u);
  EXPECT_TRUE(out->starts("other").empty());
  // Playing the source directly bypasses the name lookup, which would stop at the first "win". The
  // stop by name then ends only "boom", and "other" is the voice that remains.
  m.sounds[1].source->play();  // the shadowed entry, started directly
  AudioManager::stop(app, "win");
  ASSERT_EQ(out->activeVoices().size(), 1u);
  EXPECT_EQ(out->activeVoices()[0].clip, "other");
}

TEST_F(SoundTableTest, UnknownNamesAndOtherLetterCaseAreIgnoredSilently) {
  makeTable({entry("background", "music")});
  AudioManager::play(app, "Background");
  AudioManager::play(app, "nothing");
  AudioManager::stop(app, "nothing");
  EXPECT_TRUE(out->entries().empty());
  EXPECT_TRUE(logs.errors().empty());
}

TEST_F(SoundTableTest, WithoutATableTheCallIsReportedAndNothingPlays) {
  AudioManager::play(app, "win");
  EXPECT_TRUE(out->entries().empty());
  EXPECT_TRUE(logs.containsError("no AudioManager"));
}

TEST_F(SoundTableTest, ADisabledTableIsNotTheOneCallersReach) {
  auto& a = makeTable({entry("x", "boom")});
  auto& b = makeTable({entry("x", "other")});
  // Disabling takes the table off the list at once, so the lookup moves on to b without a step.
  a.setEnabled(false);
  EXPECT_EQ(AudioManager::first(app), &b);
  a.object().destroy();
  app.step(0.02);
  EXPECT_EQ(AudioManager::first(app), &b);
}

TEST_F(SoundTableTest, StoredMuteSetsOnlyTheSwitchAndPressesToggleThePause) {
  // The stored 1 makes isMuted true at start but leaves the pause alone, so the flag and what is
  // heard differ until the first press.
  store->setInt("muted", 1);
  // The menu kit's sound switch picture shows the pause, not the stored flag.
  auto& kit = app.createObject("SoundButton");
  auto& button = app.createObject("Button", &kit);
  button.addComponent<Image>();
  auto& picture = button.addComponent<SoundButton>();
  auto& mute = app.createObject("Mute").addComponent<MuteManager>();
  app.step(0.02);
  EXPECT_TRUE(mute.isMuted);
  EXPECT_FALSE(app.get<Audio>().paused());  // a fresh start is never silent
  EXPECT_TRUE(picture.isOn());

  // The press flips isMuted from true to false, so it stores 0 and sound simply stays on. Only the
  // second press, from false to true, pauses the audio.
  mute.mutePressed();
  EXPECT_FALSE(app.get<Audio>().paused());
  EXPECT_EQ(store->getInt("muted", -1), 0);
  EXPECT_TRUE(picture.isOn());

  mute.mutePressed();
  EXPECT_TRUE(app.get<Audio>().paused());
  EXPECT_TRUE(out->paused());
  EXPECT_EQ(store->getInt("muted", -1), 1);
  EXPECT_FALSE(picture.isOn());
}

}  // namespace
