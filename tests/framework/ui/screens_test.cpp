/*
 * Tests screens under a CanvasManager, which creates, subscribes and hides them when the scene
 * opens. From then on Show and Hide run a start hook at once and a finish hook after showTime or
 * hideTime, while the Instant versions run both without waiting. The screens write their hooks to
 * the fixture's journal, so the tests can check order and timing frame by frame.
 */
#include "framework/ui/canvas_manager.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "framework/events/events.h"
#include "tests/framework/core/framework_app.h"

using namespace Orlix;
using Orlix::UI::CanvasElement;
using framework_test::FrameworkApp;

namespace {

// A screen that shows on GameStarted and records its hooks.
struct Screen : CanvasElement {
  std::vector<std::string>* journal = nullptr;
  bool created = false;
  explicit Screen(std::vector<std::string>* j) : journal(j) {}
  void onCreate() override { created = true; }
  // Unsubscribe has to build a handler with the same target and method, or it would not match this
  // one.
  void Subscribe() override { Events::GameStarted += Event<>::HandlerType(this, &Screen::OnGameStarted); }
  void Unsubscribe() override { Events::GameStarted -= Event<>::HandlerType(this, &Screen::OnGameStarted); }
  void OnGameStarted() { Show(); }
  void OnStartShowing() override { journal->push_back(object().name() + ".startShowing"); }
  void OnFinishShowing() override { journal->push_back(object().name() + ".finishShowing"); }
  void OnStartHiding() override { journal->push_back(object().name() + ".startHiding"); }
  void OnFinishHiding() override { journal->push_back(object().name() + ".finishHiding"); }
};

struct Screens : FrameworkApp {
  std::vector<std::string> journal;
  // The screens belong to the scene; these pointers must not be used after the object is destroyed
  // or another scene is loaded.
  Screen* menu = nullptr;
  Screen* game = nullptr;

  // Canvas (manager) / Menu, Panel (inactive) / Game (inactive in the scene data).
  void build() {
    loadScene("S", [&](engine::Scene& s) {
      auto& canvas = s.createObject("Canvas", nullptr, true);
      canvas.addComponent<UI::CanvasManager>();
      auto& m = s.createObject("Menu", &canvas, true);
      menu = &m.addComponent<Screen>(&journal);
      auto& panel = s.createObject("Panel", &canvas, true);
      // Panel is inactive while Game is built, so Game is not active in the hierarchy at any
      // point. Its created flag then shows that the manager reaches nested and inactive screens
      // too.
      panel.setActive(false);
      auto& g = s.createObject("Game", &panel, true);
      g.setActive(false);
      game = &g.addComponent<Screen>(&journal);
      panel.setActive(true);  // the screen itself stays inactive
    });
  }
};

TEST_F(Screens, ManagerCreatesSubscribesAndHidesEveryScreenAndUnsubscribesThemAtTheEnd) {
  build();
  EXPECT_TRUE(menu->created);
  EXPECT_TRUE(game->created);
  EXPECT_FALSE(menu->object().activeSelf());
  EXPECT_FALSE(game->object().activeSelf());
  EXPECT_EQ(Events::GameStarted.subscribers().size(), 2u);
  EXPECT_TRUE(journal.empty()) << "the manager runs no hook";

  Events::GameStarted.Call();
  EXPECT_TRUE(menu->object().activeSelf());
  EXPECT_TRUE(game->object().activeSelf());

  // A screen destroyed on its own takes its handlers with it.
  game->object().destroy();
  frames(1);
  EXPECT_EQ(Events::GameStarted.subscribers().size(), 1u);
  // Loading another scene ends Menu as well, and its handler must go with it.
  loadScene("Next");
  EXPECT_TRUE(Events::GameStarted.subscribers().empty());
}

TEST_F(Screens, ShowAndHideFinishOnUnscaledTimeAFrameLaterAtTheEarliest) {
  build();
  menu->showTime = 0.f;
  menu->hideTime = 0.25f;
  app.time().setTimeScale(0.f);  // the delays ignore it
  frames(1);
  menu->Show();
  EXPECT_EQ(journal, (std::vector<std::string>{"Menu.startShowing"}));
  EXPECT_TRUE(menu->IsShowing());
  // A showTime of 0 still does not finish inside Show(); the finish hook comes with the next
  // frame.
  frames(1);
  EXPECT_EQ(journal.back(), "Menu.finishShowing");
  EXPECT_FALSE(menu->IsShowing());

  journal.clear();
  menu->Hide();
  // With steps of 0.1, two frames make 0.2, short of the 0.25 hideTime; the third reaches 0.3 and
  // finishes the hide.
  frames(2);
  EXPECT_TRUE(menu->object().activeSelf());
  frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Menu.startHiding", "Menu.finishHiding"}));
  EXPECT_FALSE(menu->object().activeSelf());

  journal.clear();
  menu->Hide();
  menu->InstantHide();
  EXPECT_TRUE(journal.empty()) << "hiding a hidden screen runs no hook";
}

TEST_F(Screens, ShowDuringHidingCancelsTheHide) {
  build();
  menu->hideTime = 0.2f;
  menu->InstantShow();
  EXPECT_EQ(journal, (std::vector<std::string>{"Menu.startShowing", "Menu.finishShowing"}));
  frames(1);
  menu->Hide();
  frames(1);
  menu->showTime = 1.f;
  menu->Show();
  // The hide had 0.1 of its 0.2 seconds left when Show was called, so these 0.5 seconds would have
  // finished it. They are also too short for the 1 second show, so startShowing stays the last
  // entry.
  frames(5);
  EXPECT_TRUE(menu->object().activeSelf());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Menu.finishHiding"), 0);
  EXPECT_EQ(journal.back(), "Menu.startShowing");
  menu->InstantHide();
  EXPECT_EQ(journal.back(), "Menu.finishHiding");
  EXPECT_FALSE(menu->IsShowing());
  // The show had 0.5 seconds left when InstantHide stopped it; 1.2 more seconds would expose a
  // finish that was still pending.
  frames(12);
  EXPECT_EQ(journal.back(), "Menu.finishHiding") << "the stopped show never finishes";
}

}  // namespace
