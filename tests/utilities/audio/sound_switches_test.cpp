/*
 * Checks the volume slider's manager and the toggle button inside a small application with an
 * in-memory settings store and a recording audio output. The tests build their objects, step the
 * application so that start-up code runs, then set values and call the handlers directly. Results
 * are read back from the audio volume, the store and the kit's picture.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/application.h"
#include "engine/guikit/sound_button.h"
#include "engine/store/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "utilities/audio/sound_manager.h"
#include "utilities/audio/toggle_button.h"

using namespace engine;

namespace {

struct Switches : ::testing::Test {
  Application app;
  LogCapture logs{app.log()};
  SettingsStore* store = nullptr;
  Audio* audio = nullptr;

  Switches() {
    app.log().setConsole(false);
    store = &app.add<SettingsStore>(SettingsStore::inMemory(app.log()));
    audio = &installAudio(app, std::make_unique<RecordingAudioOutput>(app.time()));
  }
};

TEST_F(Switches, TheSliderSetsTheVolumeKeepsItsLevelAndStoresTheSwitchCutToAWholeNumber) {
  // With sound_on stored as 1 and no stored level, onStart takes its fallback branch and puts the
  // slider at 1.
  store->setInt("sound_on", 1);
  auto& kit = app.createObject("SoundButton");
  auto& picture = app.createObject("Button", &kit).addComponent<SoundButton>();
  auto& o = app.createObject("Volume", nullptr, true);
  auto& slider = o.addComponent<Slider>();
  auto& manager = o.addComponent<SoundManager>();
  // This step runs onStart, which finds the slider; until then SwitchSound returns without doing
  // anything.
  app.step(0.02);
  EXPECT_FLOAT_EQ(slider.value(), 1.f);  // from the stored switch

  slider.setValue(0.7f);
  manager.SwitchSound();
  EXPECT_FLOAT_EQ(audio->volume(), 0.7f);
  // The cast cuts 0.7 to 0, and the default of -1 tells a stored 0 from a key that was never
  // written.
  EXPECT_EQ(store->getInt("sound_on", -1), 0);
  EXPECT_TRUE(picture.isOn()) << "the kit's picture shows what is heard: 0.7 is still sound";
  slider.setValue(0.f);
  manager.SwitchSound();
  EXPECT_FALSE(picture.isOn()) << "no volume, nothing heard";
  slider.setValue(0.7f);
  manager.SwitchSound();

  // The next visit of the menu: the slider and the volume come back where the player left them.
  o.destroy();
  app.step(0.02);
  // Full volume here means that the 0.7 checked below can only come from the new manager's onStart
  // reading sound_level.
  audio->setVolume(1.f);
  auto& again = app.createObject("Volume", nullptr, true);
  auto& slider2 = again.addComponent<Slider>();
  again.addComponent<SoundManager>();
  app.step(0.02);
  EXPECT_FLOAT_EQ(slider2.value(), 0.7f);
  EXPECT_FLOAT_EQ(audio->volume(), 0.7f);
  EXPECT_EQ(store->getInt("sound_on", -1), 0) << "the kit's switch stays as the slider wrote it";
}

TEST_F(Switches, WithoutTheKitsButtonOnlyThePictureIsSkipped) {
  auto& o = app.createObject("Volume", nullptr, true);
  auto& slider = o.addComponent<Slider>();
  auto& manager = o.addComponent<SoundManager>();
  app.step(0.02);
  slider.setValue(1.f);
  manager.SwitchSound();
  EXPECT_FLOAT_EQ(audio->volume(), 1.f);
  EXPECT_EQ(store->getInt("sound_on"), 1);
  EXPECT_TRUE(logs.errors().empty());
}

TEST_F(Switches, AToggleButtonColoursItsImageByItsNewState) {
  auto& o = app.createObject("Toggle", nullptr, true);
  auto& image = o.addComponent<Image>();
  auto& toggle = o.addComponent<ToggleButton>();
  toggle.colors.normalColor = Color{1, 0, 0, 1};
  toggle.colors.pressedColor = Color{0, 1, 0, 1};
  app.step(0.02);
  ASSERT_TRUE(toggle.isOn());
  // The toggle starts on, so the first click turns it off and shows normalColor (red), and the
  // second turns it on and shows pressedColor (green).
  toggle.onPointerClick({});
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(image.color(), (Color{1, 0, 0, 1}));
  toggle.onPointerClick({});
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(image.color(), (Color{0, 1, 0, 1}));
}

}  // namespace
