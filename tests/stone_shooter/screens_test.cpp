// The screens over the game: texts and animations of the menu, the in-game score, the
// game-over logo, the upgrade tabs and the coin counter; the coin popups' placement.

#include <gtest/gtest.h>

#include "engine/core/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ui/canvas_manager.h"
#include "stone_shooter/ui/coin_counter.h"
#include "stone_shooter/ui/coin_picked_up_canvas.h"
#include "stone_shooter/ui/game.h"
#include "stone_shooter/ui/game_over.h"
#include "stone_shooter/ui/menu.h"
#include "stone_shooter/ui/picked_up_coin_text.h"
#include "stone_shooter/ui/upgrade.h"
#include "tests/stone_shooter/support/play_scene.h"

namespace {

using namespace Quarrix;
using Orlix::Core::Base;
using Orlix::Events;
using Orlix::UI::BaseText;
using shooter_test::EventCounter;

// Builds the screens by hand under one canvas and checks their texts and positions at set moments
// of their animations. open() creates the objects, links them into the screens' fields and leaves
// the first frame to the test, so start values can be read before anything moves. From there the
// tests step time with run(), start the game with tap() or raise events, and read the labels back.
// A second fixture holds just the canvas for coin popups and follows them from the pickup event to
// their return to the pool.
struct Screens : shooter_test::ShooterApp {
  UI::Menu* menu = nullptr;
  UI::Game* game = nullptr;
  UI::GameOver* over = nullptr;
  UI::Upgrade* upgrade = nullptr;
  UI::CoinCounter* counter = nullptr;

  // The Text goes on before T, so a BaseText finds its label already on the object.
  template <class T>
  static T& part(engine::Scene& s, engine::SceneObject& parent, const char* name, bool text = false) {
    engine::SceneObject& o = s.createObject(name, &parent, true);
    if (text) o.addComponent<engine::Text>().setRaycastTarget(false);  // labels leave presses to the surface
    return o.addComponent<T>();
  }
  template <class T>
  static engine::Ref<T> ref(T& t) {
    return engine::Ref<T>(&t);
  }

  // Stored values a screen shows on opening, such as the best score, must be set before this call.
  // The raw pointers are filled in here and are null until then.
  void open() {
    openScene([this](engine::Scene& s) {
      shooter_test::addManagers(s);
      engine::SceneObject& root = s.createObject("UI", nullptr, true);
      root.addComponent<engine::Canvas>();
      menu = &part<UI::Menu>(s, root, "Menu");
      menu->hideTime = 0.5f;  // hide animations need the screen to stay up that long
      menu->infoPanel = ref(part<Base>(s, menu->object(), "Info"));
      menu->bestScoreText = ref(part<BaseText>(s, menu->object(), "Best", true));
      menu->fingerBase = ref(part<Base>(s, menu->object(), "FingerBase"));
      menu->finger = ref(part<Base>(s, menu->fingerBase->object(), "Finger"));
      game = &part<UI::Game>(s, root, "Game");
      game->showTime = 0.3f;
      game->currentScoreText = ref(part<BaseText>(s, game->object(), "Score", true));
      over = &part<UI::GameOver>(s, root, "GameOver");
      over->gameOverLogo = ref(part<Base>(s, over->object(), "Logo"));
      upgrade = &part<UI::Upgrade>(s, root, "Upgrade");
      // Longer than the 0.5 s after which a test looks at the tabs, so the screen is still up
      // while they slide down.
      upgrade->hideTime = 0.6f;
      upgrade->tabsHolder = ref(part<Base>(s, upgrade->object(), "Tabs"));
      engine::SceneObject& tabs = upgrade->tabsHolder->object();
      upgrade->powerTab = ref(part<Base>(s, tabs, "PowerTab"));
      upgrade->speedTab = ref(part<Base>(s, tabs, "SpeedTab"));
      // Created third, after the two tabs, so it starts at sibling index 2. The selected tab is
      // expected at index 1, just before it.
      part<Base>(s, tabs, "Frame");
      upgrade->tabNameText = ref(part<BaseText>(s, tabs, "Name", true));
      upgrade->currentAbilityValueText = ref(part<BaseText>(s, tabs, "Value", true));
      upgrade->priceText = ref(part<BaseText>(s, tabs, "Price", true));
      counter = &part<UI::CoinCounter>(s, root, "Coins");
      counter->coinPanel = ref(part<Base>(s, counter->object(), "Panel"));
      counter->coinText = ref(part<BaseText>(s, counter->coinPanel->object(), "Count", true));
      root.addComponent<Orlix::UI::CanvasManager>();
    });
  }
  // Steps frames until `seconds` have passed since now.
  void run(double seconds) {
    // Whole frames are stepped, so the end can overshoot by part of a frame. The 1e-9 in the loop
    // keeps rounding in the summed time from adding one frame more.
    const double until = app.time().timePrecise() + seconds;
    while (app.time().timePrecise() + 1e-9 < until) app.step(kDt);
  }
  static engine::Vec2 at(Base& b) { return engine::Vec2(b.GetPosition()); }
  static std::string text(const engine::Ref<BaseText>& t) { return t->GetTextComponent().text(); }
};

TEST_F(Screens, TheMenuDropsItsPanelSweepsTheFingerAndLeavesOnTheFirstTouch) {
  store->setInt("BestScore", 1500);
  open();
  EXPECT_TRUE(menu->object().activeSelf());
  EXPECT_EQ(text(menu->bestScoreText), "1.5K");
  EXPECT_EQ(at(*menu->infoPanel), engine::Vec2(0.f, 420.f));
  EXPECT_EQ(menu->fingerBase->GetPositionX(), -900.f);
  EXPECT_EQ(menu->finger->GetPositionX(), -188.f);
  // The panel falls from 420 to -380 in 0.7 s, while the finger sweeps on its own 1.2 s clock: 0.7
  // + 0.5 reaches the right end, and 1.2 more the left end again.
  run(0.7);
  EXPECT_NEAR(menu->infoPanel->GetPositionY(), -380.f, 0.5f);
  EXPECT_NEAR(menu->fingerBase->GetPositionX(), 0.f, 0.5f);
  run(0.5);
  EXPECT_NEAR(menu->finger->GetPositionX(), 188.f, 1.f);
  run(1.2);
  EXPECT_NEAR(menu->finger->GetPositionX(), -188.f, 1.f) << "back and forth without pause";
  // A quarter of the way into the next sweep the finger is moving, so a finger that failed to stop
  // would show up in the check below.
  run(0.3);
  tap(0.f);
  const float stoppedAt = menu->finger->GetPositionX();
  run(0.4);
  EXPECT_EQ(menu->finger->GetPositionX(), stoppedAt) << "the finger stops at once";
  EXPECT_NEAR(menu->infoPanel->GetPositionY(), 420.f, 0.5f);
  EXPECT_NEAR(menu->fingerBase->GetPositionX(), -900.f, 0.5f);
}

TEST_F(Screens, StartingWithinTheDropLiftsThePanelFromWhereItIs) {
  open();
  run(0.3);
  const float mid = menu->infoPanel->GetPositionY();
  // Makes sure the drop is really under way; from a panel still at 420 the lift would prove
  // nothing.
  ASSERT_LT(mid, 420.f);
  tap(0.f);
  // The lift starts from where the drop was and takes its own 0.4 s (the drop would have
  // needed 0.4 s more to settle at -380).
  run(0.4 - 2 * kDt);
  EXPECT_NEAR(menu->infoPanel->GetPositionY(), 420.f, 0.5f);
}

TEST_F(Screens, TheScoreLabelShowsTheTruncatedScoreAndPopsOncePerBurst) {
  open();
  tap(0.f);
  EXPECT_FALSE(game->currentScoreText->object().activeSelf()) << "hidden while the screen comes in";
  // The label is still hidden, yet its text must follow the score, so that it is right when it
  // appears.
  Events::BulletHitStone.Call(1234.9f);
  EXPECT_EQ(text(game->currentScoreText), "1234");
  run(0.3);
  EXPECT_TRUE(game->currentScoreText->object().activeSelf());
  EXPECT_EQ(text(game->currentScoreText), "1234");
  // Two changes within 0.15 s: two texts, one pop to 1.4 and back.
  Base& label = *game->currentScoreText;
  // The fraction is kept in the score and cut only for display: 1234.9 + 1 + 1 = 1236.9 shows as
  // 1236.
  Events::BulletHitStone.Call(1.f);
  run(0.05);
  Events::BulletHitStone.Call(1.f);
  EXPECT_EQ(text(game->currentScoreText), "1236");
  float peak = 0.f;
  // The peak is looked for frame by frame, since its exact frame is not fixed. A second pop
  // started by the second hit would still be running or leave the scale off 1 at the end.
  for (int i = 0; i < 12; ++i) {
    app.step(kDt);
    peak = std::max(peak, label.GetScaleX());
  }
  EXPECT_NEAR(peak, 1.4f, 0.05f);
  EXPECT_FLOAT_EQ(label.GetScaleX(), 1.f);
  EXPECT_FALSE(label.IsAnySequenceRunning());
}

TEST_F(Screens, TheGameOverLogoSlidesInRestsAndPulses) {
  open();
  tap(0.f);
  Events::PlayerDied.Call();
  Base& logo = *over->gameOverLogo;
  EXPECT_EQ(logo.GetPositionX(), -900.f);
  EXPECT_EQ(logo.GetScaleX(), 1.f);
  // Counted from the death, the logo has arrived by 0.8 s and rests until about 1.8 s. It then
  // grows to 1.5 by 2.0 s and is back at 1 by 2.2 s. The next peak comes at 3.4 s, one period of 1
  // + 0.2 + 0.2 s after the first.
  run(0.8);
  EXPECT_NEAR(logo.GetPositionX(), 0.f, 0.5f);
  run(0.95);
  EXPECT_NEAR(logo.GetScaleX(), 1.f, 1e-3f) << "a 1 s rest first";
  run(0.25);
  EXPECT_NEAR(logo.GetScaleX(), 1.5f, 0.05f);
  run(0.2);
  EXPECT_NEAR(logo.GetScaleX(), 1.f, 0.05f);
  run(1.2);
  EXPECT_NEAR(logo.GetScaleX(), 1.5f, 0.05f) << "every 1.4 s";
  // Either state will do: already switched off, or still on but playing its hide.
  EXPECT_FALSE(game->object().activeSelf() && !game->IsHiding()) << "the score screen goes";
}

TEST_F(Screens, TheUpgradeTabsShowTheSelectedUpgradeAndBuyIt) {
  open();
  // The first frame initialises the upgrade screen and selects the Speed tab; before it there is
  // no current state.
  frames(1);
  EXPECT_EQ(text(upgrade->tabNameText), "Speed");
  EXPECT_EQ(text(upgrade->currentAbilityValueText), "1bps");
  EXPECT_EQ(text(upgrade->priceText), "15");
  EXPECT_EQ(upgrade->speedTab->object().siblingIndex(), 1);
  EXPECT_EQ(text(counter->coinText), "1000");

  EventCounter changed(Events::UpgradeTabChanged), failed(Events::UpgradeFailed), succeeded(Events::UpgradeSucceed);
  upgrade->OnSelectPowerTab();
  EXPECT_EQ(text(upgrade->tabNameText), "Power");
  EXPECT_EQ(text(upgrade->currentAbilityValueText), "1%");
  EXPECT_EQ(text(upgrade->priceText), "20");
  // Selecting Power moves its tab from index 0 to 1, which puts Speed at 0.
  EXPECT_EQ(upgrade->powerTab->object().siblingIndex(), 1);
  upgrade->OnSelectPowerTab();
  EXPECT_EQ(changed.count, 1) << "the selected tab again raises nothing";

  upgrade->OnUpgrade();
  EXPECT_EQ(succeeded.count, 1);
  EXPECT_EQ(text(upgrade->currentAbilityValueText), "2%");
  EXPECT_EQ(text(upgrade->priceText), "40");
  EXPECT_EQ(text(counter->coinText), "980") << "the counter follows in the same tap";

  // The price is now 40, and having exactly 40 is not enough. A refused purchase raises
  // UpgradeFailed and leaves both coins and level as they were.
  store->setInt("CoinsCount", 40);
  upgrade->OnUpgrade();
  EXPECT_EQ(failed.count, 1);
  EXPECT_EQ(text(upgrade->priceText), "40");
  EXPECT_EQ(store->getInt("CoinsCount"), 40);
  EXPECT_EQ(store->getInt("Power"), 2);
}

TEST_F(Screens, ATapBeforeTheScreensFirstFrameFindsItReady) {
  open();  // pointer events come before the frame's start phase: nothing initialised it yet
  EXPECT_EQ(upgrade->CurrentState(), nullptr);
  // The tap itself has to set the screen up before buying. The frame that follows must not do it
  // again.
  upgrade->OnUpgrade();
  EXPECT_EQ(store->getInt("Speed"), 2) << "the Speed tab is the first one selected";
  EXPECT_EQ(text(upgrade->currentAbilityValueText), "2bps");
  frames(1);
  EXPECT_EQ(text(upgrade->currentAbilityValueText), "2bps") << "initialised once";
}

TEST_F(Screens, TabsSlideUpOnLoadAndDownOnStartAndTheCounterSlidesIn) {
  open();
  Base& tabs = *upgrade->tabsHolder;
  // Read before any frame, these are the places off to the side where the slides begin.
  EXPECT_EQ(tabs.GetPositionY(), -600.f);
  EXPECT_EQ(counter->coinPanel->GetPositionX(), 120.f);
  run(0.5);
  EXPECT_NEAR(tabs.GetPositionY(), 0.f, 0.5f);
  EXPECT_NEAR(counter->coinPanel->GetPositionX(), -112.f, 0.5f);
  tap(0.f);
  run(0.5);
  EXPECT_NEAR(tabs.GetPositionY(), -600.f, 0.5f);
  EXPECT_TRUE(counter->object().activeSelf()) << "the counter stays all scene long";
}

// --- coin popups

struct Popups : shooter_test::ShooterApp {
  // Set while the constructor opens the scene; the component belongs to its scene object, not to
  // the fixture.
  CoinPickedUpCanvas* canvas = nullptr;
  Popups() {
    openScene([this](engine::Scene& s) {
      engine::SceneObject& c = s.createObject("Popups", nullptr, true);
      c.addComponent<engine::Canvas>();
      canvas = &c.addComponent<CoinPickedUpCanvas>();
    });
  }
  // Each coin gets a holder of its own, so coins made in one test do not share a parent.
  Coin& coinAt(engine::Vec2 p) {
    engine::SceneObject& holder = app.createObject("Holder");
    return shooter_test::makeCoin(app, holder, p, {0.f, 0.f});
  }
  auto* pool() const { return Orlix::Pool::PoolsManager::Find(typeid(PickedUpCoinText)); }
};

TEST_F(Popups, APopupShowsTheValueWhereTheCoinWasOnScreenAndGoesBackAfterHalfASecond) {
  const engine::Vec2 size = canvas->object().rectTransform()->size();
  ASSERT_EQ(size, engine::Vec2(1080.f, 1920.f));
  struct Row {
    engine::Vec2 world;
    engine::Vec2 anchored;
  };
  // Camera at (0, 0) with half height 5 and half width 2.8125.
  const Row rows[] = {{{0.f, 0.f}, {0.f, 0.f}}, {{-2.8125f, -5.f}, {-540.f, -960.f}}, {{1.40625f, 2.5f}, {270.f, 480.f}}};
  std::vector<PickedUpCoinText*> shown;
  for (const Row& r : rows) {
    Events::PlayerPickedUpCoin.Call(coinAt(r.world));
    auto active = Orlix::Pool::PoolsManager::GetActiveElements<PickedUpCoinText>();
    // Relies on the newest popup being last in the active list, as earlier ones are still showing.
    PickedUpCoinText* p = active.back();
    const auto* label = p->getComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "5");
    EXPECT_EQ(&p->object().parent()->transform(), &canvas->transform());
    EXPECT_NEAR(p->GetPositionX(), r.anchored.x, 1e-2f);
    EXPECT_NEAR(p->GetPositionY(), r.anchored.y, 1e-2f);
    // No frame has run since the pickup, so the popup has its place and text but has not begun to
    // grow.
    EXPECT_EQ(p->GetScaleX(), 0.f);
    shown.push_back(p);
  }
  EXPECT_EQ(pool()->activeCount(), 3u) << "several popups at once";
  for (int i = 0; i < 12; ++i) app.step(kDt);
  // The popup grows past its full size on the way, so a scale above 1 is expected here.
  EXPECT_GT(shown[0]->GetScaleX(), 1.f);
  for (int i = 0; i < 20; ++i) app.step(kDt);
  EXPECT_EQ(pool()->activeCount(), 0u);
  // The earlier popups are back in the pool by now, so a reused one must have its scale reset to 0
  // and not keep the one it ended with.
  Events::PlayerPickedUpCoin.Call(coinAt({0.f, 0.f}));
  EXPECT_EQ(Orlix::Pool::PoolsManager::GetActiveElements<PickedUpCoinText>().back()->GetScaleX(), 0.f) << "starts again from nothing";
}

}  // namespace
