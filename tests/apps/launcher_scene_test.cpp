// The launcher as it ships, seen and tapped as a player would: both games' buttons are on top
// where they are drawn, and each opens the game it names.

#include <gtest/gtest.h>

#include "tests/support/player_view.h"

namespace {

using arcade_test::PlayerView;

TEST(LauncherScene, ItsPageIsPlayableAndEachButtonOpensTheGameItNames) {
  struct Case {
    const char* label;
    const char* scene;
  };
  for (const Case c : {Case{"Stone Shooter", "StoneShooter"}, Case{"Penguin Defense", "ZURA - dazevuz"}}) {
    SCOPED_TRACE(c.label);
    PlayerView view("Launcher");
    view.frames(2);
    ASSERT_TRUE(view.pageIsPlayable("launcher"));
    ASSERT_TRUE(view.tapButton(c.label));
    view.frames(2);
    EXPECT_EQ(view.app().activeScene().name(), c.scene);
  }
}

}  // namespace
