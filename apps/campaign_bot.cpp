/*
 * Plays a battle as a small state machine run once per frame. beforeFrame() either advances the
 * gesture under way, counts down cooldown_, or calls decide(), which picks at most one new
 * gesture. The tap and drag helpers only store the gesture; its touches are sent from the
 * following frame on. afterFrame() reads the battle's outcome after the step and keeps it in the
 * last entry of levels_, which report() turns into JSON.
 */
#include "apps/campaign_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_geometry.h"
#include "penguin_defense/campaign/coins_manager.h"
#include "penguin_defense/shared/pengwin_health.h"

namespace arcade {

namespace {

// How far the line is dragged per frame, and how much of the enemies' offset it chases.
constexpr float kDragPixelsPerFrame = 24.f;
// Converts a world offset to finger travel: 1.1 units / 0.02 is a drag of 55 pixels.
constexpr float kLineUnitsPerPixel = 0.02f;  // the defender line's drag factor
constexpr float kLineLimit = 5.5f;

// Tried in this order, so an earlier button wins when several can be pressed.
const char* const kUpgradeButtons[] = {"Canvas/HUD/B1", "Canvas/HUD/B2", "Canvas/HUD/B3", "Canvas/HUD/B4"};

}  // namespace

CampaignBot::CampaignBot(engine::Application& app) : app_(app) {}

std::vector<engine::SceneObject*> CampaignBot::enemies() const { return app_.findAllWithTag("Enemy"); }

// Aims at the middle of the four screen corners. An object without a Button component is still
// tapped; true means a gesture is now pending, so the caller should choose nothing else.
bool CampaignBot::tapButton(const char* path) {
  engine::SceneObject* o = app_.find(path);
  if (!o || !o->activeInHierarchy()) return false;
  auto* button = o->getComponent<engine::Button>();
  if (button && !button->interactable()) return false;
  engine::RectTransform* rect = o->rectTransform();
  if (!rect) return false;
  const auto quad = engine::screenCorners(*rect);
  if (!quad) return false;
  engine::Vec2 centre(0.f);
  for (const engine::Vec2& c : *quad) centre += c * 0.25f;
  gesture_ = Gesture::Tap;
  at_ = centre;
  return true;
}

bool CampaignBot::tapWorld(const engine::Vec3& world) {
  engine::Camera* cam = engine::Camera::main(app_);
  if (!cam) return false;
  // A depth of zero or less is not in front of the camera, so its x and y would be no place to
  // tap.
  const engine::Vec3 p = cam->worldToScreenPoint(world);
  if (p.z <= 0.f) return false;
  gesture_ = Gesture::Tap;
  at_ = {p.x, p.y};
  return true;
}

void CampaignBot::startDrag(const engine::Vec2& from, float dxTotal) {
  gesture_ = Gesture::Drag;
  at_ = from;
  dragLeft_ = dxTotal;
}

// A drag of 55 pixels takes a press, moves of 24, 24 and 7, then a release, one per frame. A tap
// has no moves. Since a running gesture returns early, cooldown_ starts to count only after the
// release.
void CampaignBot::beforeFrame() {
  auto* input = app_.find<engine::Input>();
  if (!input) return;
  if (gesture_ != Gesture::None) {
    ++gestureFrame_;
    if (gestureFrame_ == 1) {
      input->pressTouch(touchId_, at_);
      return;
    }
    // A remainder of half a pixel or less is dropped, which also ends the drag despite float
    // rounding.
    if (gesture_ == Gesture::Drag && std::abs(dragLeft_) > 0.5f) {
      const float step = std::clamp(dragLeft_, -kDragPixelsPerFrame, kDragPixelsPerFrame);
      dragLeft_ -= step;
      at_.x += step;
      input->moveTouch(touchId_, at_);
      return;
    }
    input->releaseTouch(touchId_, at_);
    gesture_ = Gesture::None;
    return;
  }
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  decide();
  if (gesture_ != Gesture::None) {
    // A new id per gesture keeps its touch distinct from the one before.
    ++touchId_;
    gestureFrame_ = 0;
  }
}

void CampaignBot::decide() {
  if (app_.activeScene().name() != "Main") return;
  // Set before any choice, so a decision that finds nothing to do also waits six frames before the
  // next.
  cooldown_ = 6;
  // The panels first: they end the battle.
  if (tapButton("Canvas/WinPanel/Frame/NextButton") || tapButton("Canvas/LosePanel/Frame/RetryButton")) {
    cooldown_ = 30;
    return;
  }
  if (passive_) return;

  // -1 means no extra move is open; the tap on the tower sets it to 0. It goes back to -1 even
  // when the close button cannot be tapped.
  if (extraMoveFrames_ >= 0 && ++extraMoveFrames_ > 120) {
    extraMoveFrames_ = -1;
    if (tapButton("Canvas/HUD/Close")) return;
  }
  for (const char* b : kUpgradeButtons)
    if (tapButton(b)) return;

  const auto field = enemies();
  const size_t count = field.size();
  // The count is tested before the tap, so three enemies allow only the mine, while five allow all
  // three, tried from left to right.
  if ((count >= 4 && tapButton("Canvas/HUD/ThunderButton")) || (count >= 3 && tapButton("Canvas/HUD/MineButton")) ||
      (count >= 5 && tapButton("Canvas/HUD/BarrageButton"))) {
    cooldown_ = 60;
    return;
  }

  engine::SceneObject* line = app_.find("PLAYER DEF P");
  if (!line) return;
  const engine::Vec3 linePos = line->transform().position();

  // Once per battle, a while in: a tap on the first tower, closed again two seconds later.
  if (!triedExtraMove_ && battleFrames_ > 600) {
    // Set before the tap is attempted, so a missing tower is not tried again in this battle.
    triedExtraMove_ = true;
    if (engine::SceneObject* tower = app_.find("PLAYER DEF P/Player"))
      if (tapWorld(tower->transform().position())) {
        extraMoveFrames_ = 0;
        return;
      }
  }
  if (extraMoveFrames_ >= 0) return;  // the finger drags the extra-move object meanwhile

  // Chase the nearest enemy sideways.
  engine::SceneObject* nearest = nullptr;
  // Nearness is measured along z only; an enemy far to the side can still be the nearest.
  float best = 1e30f;
  for (engine::SceneObject* e : field) {
    const engine::Vec3 p = e->transform().position();
    const float d = std::abs(p.z - linePos.z);
    if (d < best) {
      best = d;
      nearest = e;
    }
  }
  if (!nearest) return;
  // With an enemy at x = 7 and the line at 3, the target is 5.5, the offset 2.5 and the drag 125
  // pixels.
  const float targetX = std::clamp(nearest->transform().position().x, -kLineLimit, kLineLimit);
  const float offset = targetX - linePos.x;
  // This dead zone, under 20 pixels of drag, stops the line from jittering around its target.
  if (std::abs(offset) < 0.4f) return;
  engine::Camera* cam = engine::Camera::main(app_);
  if (!cam) return;
  // Start the drag on empty ground in front of the line, clear of every button.
  const engine::Vec3 start = cam->worldToScreenPoint(linePos + engine::Vec3(0.f, 0.f, 8.f));
  startDrag({start.x, start.y}, offset / kLineUnitsPerPixel);
}

void CampaignBot::afterFrame() {
  auto* controller = app_.findObjectOfType<CoinsManager>();
  if (!controller || app_.activeScene().name() != "Main") return;
  auto* store = app_.find<engine::SettingsStore>();
  if (!store) return;
  // A different controller object marks a new battle, so retrying the same level also starts a new
  // record. The first controller seen always lands here, which guarantees that levels_.back()
  // below exists.
  if (battle_.get() != controller) {
    battle_ = engine::Ref<CoinsManager>(controller);
    levels_.push_back({store->getInt("lnumber"), "unfinished", 0.f, 0, 0.f});
    battleFrames_ = 0;
    triedExtraMove_ = false;
    extraMoveFrames_ = -1;
  }
  ++battleFrames_;
  LevelRecord& r = levels_.back();
  if (r.result != "unfinished") return;  // a decided battle keeps its figures (next level clears "kill")
  r.kills = store->getFloat("kill");
  r.coins = store->getInt("score");
  // Without a health object the record keeps the last value it read.
  if (controller->pengHealth) r.health = controller->pengHealth->cur_health;
  if (controller->hasWon())
    r.result = "won";
  else if (controller->hasLost())
    r.result = "lost";
}

nlohmann::json CampaignBot::report() const {
  nlohmann::json list = nlohmann::json::array();
  for (const LevelRecord& r : levels_)
    list.push_back({{"level", r.level}, {"result", r.result}, {"kills", r.kills}, {"coins", r.coins}, {"health", r.health}});
  return {{"levels", list}};
}

}  // namespace arcade
