/*
 * Builds the on-screen back button on a canvas that outlives scene loads, then keeps it right:
 * each scene load shows or hides the button by the scene's name, and each update moves it when the
 * canvas height calls for another place. The canvas object's name is how the control is found
 * again, which keeps a second show from building another.
 */
#include "apps/back_control.h"

#include <algorithm>

#include "apps/launcher.h"
#include "engine/assets/registry.h"
#include "engine/core/application.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_library.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"

namespace arcade {

namespace {
constexpr const char* kSprite = "ui_back";
constexpr float kFrameHeight = 1920.f;  // the games' reference layout
constexpr engine::Color kBacking{0.247f, 0.549f, 0.949f, 1.f};  // the sprite's blue, where there is no sprite
}  // namespace

BackControl* BackControl::find(engine::Application& app) {
  engine::SceneObject* root = app.find(kObjectName);
  return root ? root->getComponent<BackControl>() : nullptr;
}

BackControl& BackControl::show(engine::Application& app) {
  if (BackControl* shown = find(app)) return *shown;
  engine::SceneObject& root = app.createObject(kObjectName, nullptr, true);
  root.keepAcrossLoads();
  root.addComponent<engine::Canvas>().sortingOrder = kSortingOrder;
  auto& scaler = root.addComponent<engine::CanvasScaler>();
  // Scaled as the games' canvases are, so its units are those of the games' frame.
  scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1080.f, 1920.f};
  scaler.matchWidthOrHeight = 0.5f;

  engine::SceneObject& button = app.createObject("Button", &root, true);
  engine::RectTransform& rect = *button.rectTransform();
  rect.setAnchors({0.f, 1.f}, {0.f, 1.f});
  rect.setPivot({0.f, 1.f});
  // The anchor is the top-left corner and y grows upwards, so the distance down is negated. This
  // is the place for a 1920-unit canvas; onUpdate corrects it for other heights.
  rect.setAnchoredPosition({kLeft, -topFor(kFrameHeight)});
  rect.setSizeDelta({kSize, kSize});
  auto& image = button.addComponent<engine::Image>();
  const auto* sprites = app.find<engine::SpriteLibrary>();
  if (sprites && sprites->contains(kSprite))
    image.setSprite(kSprite);
  else
    image.setColor(kBacking);
  button.addComponent<engine::Button>().onClick.addListener([&app] { goBack(app); });
  // Added last, because onCreate reaches the button through child(0).
  return root.addComponent<BackControl>();
}

void BackControl::onCreate() {
  sceneLoaded_ = app().onSceneLoaded([this](engine::Scene&) { follow(); });
  // The scene already open sends no load event, so its state is taken here.
  follow();
}

// A canvas about 2251 units high has a band of 166, at least 104 + 2 * 16 = 136, so the top is
// (166 - 104) / 2 = 31. One of 2120 has a band of 100, too small, so the top is 100 + 320 = 420.
float BackControl::topFor(float canvasHeight) {
  const float band = std::max(0.f, (canvasHeight - kFrameHeight) / 2.f);
  return band >= kSize + 2.f * kBandMargin ? (band - kSize) / 2.f : band + kTop;
}

void BackControl::onUpdate() {
  // The screen may have changed size (a resized window, a turned phone).
  const engine::RectTransform* canvas = object().rectTransform();
  engine::RectTransform& rect = *button().rectTransform();
  const engine::Vec2 place{kLeft, -topFor(canvas->size().y)};
  if (rect.anchoredPosition() != place) rect.setAnchoredPosition(place);
}

void BackControl::onDestroy() {
  if (sceneLoaded_) app().unsubscribe(sceneLoaded_);
  sceneLoaded_ = 0;
}

engine::SceneObject& BackControl::button() const { return object().child(0); }

bool BackControl::buttonShown() const { return button().activeInHierarchy(); }

void BackControl::follow() { button().setActive(app().activeScene().name() != kLauncherScene); }

void registerBackControl(engine::Registry& registry) { registry.add<BackControl>("Arcade::BackControl"); }

}  // namespace arcade
