// The stone shooter as it ships, met as a player meets it: every page (the menu with each
// upgrade tab, play, game over) checked on screen, and each button tapped where it is drawn
// doing what its label says.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "apps/stone_shooter_bot.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/rigid_body2d.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/pickup_flight.h"
#include "engine/ui/text.h"
#include "stone_shooter/game/coin.h"
#include "stone_shooter/game/data.h"
#include "stone_shooter/game/game_manager.h"
#include "stone_shooter/game/player.h"
#include "stone_shooter/game/score_manager.h"
#include "stone_shooter/game/stone.h"
#include "tests/support/coin_flight.h"
#include "tests/support/player_view.h"

namespace {

using arcade_test::near;
using arcade_test::PlayerView;
using arcade_test::Rgba;
using engine::Vec2;

Rgba rgba(engine::Color c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

std::string list(const std::vector<std::string>& paths) {
  std::string out;
  for (const auto& p : paths) out += " \"" + p + "\"";
  return out.empty() ? " nothing" : out;
}

std::string text(PlayerView& view, const char* path) {
  const engine::SceneObject* o = view.app().find(path);
  const engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
  return t ? t->text() : "<no text at " + std::string(path) + ">";
}

constexpr const char* kTabName = "Canvas/Upgrade/TabsHolder/Panel/TabName";
constexpr const char* kValue = "Canvas/Upgrade/TabsHolder/Panel/Value";
constexpr const char* kPrice = "Canvas/Upgrade/TabsHolder/Panel/UpgradeButton/Price";

struct ShippedShooter : ::testing::Test {
  PlayerView view{"StoneShooter"};

  std::string text(const char* path) { return ::text(view, path); }
  engine::SceneObject& object(const char* path) {
    engine::SceneObject* o = view.app().find(path);
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    return *o;
  }
  // The play area as a player sees it: above the upgrade panel, below the best score.
  Vec2 playArea() const { return {view.screenSize().x * 0.5f, view.screenSize().y * 0.55f}; }
};

TEST_F(ShippedShooter, TheMenuTabsAndUpgradeButtonDoWhatTheySay) {
  view.run(1.5);  // the menu's panels have slid in
  EXPECT_TRUE(view.pageIsPlayable("menu, Speed tab"));
  EXPECT_EQ(text(kTabName), "Speed");

  ASSERT_TRUE(view.tapButton("POWER"));
  view.run(0.5);
  EXPECT_EQ(text(kTabName), "Power");
  EXPECT_TRUE(view.pageIsPlayable("menu, Power tab"));

  const int coins = Quarrix::Data::GetCoinsCount();
  const std::string value = text(kValue);
  const int price = std::stoi(text(kPrice));
  ASSERT_TRUE(view.tapButton("UPGRADE"));
  view.run(0.5);
  EXPECT_EQ(Quarrix::Data::GetShootPower(), 2);
  EXPECT_EQ(Quarrix::Data::GetCoinsCount(), coins - price);
  EXPECT_NE(text(kValue), value);

  ASSERT_TRUE(view.tapButton("SPEED"));
  view.run(0.5);
  EXPECT_EQ(text(kTabName), "Speed");
  EXPECT_EQ(Quarrix::Data::GetShootSpeed(), 1);
}

TEST_F(ShippedShooter, APressOnThePlayAreaPlaysAndAFallenStoneEndsTheGameUntilATap) {
  view.run(1.5);
  view.press(playArea());
  view.frames(1);
  EXPECT_TRUE(Quarrix::GameManager::IsGameStarted());
  view.run(1.0);
  EXPECT_TRUE(view.pageIsPlayable("play"));
  view.release();

  // With no finger down the cannon does not shoot: a stone reaches it.
  for (int i = 0; i < 60 * 120 && !Quarrix::GameManager::IsGameFinished(); ++i) view.frames(1);
  ASSERT_TRUE(Quarrix::GameManager::IsGameFinished());
  view.run(1.5);
  EXPECT_TRUE(view.pageIsPlayable("game over"));

  view.tap(playArea());
  view.run(1.5);
  EXPECT_FALSE(Quarrix::GameManager::IsGameStarted());
  EXPECT_TRUE(view.pageIsPlayable("menu after a game"));
}

// What the menu shows must be seen: the cannon and the moving finger are not under the upgrade
// panel (or anything else), the hint's words are not covered, and the chosen tab stands out.
TEST_F(ShippedShooter, TheMenuShowsTheCannonTheMovingFingerItsHintAndWhichTabIsChosen) {
  view.run(1.5);
  engine::SceneObject& finger = object("Canvas/Menu/FingerBase/Finger");
  const Rgba background = rgba(engine::Camera::main(view.app())->backgroundColor());
  // The finger sweeps for 1.2 s each way and the cannon sways: look over a whole sweep.
  for (int sample = 0; sample < 12; ++sample) {
    SCOPED_TRACE("sample " + std::to_string(sample));
    view.paint();
    const Vec2 f = view.centreOf(finger);
    // The finger is seen where it is: its centre changes when it is taken away.
    const Rgba withFinger = view.picture().at(f);
    finger.setActive(false);
    const Rgba without = view.paint().at(f);
    finger.setActive(true);
    view.paint();
    EXPECT_FALSE(near(withFinger, without, 3)) << "the finger at (" << f.x << ", " << f.y << ")";
    EXPECT_TRUE(view.drawnOver(finger).empty()) << "over the finger:" << list(view.drawnOver(finger));

    const engine::Vec3 cannon = object("Player/Base").transform().position();
    for (const Vec2 p : {view.screenOfWorld(cannon), view.screenOfWorld(object("Player/Base/Barrel").transform().position())}) {
      EXPECT_EQ(view.drawnAt(p), std::vector<std::string>{}) << "over the cannon at (" << p.x << ", " << p.y << ")";
      EXPECT_FALSE(near(view.picture().at(p), background, 3)) << "the cannon is drawn at (" << p.x << ", " << p.y << ")";
    }
    view.run(0.2);
  }
  const engine::SceneObject& hint = object("Canvas/Menu/FingerBase/Hint");
  EXPECT_TRUE(view.drawnOver(hint).empty()) << "over \"DRAG TO MOVE\":" << list(view.drawnOver(hint));

  // The chosen tab is drawn clearly brighter than the other; a tap on the other swaps them.
  auto tabPixel = [&](const char* path) {
    const Vec2 c = view.centreOf(path);
    return view.picture().at(c + Vec2(0.f, view.screenSize().y * 0.025f));  // below the label
  };
  const char* speed = "Canvas/Upgrade/TabsHolder/Tabs/SpeedTab";
  const char* power = "Canvas/Upgrade/TabsHolder/Tabs/PowerTab";
  view.paint();
  EXPECT_GT(tabPixel(speed).brightness() * 3, tabPixel(power).brightness() * 4);
  ASSERT_TRUE(view.tapButton("POWER"));
  view.run(0.5);
  view.paint();
  EXPECT_GT(tabPixel(power).brightness() * 3, tabPixel(speed).brightness() * 4);
}

// The coin counter stands clear of the screen's right and top edges on any screen shape: the
// pixels its panel covers (those that change when it is hidden) keep a margin.
TEST(ShippedShooterCoins, TheCoinCounterKeepsClearOfTheScreensEdges) {
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1200, 900}, std::pair{720, 1600}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    PlayerView view("StoneShooter");
    view.setScreen(w, h);
    view.run(1.5);
    engine::SceneObject* frame = view.app().find("Canvas/CoinCounter/CoinPanel/Frame");
    ASSERT_NE(frame, nullptr);
    const arcade_test::Picture with(frontend::SurfacePtr(SDL_DuplicateSurface(view.paint().surface())));
    frame->setActive(false);
    const arcade_test::Picture& without = view.paint();
    int right = -1, top = -1;
    for (int y = h * 3 / 4; y < h; ++y)
      for (int x = w / 2; x < w; ++x)
        if (!near(with.at({x + 0.5f, y + 0.5f}), without.at({x + 0.5f, y + 0.5f}), 8)) {
          right = std::max(right, x);
          top = std::max(top, y);
        }
    ASSERT_GE(right, 0) << "the panel is not drawn at the top right";
    const int margin = std::min(w, h) / 100;
    EXPECT_LE(right, w - 1 - margin) << "the panel touches the right edge";
    EXPECT_LE(top, h - 1 - margin) << "the panel touches the top edge";
  }
}

// A coin the cannon collects is counted at once, and a glowing coin flies from where it was
// picked up to the counter's icon, which pops when it lands.
TEST(ShippedShooterCoins, ACollectedCoinIsCountedAtOnceAndFliesToTheCounterThatPopsWhenItLands) {
  PlayerView view("StoneShooter");
  arcade::StoneShooterBot bot(view.app());
  engine::SceneObject* icon = view.app().find("Canvas/CoinCounter/CoinPanel/Icon");
  auto* flight = engine::Ref<engine::PickupFlight>(view.app().findObjectOfType<engine::PickupFlight>()).get();
  ASSERT_TRUE(icon && flight);
  auto step = [&] {
    bot.beforeFrame();
    view.frames(1);
    bot.afterFrame();
  };
  // Play until a frame in which the count grows (the bot also spends coins on upgrades).
  int before = Quarrix::Data::GetCoinsCount();
  for (int frame = 0; frame < 60 * 60 && Quarrix::Data::GetCoinsCount() <= before; ++frame) {
    before = Quarrix::Data::GetCoinsCount();
    step();
  }
  const int coins = Quarrix::Data::GetCoinsCount();
  ASSERT_GT(coins, before) << "no coin collected in a minute of play";
  const engine::SceneObject* count = view.app().find("Canvas/CoinCounter/CoinPanel/Count");
  const engine::Text* label = count ? count->getComponent<engine::Text>() : nullptr;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), std::to_string(coins)) << "the counter counts the coin at pickup";
  arcade_test::expectCoinFliesToTheCounter(view, *flight, *icon, step);
  EXPECT_TRUE(view.pageIsPlayable("play with coins flying"));
}

// Whatever the screen's shape, a stone is in the view, whole, when its glide ends and it is
// let go to fly, and stays in it (the halves of a stone broken at a
// wall may start a little into it, and a bounce presses in too). The autoplay player plays
// on, so the big stones come too.
TEST(ShippedShooterStones, EveryStoneIsInsideTheViewOnceItFliesOnTallAndWideScreens) {
  for (const Vec2 screen : {Vec2(1080, 1920), Vec2(1080, 2400), Vec2(1440, 1920)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " x " + std::to_string(static_cast<int>(screen.y)));
    PlayerView view("StoneShooter", 3);
    view.setScreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
    view.app().scenes().loadNow("StoneShooter");  // the walls are placed for the screen at load
    arcade::StoneShooterBot bot(view.app());
    float widest = 0.f;
    std::vector<engine::Ref<Quarrix::Stone>> gliding, flying;  // seen gliding in; seen flying
    for (int frame = 0; frame < 60 * 120; ++frame) {
      bot.beforeFrame();
      view.frames(1);
      bot.afterFrame();
      const float cx = engine::Camera::main(view.app())->transform().position().x;
      const float half = Quarrix::cameraHalfWidth(view.app());
      for (Quarrix::Stone* s : view.app().findObjectsOfType<Quarrix::Stone>()) {
        const auto* body = s->getComponent<engine::RigidBody2D>();
        const engine::Ref<Quarrix::Stone> ref(s);
        if (!body || body->bodyType() != engine::BodyType2D::Dynamic) {  // gliding in
          if (std::find(gliding.begin(), gliding.end(), ref) == gliding.end()) gliding.push_back(ref);
          continue;
        }
        const float x = s->transform().position().x;
        const float r = s->getComponent<engine::CircleCollider2D>()->radius() * s->transform().lossyScale().x;
        widest = std::max(widest, r);
        const bool first = std::find(flying.begin(), flying.end(), ref) == flying.end();
        if (first) flying.push_back(ref);
        const bool letGo = first && std::find(gliding.begin(), gliding.end(), ref) != gliding.end();
        ASSERT_LE(std::abs(x - cx) + (letGo ? r : 0.f), half + (letGo ? 0.01f : 0.f))
            << "a stone of radius " << r << " at x " << x << (letGo ? " let go" : " flying") << " in frame " << frame;
      }
    }
    EXPECT_GE(widest, 0.9f) << "no big stone came";
  }
}

// A tap on the upgrade button that the coins do not cover is refused where the player sees it:
// the button shakes and comes back to its place, the refusal's sound plays, and nothing is
// bought. One the coins cover buys and does not shake.
TEST_F(ShippedShooter, ATapOnAnUpgradeTheCoinsDoNotCoverShakesTheButtonAndSoundsRefused) {
  struct Case {
    int coins;
    bool refused;
  };
  for (const Case c : {Case{3, true}, Case{15, true}, Case{1000, false}}) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins");
    PlayerView fresh("StoneShooter");
    fresh.run(1.5);
    Quarrix::Data::SetCoinsCount(c.coins);
    const auto* audio = fresh.app().find<engine::Audio>();
    ASSERT_NE(audio, nullptr);
    auto starts = [&](const char* clip) {
      const auto it = audio->startsByClip().find(clip);
      return it == audio->startsByClip().end() ? 0 : it->second;
    };
    const int refusedBefore = starts("campaign_404");
    const PlayerView::Widget button = fresh.button("UPGRADE");
    ASSERT_TRUE(button.object);
    const Vec2 rest = fresh.centreOf(*button.object);
    fresh.tap(rest);
    float furthest = 0.f;
    for (int frame = 0; frame < 30; ++frame) {
      fresh.frames(1);
      furthest = std::max(furthest, std::abs(fresh.centreOf(*button.object).x - rest.x));
    }
    EXPECT_NEAR(fresh.centreOf(*button.object).x, rest.x, 0.5f) << "the button is back in its place";
    EXPECT_EQ(starts("campaign_404") - refusedBefore, c.refused ? 1 : 0);
    EXPECT_EQ(Quarrix::Data::GetShootSpeed(), c.refused ? 1 : 2);
    if (c.refused) {
      EXPECT_GT(furthest, fresh.screenSize().x / 100) << "the button did not shake";
      EXPECT_EQ(Quarrix::Data::GetCoinsCount(), c.coins);
    } else {
      EXPECT_LT(furthest, 1.f) << "a purchase shakes nothing";
    }
    EXPECT_TRUE(fresh.pageIsPlayable("menu after a tap on upgrade"));
  }
}

// The game-over page shows the game just played: its score in digits a player can read, the
// best score with its mark when this game beat it, and the coins it earned, counted up.
TEST(ShippedShooterGameOver, ShowsTheScoreTheBestWithItsMarkAndTheCoinsCountedUp) {
  struct Case {
    const char* name;
    int storedBest;  // -1: none stored, the first game
    bool beaten;
  };
  for (const Case c : {Case{"first game", -1, true}, Case{"best unbeaten", 1000000, false}}) {
    SCOPED_TRACE(c.name);
    PlayerView view("StoneShooter");
    if (c.storedBest >= 0) Quarrix::Data::SetBestScore(c.storedBest);
    arcade::StoneShooterBot bot(view.app());
    int coinsAtStart = -1;
    for (int frame = 0; frame < 60 * 300 && !Quarrix::GameManager::IsGameFinished(); ++frame) {
      bot.beforeFrame();
      view.frames(1);
      bot.afterFrame();
      if (coinsAtStart < 0 && Quarrix::GameManager::IsGameStarted()) coinsAtStart = Quarrix::Data::GetCoinsCount();
    }
    ASSERT_TRUE(Quarrix::GameManager::IsGameFinished()) << "the game did not end in five minutes";
    const int score = Quarrix::ScoreManager::GetCurrentScore();
    const int earned = Quarrix::Data::GetCoinsCount() - coinsAtStart;
    ASSERT_GT(score, 0);
    view.run(0.2);
    const std::string coinsEarly = text(view, "Canvas/GameOver/Results/Coins");
    view.run(2.0);
    EXPECT_TRUE(view.pageIsPlayable("game over"));
    EXPECT_EQ(text(view, "Canvas/GameOver/Results/Score"), std::to_string(score));
    EXPECT_EQ(text(view, "Canvas/GameOver/Results/Best"), "BEST " + std::to_string(c.beaten ? score : c.storedBest));
    EXPECT_EQ(text(view, "Canvas/GameOver/Results/Coins"), "+" + std::to_string(earned));
    if (earned > 12) {
      EXPECT_NE(coinsEarly, "+" + std::to_string(earned)) << "the coins are counted up, not shown at once";
    }
    engine::SceneObject* results = view.app().find("Canvas/GameOver/Results");
    engine::SceneObject* mark = results ? results->findChild("NewBest") : nullptr;
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->activeInHierarchy(), c.beaten);
    // The score's digits are drawn: its rectangle changes when the label is taken away.
    engine::SceneObject* label = view.app().find("Canvas/GameOver/Results/Score");
    ASSERT_NE(label, nullptr);
    const Vec2 centre = view.centreOf(*label);
    auto inked = [&] {
      const arcade_test::Picture& p = view.paint();
      std::vector<Rgba> row;
      for (int dx = -120; dx <= 120; dx += 2) row.push_back(p.at({centre.x + static_cast<float>(dx) * view.screenSize().x / 1080.f, centre.y}));
      return row;
    };
    const std::vector<Rgba> with = inked();
    label->setActive(false);
    const std::vector<Rgba> without = inked();
    int differing = 0;
    for (size_t i = 0; i < with.size(); ++i) differing += !near(with[i], without[i], 24);
    EXPECT_GT(differing, 6) << "no digits drawn where the score stands";
  }
}

// A stone's hit points are written inside it, whatever its size and however long the number:
// the pixels its label paints (those that change when the label is taken away) lie within the
// stone's circle on the screen. Each size is judged on the first stone of it wholly in the view
// during a game.
TEST(ShippedShooterStones, HitPointsAreWrittenInsideTheirStoneAtEverySize) {
  PlayerView view("StoneShooter", 3);
  arcade::StoneShooterBot bot(view.app());
  auto radiusOf = [](const Quarrix::Stone& s) {
    return s.getComponent<engine::CircleCollider2D>()->radius() * s.transform().lossyScale().x;
  };
  // Judges one stone with each length of number; false when a check failed.
  auto judge = [&](Quarrix::Stone& s, Vec2 centre, float r) {
    for (const int hp : {7, 127, 8888, 123456, 2000000000}) {
      s.UpdateHP(hp);
      engine::Text* hpText = s._hpText.get();
      if (!hpText) {
        ADD_FAILURE() << "a stone without its hit-point label";
        return;
      }
      engine::SceneObject& label = hpText->object();
      const std::string text = hpText->text();
      SCOPED_TRACE("\"" + text + "\" on a stone of radius " + std::to_string(r) + " px");
      const arcade_test::Picture with(frontend::SurfacePtr(SDL_DuplicateSurface(view.paint().surface())));
      EXPECT_TRUE(view.overflows().empty()) << "a label spills out of its rectangle";
      label.setActive(false);
      const arcade_test::Picture& without = view.paint();
      label.setActive(true);
      int inked = 0, outside = 0;
      const int reach = static_cast<int>(r * 1.5f);
      for (int y = static_cast<int>(centre.y) - reach; y <= static_cast<int>(centre.y) + reach; ++y)
        for (int x = static_cast<int>(centre.x) - reach; x <= static_cast<int>(centre.x) + reach; ++x) {
          if (x < 0 || y < 0 || x >= view.screenSize().x || y >= view.screenSize().y) continue;
          const Vec2 p{x + 0.5f, y + 0.5f};
          if (near(with.at(p), without.at(p), 8)) continue;
          ++inked;
          if (std::hypot(p.x - centre.x, p.y - centre.y) > r) ++outside;
        }
      EXPECT_GT(inked, 20) << "the number is not drawn";
      EXPECT_EQ(outside, 0) << "the number paints " << outside << " pixels outside its stone";
    }
  };
  std::set<int> judged;  // the sizes judged, by radius in hundredths
  for (int frame = 0; frame < 60 * 300 && judged.size() < 3; ++frame) {
    bot.beforeFrame();
    view.frames(1);
    bot.afterFrame();
    if (!Quarrix::GameManager::IsGameStarted() || Quarrix::GameManager::IsGameFinished()) continue;
    for (Quarrix::Stone* s : view.app().findObjectsOfType<Quarrix::Stone>()) {
      const int size = static_cast<int>(std::lround(radiusOf(*s) * 100));
      const engine::Vec3 at = s->transform().position();
      const Vec2 centre = view.screenOfWorld(at);
      const float r = std::abs(view.screenOfWorld(at + engine::Vec3(radiusOf(*s), 0, 0)).x - centre.x);
      const bool inView = centre.x >= r && centre.y >= r && centre.x <= view.screenSize().x - r && centre.y <= view.screenSize().y - r;
      if (!inView || judged.count(size)) continue;
      judged.insert(size);
      const int hp = s->HP();
      judge(*s, centre, r);
      s->UpdateHP(hp);
      break;  // play on before the next
    }
  }
  EXPECT_EQ(judged.size(), 3u) << "stones of every size were not in the view during a game in five minutes";
}

// The cannon's death is seen: the screen flashes light and fades back, the camera shakes and
// comes to rest where it stood, and debris bursts from the cannon. Stones hit on the way light
// up for a moment.
TEST_F(ShippedShooter, TheCannonsDeathFlashesShakesAndThrowsDebrisAndHitStonesLightUp) {
  arcade::StoneShooterBot bot(view.app());
  engine::SceneObject& flash = object("Canvas/Flash");
  engine::SceneObject& camera = object("Main Camera");
  auto* debris = object("CannonDebris").getComponent<engine::ParticleEffect>();
  ASSERT_NE(debris, nullptr);
  auto brightness = [&] {
    const arcade_test::Picture& p = view.paint();
    double sum = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 9; ++x) sum += p.at({(x + 0.5f) * view.screenSize().x / 9, (y + 0.5f) * view.screenSize().y / 16}).brightness();
    return sum;
  };
  float brightestStoneFlash = 0.f;
  engine::Vec3 rest{0.f};
  for (int frame = 0; frame < 60 * 300 && !Quarrix::GameManager::IsGameFinished(); ++frame) {
    rest = camera.transform().position();
    bot.beforeFrame();
    view.frames(1);
    bot.afterFrame();
    for (Quarrix::Stone* s : view.app().findObjectsOfType<Quarrix::Stone>())
      if (const auto* f = s->_flash.get()) brightestStoneFlash = std::max(brightestStoneFlash, f->color.a);
  }
  ASSERT_TRUE(Quarrix::GameManager::IsGameFinished());
  EXPECT_GT(brightestStoneFlash, 0.5f) << "no hit stone lit up";
  const double flashed = brightness();
  EXPECT_GT(flash.getComponent<engine::Image>()->drawColor().a, 0.5f);
  EXPECT_TRUE(debris->isPlaying());
  float furthest = 0.f;
  for (int frame = 0; frame < 60; ++frame) {
    view.frames(1);
    furthest = std::max(furthest, glm::length(camera.transform().position() - rest));
  }
  EXPECT_GT(furthest, 0.05f) << "the camera did not shake";
  EXPECT_LT(glm::length(camera.transform().position() - rest), 1e-4f) << "the camera did not come back to rest";
  EXPECT_LT(flash.getComponent<engine::Image>()->drawColor().a, 0.01f) << "the flash did not fade";
  EXPECT_GT(flashed, brightness() * 1.2) << "the flash does not light the screen";
  for (Quarrix::Stone* s : view.app().findObjectsOfType<Quarrix::Stone>())
    if (const auto* f = s->_flash.get()) {
      EXPECT_EQ(f->color.a, 0.f) << "a stone's flash stays on";
    }
}

// Coins are drawn whole inside the screen's sides wherever their bodies roll (a coin thrown
// from a stone at a wall may roll half past it): the picture keeps inside, the body stays where
// physics puts it.
TEST(ShippedShooterCoins, CoinsAreDrawnInsideTheScreensSides) {
  for (const int width : {1080, 1440}) {
    SCOPED_TRACE(std::to_string(width) + " x 1920");
    PlayerView view("StoneShooter", 2);
    view.setScreen(width, 1920);
    view.app().scenes().loadNow("StoneShooter");
    arcade::StoneShooterBot bot(view.app());
    int seen = 0, pressed = 0;  // coins judged; of them, those drawn away from their body
    auto cameraX = [&] { return engine::Camera::main(view.app())->transform().position().x; };
    for (int frame = 0; frame < 60 * 90; ++frame) {
      const float before = cameraX();
      bot.beforeFrame();
      view.frames(1);
      bot.afterFrame();
      // While the camera glides to its game framing the pictures follow it a frame late.
      if (cameraX() != before) continue;
      for (Quarrix::Coin* c : view.app().findObjectsOfType<Quarrix::Coin>()) {
        const auto* body = c->getComponent<engine::RigidBody2D>();
        if (!body || body->bodyType() != engine::BodyType2D::Dynamic) continue;  // still in its stone
        const engine::SpriteRenderer* look = c->_look.get();
        ASSERT_NE(look, nullptr);
        const engine::Bounds box = look->bounds();
        const float left = view.screenOfWorld(box.min()).x, right = view.screenOfWorld(box.max()).x;
        ++seen;
        pressed += look->transform().localPosition().x != 0.f;
        ASSERT_GE(left, -0.5f) << "a coin drawn past the left side in frame " << frame << " at " << left;
        ASSERT_LE(right, view.screenSize().x + 0.5f) << "a coin drawn past the right side in frame " << frame;
      }
    }
    EXPECT_GT(seen, 0) << "no coin was thrown";
    EXPECT_GT(pressed, 0) << "no coin reached a side: nothing was judged there";
  }
}

// The upgrade panel is drawn whole and centred on every screen shape, also where it is wider
// than the screen (a tall screen's canvas scale): its picture, the pixels that change when it is
// hidden, reaches as far left of the centre as right of it, and a row through its middle shows
// its border only at its two ends.
TEST(ShippedShooterPanel, TheUpgradePanelIsDrawnWholeAndCentredOnEveryScreen) {
  for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{1080, 2640}, std::pair{720, 1600}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    PlayerView view("StoneShooter");
    view.setScreen(w, h);
    view.run(1.5);
    engine::SceneObject* panel = view.app().find("Canvas/Upgrade/TabsHolder/Panel");
    ASSERT_NE(panel, nullptr);
    auto* image = panel->getComponent<engine::Image>();
    const Vec2 centre = view.centreOf(*panel);
    const arcade_test::Picture with(frontend::SurfacePtr(SDL_DuplicateSurface(view.paint().surface())));
    image->setColor({1, 1, 1, 0});
    const arcade_test::Picture& without = view.paint();
    int left = w, right = -1, inner = 0;
    const Rgba border{0x4a, 0x6f, 0xa5, 255};
    for (int x = 0; x < w; ++x) {
      const Vec2 p{x + 0.5f, centre.y};
      if (near(with.at(p), without.at(p), 8)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      if (x > w / 10 && x < w - w / 10 && near(with.at(p), border, 30)) ++inner;
    }
    ASSERT_GE(right, 0) << "the panel is not drawn";
    EXPECT_NEAR(static_cast<float>(left + right + 1) / 2.f, centre.x, 2.f) << "drawn from x " << left << " to " << right;
    EXPECT_EQ(inner, 0) << "its border shows inside it";
  }
}

}  // namespace
