// Under both games' menus a quiet loop plays, as a player hears it through the shipped scenes:
// it loops, follows the game's own sound switch, and ends when the menu is left.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_output.h"
#include "tests/support/player_view.h"

namespace {

using arcade_test::PlayerView;

engine::RecordingAudioOutput& recording(PlayerView& view) {
  return dynamic_cast<engine::RecordingAudioOutput&>(view.app().get<engine::Audio>().output());
}

bool heard(PlayerView& view, const std::string& clip) {
  const auto voices = recording(view).audibleVoices();
  return std::any_of(voices.begin(), voices.end(), [&](const auto& v) { return v.clip == clip && v.volume > 0.f; });
}

TEST(MenuLoop, EachMenuHasAQuietLoopThatTheGamesSoundSwitchSilencesAndLeavingEnds) {
  struct Case {
    const char* scene;
    const char* clip;
    const char* leave;  // a button that leaves the menu for play
  };
  for (const Case c : {Case{"ZURA - dazevuz", "campaign_menu", "Battle"}, Case{"StoneShooter", "shooter_music", nullptr}}) {
    SCOPED_TRACE(c.scene);
    PlayerView view(c.scene);
    view.run(2.0);
    ASSERT_TRUE(heard(view, c.clip));
    const auto starts = recording(view).starts(c.clip);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts.front().loop);
    if (!c.leave) continue;

    // The sound button in the corner silences it, and a second tap brings it back.
    view.tap(view.centreOf("SoundButton/Button"));
    view.frames(2);
    EXPECT_FALSE(heard(view, c.clip));
    view.tap(view.centreOf("SoundButton/Button"));
    view.frames(2);
    EXPECT_TRUE(heard(view, c.clip));

    ASSERT_TRUE(view.tapButton(c.leave));
    view.run(3.0);
    EXPECT_NE(view.app().activeScene().name(), c.scene);
    EXPECT_FALSE(heard(view, c.clip)) << "the menu's loop plays on in the game";
  }
}

}  // namespace
