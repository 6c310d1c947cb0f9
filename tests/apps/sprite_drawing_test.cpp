// Every sprite with a vector drawing shows that drawing on the shipped pages, not a flat shape:
// where the sprite is drawn, its pixels hold more than one colour (shading, outlines,
// highlights). The pages are those of the README's screenshots, reached by the same input
// scripts (or the autoplay player).
//
// Which pixels are the sprite's is read from the picture itself: the page is painted once with
// the sprite drawn opaque and once with it transparent, and the pixels that change are the ones
// it covers and nothing hides. Its outline's pixels (which blend with what lies below) are left
// out where the sprite is large enough.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/arcade_bot.h"
#include "apps/options.h"
#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/settings_store.h"
#include "engine/ui/image.h"
#include "tests/support/player_view.h"

namespace {

namespace fs = std::filesystem;
using arcade_test::Picture;
using arcade_test::PlayerView;

const fs::path kSource = ARCADE_SOURCE_DIR;
const fs::path kScripts = kSource / "scripts/screenshots";

// A sprite judged on less than this many pixels is too small to tell (a far coin).
constexpr int kFewestPixels = 64;
// Of the sprite's inner pixels, at least this share must be off its most common colour.
constexpr double kLeastShading = 0.03;

// A page as the screenshot script reaches it. A page in play is judged again after each
// `advance` (up to kRounds times) until every sprite the table names for it has been judged.
struct Page {
  const char* name;
  const char* scene;
  std::function<void(PlayerView&)> reach;
  std::function<void(PlayerView&)> advance;
};
constexpr int kRounds = 40;
void PrintTo(const Page& page, std::ostream* out) { *out << page.name; }

void script(PlayerView& view, const char* name, int extraFrames = 0) {
  view.setScreen(540, 960);  // the scripts' screen, also for one without events
  view.play(kScripts / (std::string(name) + ".json"));
  view.frames(extraFrames);
}

// The autoplay player, on as long as the view lives.
void autoplay(PlayerView& view, int frames) {
  static std::map<PlayerView*, std::unique_ptr<arcade::ArcadeBot>> bots;
  auto& bot = bots[&view];
  if (!bot) {
    view.setScreen(540, 960);
    bot = std::make_unique<arcade::ArcadeBot>(view.app());
  }
  for (int i = 0; i < frames; ++i) {
    bot->beforeFrame();
    view.frames(1);
    bot->afterFrame();
  }
}

// The shop with coins to spend (a store that holds them: the campaign never adds to the shop's
// balance), each advance buying the next ship and the next bullet speed at the buttons' places,
// so every ship and bullet display is shown in turn.
void shopWithCoins(PlayerView& view) {
  view.app().get<engine::SettingsStore>().setInt("coins", 100000);
  script(view, "campaign_shop", 100);
}
void buyInShop(PlayerView& view) {
  for (const PlayerView::Widget& w : view.visibleWidgets())
    if (w.path.find("Shop page/Buy ship") != std::string::npos || w.path.find("Shop page/Bullet speed") != std::string::npos) {
      view.tap(w.centre);
      view.frames(2);
    }
  view.frames(20);
}

// A battle entered with the coins of the levels before it (they stay from one battle to the
// next), so the extra weapons show they can be bought; the advances let the autoplay player
// fight on (coins fly at its kills).
void battleWithCoins(PlayerView& view) {
  view.app().get<engine::SettingsStore>().setInt("score", 300);
  script(view, "still", 120);
}

const std::vector<Page>& pages() {
  static const std::vector<Page> all = {
      {"launcher", "Launcher", [](PlayerView& v) { script(v, "still", 30); }, nullptr},
      {"stone shooter menu", "StoneShooter", [](PlayerView& v) { script(v, "still", 90); }, nullptr},
      {"stone shooter POWER tab", "StoneShooter", [](PlayerView& v) { script(v, "shooter_power_tab", 40); }, nullptr},
      {"stone shooter play", "StoneShooter", [](PlayerView& v) { autoplay(v, 700); }, [](PlayerView& v) { autoplay(v, 30); }},
      {"stone shooter game over", "StoneShooter", [](PlayerView& v) { script(v, "shooter_game_over", 340); }, nullptr},
      {"campaign menu", "ZURA - dazevuz", [](PlayerView& v) { script(v, "still", 240); }, nullptr},
      {"campaign volume lowered", "ZURA - dazevuz", [](PlayerView& v) { script(v, "campaign_volume", 20); }, nullptr},
      {"campaign muted", "ZURA - dazevuz", [](PlayerView& v) { script(v, "campaign_mute", 40); }, nullptr},
      {"campaign shop", "ZURA - dazevuz", shopWithCoins, buyInShop},
      {"campaign battle", "Main", battleWithCoins, [](PlayerView& v) { autoplay(v, 30); }},
      {"campaign level won", "Main", [](PlayerView& v) { script(v, "battle_sweep", 60); }, nullptr},
  };
  return all;
}

// The page each sprite with a drawing that the shipped scenes and templates name is judged on
// (the last test below checks that none is left out).
const std::map<std::string, std::string>& judgedOn() {
  static const std::map<std::string, std::string> table = {
      {"shooter_backdrop", "stone shooter menu"},      {"shooter_floor", "stone shooter menu"},
      {"shooter_cannon", "stone shooter menu"},        {"shooter_barrel", "stone shooter menu"},
      {"shooter_wheel", "stone shooter menu"},         {"shooter_panel_info", "stone shooter menu"},
      {"shooter_panel_hint", "stone shooter menu"},    {"ui_finger", "stone shooter menu"},
      {"shooter_panel_upgrade", "stone shooter menu"}, {"shooter_panel_coin", "stone shooter menu"},
      {"ui_coin", "stone shooter menu"},               {"shooter_button_blue", "stone shooter menu"},
      {"shooter_button_green", "stone shooter menu"},  {"shooter_button_orange", "stone shooter POWER tab"},
      {"shooter_bullet", "stone shooter play"},        {"shooter_coin", "stone shooter play"},
      {"shooter_stone_small", "stone shooter play"},   {"shooter_stone_medium", "stone shooter play"},
      {"shooter_stone_big", "stone shooter play"},     {"shooter_cracks_1", "stone shooter play"},
      {"shooter_cracks_2", "stone shooter play"},      {"shooter_cracks_3", "stone shooter play"},
      {"shooter_logo", "stone shooter game over"},     {"campaign_button", "campaign menu"},
      {"shooter_panel_results", "stone shooter game over"}, {"shooter_stone_flash", "stone shooter play"},
      {"launcher_logo_shooter", "launcher"},           {"launcher_logo_campaign", "launcher"},
      {"campaign_button_red", "campaign menu"},        {"ui_sound_on", "campaign menu"},
      {"ui_sound_off", "campaign muted"},     {"campaign_panel", "campaign level won"},
      {"shooter_coin_flying", "stone shooter play"},   {"shooter_drag_path", "stone shooter menu"},   {"campaign_coin", "campaign battle"},
      {"campaign_tower", "campaign battle"},           {"campaign_coin_flying", "campaign battle"},
      {"campaign_upgrade", "campaign battle"},         {"campaign_panel_hint", "campaign battle"},
      {"campaign_drag_cross", "campaign battle"},      {"campaign_close", "campaign battle"},
      {"campaign_weapon_thunder", "campaign battle"},  {"campaign_weapon_mine", "campaign battle"},
      {"campaign_weapon_barrage", "campaign battle"},  {"campaign_ready", "campaign battle"},
      {"campaign_ship_1", "campaign shop"},            {"campaign_ship_2", "campaign shop"},
      {"campaign_ship_3", "campaign shop"},            {"campaign_shot_1", "campaign shop"},
      {"campaign_shot_2", "campaign shop"},            {"campaign_shot_3", "campaign shop"},
      {"campaign_shot_4", "campaign shop"},            {"campaign_menu_bar_track", "campaign menu"},
      {"campaign_menu_bar_fill", "campaign menu"},
      {"campaign_bar_track", "campaign level won"},     {"campaign_bar_fill", "campaign level won"},
      {"campaign_hud_backing", "campaign level won"},          {"campaign_slider_handle", "campaign volume lowered"},
  };
  return table;
}

// What one drawn sprite showed.
struct Judged {
  std::string sprite, path;
  int pixels = 0;      // the pixels it covers, unhidden
  double shading = 0;  // the share of its inner pixels off its most common colour
};

uint32_t pixel(const Picture& p, int x, int y) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(p.surface()->pixels) + y * p.surface()->pitch + x * 4, 4);
  return v;
}

bool differ(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance) return true;
  return false;
}

Picture copyOf(const Picture& p) { return Picture(frontend::SurfacePtr(SDL_DuplicateSurface(p.surface()))); }

// Compares the page painted with and without the sprite (see the top of the file).
Judged judge(const Picture& with, const Picture& without) {
  const int w = with.width(), h = with.height();
  std::vector<uint8_t> covered(static_cast<size_t>(w) * h);
  Judged j;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (differ(pixel(with, x, y), pixel(without, x, y), 8)) {
        covered[static_cast<size_t>(y) * w + x] = 1;
        ++j.pixels;
      }
  // The inner pixels: those whose neighbours two pixels away are covered too, unless that
  // leaves too few (thin drawings such as cracks are all outline).
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && covered[static_cast<size_t>(y) * w + x]; };
  std::vector<uint32_t> inner, all;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!at(x, y)) continue;
      all.push_back(pixel(with, x, y));
      if (at(x - 2, y) && at(x + 2, y) && at(x, y - 2) && at(x, y + 2)) inner.push_back(all.back());
    }
  const std::vector<uint32_t>& judged = static_cast<int>(inner.size()) >= kFewestPixels ? inner : all;
  if (judged.empty()) return j;
  // The most common colour, by bins of 8 levels a channel.
  std::map<uint32_t, int> bins;
  auto bin = [](uint32_t c) { return c & 0xf8f8f8; };
  for (uint32_t c : judged) ++bins[bin(c)];
  const uint32_t common = std::max_element(bins.begin(), bins.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  int off = 0;
  for (uint32_t c : judged) off += differ(bin(c), common, 8);
  j.shading = static_cast<double>(off) / static_cast<double>(judged.size());
  return j;
}

// Each drawn sprite of the page with a vector drawing, judged, but for those in `skip`.
std::vector<Judged> judgePage(PlayerView& view, const std::set<std::string>& skip) {
  std::vector<Judged> out;
  std::vector<engine::SceneObject*> objects;
  view.app().forEachObject([&](engine::SceneObject& o) { objects.push_back(&o); });
  for (engine::SceneObject* o : objects) {
    if (!o->activeInHierarchy()) continue;
    if (auto* image = o->getComponent<engine::Image>(); image && image->isActiveAndEnabled()) {
      const engine::SpriteAsset* sprite = image->spriteAsset();
      if (!sprite || sprite->svg.empty() || image->drawColor().a < 0.05f || skip.count(image->sprite())) continue;
      const engine::Color colour = image->color(), tint = image->tint();
      image->setColor({colour.r, colour.g, colour.b, 1.f});
      image->setTint({tint.r, tint.g, tint.b, 1.f});
      const Picture with = copyOf(view.paint());
      image->setColor({colour.r, colour.g, colour.b, 0.f});
      Judged j = judge(with, view.paint());
      image->setColor(colour);
      image->setTint(tint);
      j.sprite = image->sprite();
      j.path = o->path();
      out.push_back(j);
    }
    if (auto* renderer = o->getComponent<engine::SpriteRenderer>(); renderer && renderer->isVisible()) {
      const engine::SpriteAsset* sprite = renderer->spriteAsset();
      if (!sprite || sprite->svg.empty() || renderer->color.a < 0.05f || skip.count(renderer->sprite())) continue;
      const engine::Color colour = renderer->color;
      renderer->color.a = 1.f;
      const Picture with = copyOf(view.paint());
      renderer->color.a = 0.f;
      Judged j = judge(with, view.paint());
      renderer->color = colour;
      j.sprite = renderer->sprite();
      j.path = o->path();
      out.push_back(j);
    }
  }
  return out;
}

class DrawnSprites : public ::testing::TestWithParam<Page> {};

TEST_P(DrawnSprites, ShowTheirDrawingWithMoreThanOneColour) {
  const Page& page = GetParam();
  arcade::Options options;
  options.scene = page.scene;
  PlayerView view(options);
  page.reach(view);

  std::set<std::string> wanted, judgedHere, judgedInRound;
  for (const auto& [sprite, onPage] : judgedOn())
    if (onPage == page.name) wanted.insert(sprite);
  std::ostringstream seen;
  for (int round = 0; round < kRounds; ++round) {
    for (const Judged& j : judgePage(view, judgedHere)) {
      if (round == 0) seen << "\n  " << j.sprite << " at \"" << j.path << "\": " << j.pixels << " pixels, " << 100.0 * j.shading << " % shaded";
      if (j.pixels < kFewestPixels) continue;
      EXPECT_GE(j.shading, kLeastShading) << j.sprite << " at \"" << j.path << "\" on the " << page.name
                                          << " is drawn nearly flat (" << j.pixels << " pixels)";
      if (j.shading < kLeastShading) view.picture().save("drawn_sprites_flat_" + j.sprite + ".png");
      judgedInRound.insert(j.sprite);
    }
    judgedHere.insert(judgedInRound.begin(), judgedInRound.end());
    judgedInRound.clear();
    if (!page.advance || std::includes(judgedHere.begin(), judgedHere.end(), wanted.begin(), wanted.end())) break;
    page.advance(view);
  }
  for (const std::string& sprite : wanted) {
    EXPECT_TRUE(judgedHere.count(sprite)) << sprite << " is not drawn (large enough to judge) on the " << page.name
                                            << "; drawn there at first:" << seen.str();
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedPages, DrawnSprites, ::testing::ValuesIn(pages()), [](const auto& param) {
  std::string name = param.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// The sprite names the shipped scenes and templates hold (as any string value).
std::set<std::string> namedByShippedFiles() {
  std::set<std::string> names;
  std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& j) {
    if (j.is_string()) names.insert(j.get<std::string>());
    if (j.is_structured())
      for (const auto& v : j) collect(v);
  };
  for (const char* folder : {"assets/scenes", "assets/templates"})
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder))
      if (entry.path().extension() == ".json") {
        std::ifstream in(entry.path());
        collect(nlohmann::json::parse(in));
      }
  return names;
}

// Each sprite with a drawing that the shipped files name is judged on some page: one added to
// a scene needs a row in the table above.
TEST(DrawnSprites, EverySpriteWithADrawingInTheShippedScenesIsJudgedOnAPage) {
  std::ifstream in(kSource / "assets/sprites.json");
  const auto library = nlohmann::json::parse(in);
  const std::set<std::string> named = namedByShippedFiles();
  std::set<std::string> pageNames;
  for (const Page& p : pages()) pageNames.insert(p.name);
  for (const auto& [name, sprite] : library["sprites"].items()) {
    if (!sprite.contains("svg") || !named.count(name)) continue;
    const auto row = judgedOn().find(name);
    if (row == judgedOn().end()) {
      ADD_FAILURE() << name << " is drawn by a shipped scene but judged on no page";
      continue;
    }
    EXPECT_TRUE(pageNames.count(row->second)) << name << ": no page \"" << row->second << "\"";
  }
}

}  // namespace
