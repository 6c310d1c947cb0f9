/*
 * Drives the canvas, its scaler and the widgets through real frames and touches, then compares
 * values, tints and screen rectangles with numbers worked out by hand. Apart from the scale factor
 * table, which needs no application, the tests build on the fixture's canvas, where one canvas
 * unit is one pixel until a scaler is added. A touch acts when the next frame runs, so a press,
 * its frame, the release and another frame make one click. Setters on sliders, groups and images
 * are checked straight after the call, without a frame between.
 */
#include "ui_fixture.h"

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_geometry.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

using namespace engine;
using namespace engine::test;

namespace {

// Corners 0 and 2 are the bottom-left and top-right ones, enough for a rectangle that is not
// rotated. The ASSERT leaves only this helper when the quad is empty, which keeps it from being
// dereferenced; the calling test carries on.
void expectQuad(const std::optional<ScreenQuad>& q, Vec2 lo, Vec2 hi, const char* what) {
  ASSERT_TRUE(q.has_value()) << what;
  EXPECT_NEAR((*q)[0].x, lo.x, 1e-2f) << what;
  EXPECT_NEAR((*q)[0].y, lo.y, 1e-2f) << what;
  EXPECT_NEAR((*q)[2].x, hi.x, 1e-2f) << what;
  EXPECT_NEAR((*q)[2].y, hi.y, 1e-2f) << what;
}

TEST(CanvasScalerTest, ScaleFactorBlendsWidthAndHeightOnALogScale) {
  struct Case {
    Vec2 screen, reference;
    float match, factor;
  };
  // At match 0.5 the result is the geometric mean of the two ratios: 1920/540 = 3.556 and 1080/960
  // = 1.125 multiply to 4, whose root is 2, where a plain average would give 2.34. With a
  // reference of zero the expected factor divides by 0.00001 instead, so it stays finite.
  const Case cases[] = {
      {{1080, 1920}, {540, 960}, 0.f, 2.f},      {{1080, 1920}, {540, 960}, 1.f, 2.f},
      {{1920, 1080}, {540, 960}, 0.f, 1920.f / 540.f}, {{1920, 1080}, {540, 960}, 1.f, 1080.f / 960.f},
      {{1920, 1080}, {540, 960}, 0.5f, 2.f},     {{720, 1280}, {1080, 1920}, 0.3f, 2.f / 3.f},
      {{1080, 1920}, {1080, 1920}, 7.f, 1.f},    {{1080, 1920}, {0, 0}, 0.f, 1080.f / 0.00001f},
  };
  for (const Case& c : cases) {
    CanvasScaler s;
    s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = c.reference;
    s.matchWidthOrHeight = c.match;
    // Dividing by the expected factor makes the tolerance relative, since the factors run from 2/3
    // up to about a hundred million.
    EXPECT_NEAR(s.computeScaleFactor(c.screen) / c.factor, 1.f, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

// A canvas is a root until one is above it: moving it or the objects above it, and canvases
// made or destroyed above it, all count however often it was asked before.
TEST_F(UiFixture, NestedCanvasIsARootOnlyWithNoCanvasAboveIt) {
  SceneObject& holder = rect("Holder", canvasObject, 0, 0, 100, 100);
  SceneObject& panel = rect("Panel", holder, 0, 0, 50, 50);
  Canvas& inner = panel.addComponent<Canvas>();
  auto roots = [&] { return std::vector<bool>{canvas.isRootCanvas(), inner.isRootCanvas()}; };
  EXPECT_EQ(roots(), (std::vector<bool>{true, false}));
  EXPECT_EQ(roots(), (std::vector<bool>{true, false})) << "asked again";

  // Only the holder's parent changes here. The inner canvas sits on the panel below it, so an
  // answer remembered from the checks above has to be dropped although the panel itself was not
  // moved.
  holder.setParent(nullptr);
  EXPECT_EQ(roots(), (std::vector<bool>{true, true})) << "an object above it moved out";
  holder.addComponent<Canvas>();
  EXPECT_FALSE(inner.isRootCanvas()) << "a canvas made above it";
  // The component alone is destroyed and the holder stays, so the hierarchy is unchanged. The
  // frame comes before the question so that the destruction has been carried out.
  app.destroy(*holder.getComponent<Canvas>());
  frame();
  EXPECT_TRUE(inner.isRootCanvas()) << "the canvas above it destroyed";
  panel.setParent(&canvasObject);
  EXPECT_FALSE(inner.isRootCanvas()) << "moved under a canvas";
  EXPECT_EQ(inner.rootCanvas(), &canvas);

  // Deeper than the answer is kept for: asked afresh each time, still right.
  SceneObject* top = &rect("Level 0", canvasObject, 0, 0, 100, 100);
  SceneObject* bottom = top;
  // Together with "Level 0" this makes a chain of twelve objects, with the deep canvas on the last
  // one.
  for (int level = 1; level < 12; ++level) bottom = &rect("Level", *bottom, 0, 0, 100, 100);
  Canvas& deep = bottom->addComponent<Canvas>();
  EXPECT_FALSE(deep.isRootCanvas());
  EXPECT_FALSE(deep.isRootCanvas()) << "asked again";
  top->setParent(nullptr);
  EXPECT_TRUE(deep.isRootCanvas()) << "the chain moved out from under the canvas";
  EXPECT_TRUE(deep.isRootCanvas()) << "asked again";
  top->setParent(&canvasObject);
  EXPECT_FALSE(deep.isRootCanvas()) << "and back";
}

TEST_F(UiFixture, AnchoredLayoutFollowsTheScreenThroughTheScaler) {
  auto& scaler = canvasObject.addComponent<CanvasScaler>();
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {540, 960};
  // A 100 x 50 badge kept 10 units in from the top-right corner, and a bar stretched along
  // the bottom with 20 units of margin.
  SceneObject& badge = app.createObject("Badge", &canvasObject, true);
  RectTransform& b = *badge.rectTransform();
  b.setAnchors(Vec2(1.f), Vec2(1.f));
  b.setPivot(Vec2(1.f));
  b.setAnchoredPosition({-10, -10});
  b.setSizeDelta({100, 50});
  SceneObject& bar = app.createObject("Bar", &canvasObject, true);
  RectTransform& r = *bar.rectTransform();
  r.setAnchors({0, 0}, {1, 0});
  r.setPivot({0.5f, 0});
  r.setSizeDelta({-40, 30});
  r.setAnchoredPosition({0, 20});

  struct Case {
    int w, h;
    Vec2 canvasSize;
    float scale;
  };
  // The match is left at its default, and the expected scales follow the width: 1440/540 = 8/3.
  // The height then becomes 1920 / (8/3) = 720 units, so the canvas is shorter than the reference.
  const Case cases[] = {{1080, 1920, {540, 960}, 2.f}, {720, 1280, {540, 960}, 4.f / 3.f}, {1440, 1920, {540, 720}, 8.f / 3.f}};
  for (const Case& c : cases) {
    app.get<Screen>().setSize(c.w, c.h);
    frame();
    const RectTransform& root = *canvasObject.rectTransform();
    EXPECT_NEAR(root.rect().size.x, c.canvasSize.x, 1e-3f) << c.w;
    EXPECT_NEAR(root.rect().size.y, c.canvasSize.y, 1e-3f) << c.w;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f);
    const float s = c.scale;
    const Vec2 top(static_cast<float>(c.w), static_cast<float>(c.h));
    // The badge's far corner lies 10 + 100 units in and 10 + 50 units down. On the first screen,
    // at scale 2, it covers (860, 1800) to (1060, 1900) in pixels.
    expectQuad(screenCorners(b), top - Vec2(110, 60) * s, top - Vec2(10, 10) * s, "badge");
    // A width of -40 on stretched anchors leaves 20 units free on either side, and the bar rises
    // from 20 to 20 + 30 = 50 units.
    expectQuad(screenCorners(r), Vec2(20, 20) * s, Vec2(static_cast<float>(c.w) - 20 * s, 50 * s), "bar");
  }
  const uint32_t version = canvasObject.transform().version();
  frame();
  EXPECT_EQ(canvasObject.transform().version(), version) << "an unchanged screen rewrites nothing";
}

TEST_F(UiFixture, ButtonClicksOnlyWhileInteractableAndTintsItsImage) {
  Image& img = image("Play", canvasObject, 0, 0, 200, 100);
  img.setColor({1, 0, 0, 1});
  auto& button = img.object().addComponent<Button>();
  // Without a fade the tint reaches its target within the frame, so the checks can compare colours
  // exactly.
  button.colors.fadeDuration = 0;
  int clicks = 0;
  button.onClick.addListener([&] { ++clicks; });
  EXPECT_EQ(button.targetGraphic.get(), &img) << "the image beside it by default";

  input.pressTouch(0, {50, 50});
  frame();
  EXPECT_EQ(button.currentState(), Selectable::State::Pressed);
  EXPECT_EQ(img.tint(), button.colors.pressedColor);
  EXPECT_EQ(img.color(), (Color{1, 0, 0, 1})) << "the tint leaves the colour alone";
  input.releaseTouch(0);
  frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(img.tint(), button.colors.normalColor);

  button.setInteractable(false);
  tap({50, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(img.tint(), button.colors.disabledColor);

  button.setInteractable(true);
  // The group sits on the canvas, an ancestor of the button, while the button's own flag is true
  // again. The Disabled state below therefore comes from the group alone.
  CanvasGroup& group = canvasObject.addComponent<CanvasGroup>();
  group.interactable = false;
  tap({50, 50});
  EXPECT_EQ(clicks, 1) << "a group that is not interactable turns its buttons off";
  EXPECT_EQ(button.currentState(), Selectable::State::Disabled);
  group.interactable = true;
  tap({50, 50});
  EXPECT_EQ(clicks, 2);

  button.colors.fadeDuration = 0.1f;  // fades over unscaled time, whatever the time scale
  app.time().setTimeScale(0.f);
  input.pressTouch(0, {50, 50});
  frame();
  // One frame is 1/60 s, well short of the 0.1 s fade. The seven that follow bring it to 8/60 =
  // 0.133 s, past the end. At time scale 0 a fade on scaled time would never move.
  EXPECT_NE(img.tint(), button.colors.pressedColor);
  for (int i = 0; i < 7; ++i) frame();
  EXPECT_EQ(img.tint(), button.colors.pressedColor);
}

TEST_F(UiFixture, SliderKeepsItsValueInRangeAndNotifiesChanges) {
  SceneObject& track = image("Track", canvasObject, 100, 100, 400, 40).object();  // the hit area
  Slider& slider = track.addComponent<Slider>();
  SceneObject& fill = rect("Fill", track, 0, 0, 0, 0);
  slider.fillRect = Ref<SceneObject>(fill);
  std::vector<float> seen;
  slider.onValueChanged.addListener([&](float v) { seen.push_back(v); });

  struct Case {
    float min, max;
    bool whole;
    float set, expect;
  };
  // Whole numbers round halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A range given
  // backwards, 10 to 0, still keeps 4 and stops -1 at 0. NaN ends at 0.
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2.f, 1.f},   {0, 1, false, -3.f, 0.f},  {0, 10, true, 2.4f, 2.f},
      {0, 10, true, 2.5f, 2.f},    {0, 10, true, 3.5f, 4.f},  {0, 10, true, 12.f, 10.f}, {10, 0, false, 4.f, 4.f},
      {10, 0, false, -1.f, 0.f},   {0, 1, false, NAN, 0.f},
  };
  for (const Case& c : cases) {
    slider.setMinValue(c.min);
    slider.setMaxValue(c.max);
    slider.setWholeNumbers(c.whole);
    slider.setValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expect) << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.set;
  }

  slider.setMinValue(0);
  slider.setMaxValue(1);
  slider.setWholeNumbers(false);
  slider.setValue(0.5f);
  // The setup above may have notified as well, so the list is emptied before counting starts.
  seen.clear();
  slider.setValue(0.5f);
  EXPECT_TRUE(seen.empty()) << "setting the same value notifies nothing";
  slider.setMaxValue(0.4f);
  EXPECT_EQ(seen, std::vector<float>{0.4f}) << "a range that moves the value notifies";
  slider.setValueWithoutNotify(0.1f);
  EXPECT_EQ(seen.size(), 1u);
  // The place is the share of the range, 0.1 / 0.4 = 0.25. The silent setter skips the listeners
  // but still moves the fill.
  EXPECT_NEAR(fill.rectTransform()->anchorMax().x, 0.25f, 1e-5f) << "the fill reaches the value's place";

  // Pressing at three quarters along the track sets the value there.
  slider.setMaxValue(1);
  // The track spans x from 100 to 500, so 400 lies at (400 - 100) / 400 = 0.75. With the direction
  // reversed the same touch gives 1 - 0.75 = 0.25.
  tap({400, 120});
  EXPECT_NEAR(slider.value(), 0.75f, 1e-4f);
  slider.direction = SliderDirection::RightToLeft;
  tap({400, 120});
  EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
}

TEST_F(UiFixture, ToggleFlipsOnClickAndShowsItsCheckMark) {
  Image& box = image("Box", canvasObject, 0, 0, 100, 100);
  Toggle& toggle = box.object().addComponent<Toggle>();
  Image& check = image("Check", box.object(), 10, 10, 80, 80);
  // The check mark covers the middle of the box, right where the taps land. With its raycast
  // target off, the touch goes to the box that carries the toggle.
  check.setRaycastTarget(false);
  toggle.graphic = Ref<Graphic>(&check);
  std::vector<bool> seen;
  toggle.onValueChanged.addListener([&](bool on) { seen.push_back(on); });
  EXPECT_TRUE(toggle.isOn());

  tap({50, 50});
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(check.drawColor().a, 0.f) << "the check mark hides while off";
  tap({50, 50});
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(check.drawColor().a, 1.f);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));

  input.pressTouch(0, {50, 50});
  frame();
  // This release carries its own position, outside the 100 x 100 box where the press began.
  input.releaseTouch(0, {500, 500});
  frame();
  EXPECT_TRUE(toggle.isOn()) << "released elsewhere: no click, no flip";
  toggle.setInteractable(false);
  tap({50, 50});
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiFixture, GroupAlphaMultipliesDownTheHierarchy) {
  SceneObject& panel = rect("Panel", canvasObject, 0, 0, 500, 500);
  SceneObject& inner = rect("Inner", panel, 0, 0, 100, 100);
  Image& img = inner.addComponent<Image>();
  img.setColor({1, 1, 1, 0.8f});
  CanvasGroup& outer = panel.addComponent<CanvasGroup>();
  CanvasGroup& own = inner.addComponent<CanvasGroup>();
  outer.setAlpha(0.5f);
  own.setAlpha(0.5f);
  EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(inner), 0.25f);
  // The image's own alpha is multiplied in last: 0.8 * 0.5 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(img.drawColor().a, 0.2f);
  own.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(inner), 0.5f);
  own.ignoreParentGroups = false;
  // The result is 0.5 as in the check before, but from the other group: there the parent was
  // ignored, here the image's own group drops out and the parent's 0.5 is left.
  own.setEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(inner), 0.5f) << "a disabled group counts for nothing";
  // This comes to -0.5, which the setter raises to 0; a negative alpha would otherwise be
  // multiplied down the hierarchy.
  outer.setAlpha(1.f - 0.5f * 3.f);  // a fade computed past its end
  EXPECT_FLOAT_EQ(outer.alpha(), 0.f);
  EXPECT_FLOAT_EQ(img.drawColor().a, 0.f);
}

TEST_F(UiFixture, ImageFillIsClampedAndShowsItsPart) {
  Image& bar = image("Bar", canvasObject, 0, 0, 200, 20);
  bar.type = ImageType::Filled;
  struct Case {
    float set, expect;
  };
  // NaN compares false with both bounds, so it needs a case of its own beside the values above and
  // below the range.
  for (const Case c : {Case{0.5f, 0.5f}, Case{1.5f, 1.f}, Case{-0.2f, 0.f}, Case{NAN, 0.f}}) {
    bar.setFillAmount(c.set);
    EXPECT_FLOAT_EQ(bar.fillAmount(), c.expect) << c.set;
  }
  bar.setFillAmount(0.25f);
  EXPECT_EQ(bar.filledRect().size, Vec2(50, 20));
  EXPECT_EQ(bar.filledRect().min, Vec2(0, 0));
  bar.setFillOrigin(1);  // from the right
  // A quarter of 200 is 50 wide, so filling from the right starts at 200 - 50 = 150. Filling
  // vertically takes a quarter of the height instead, 20 * 0.25 = 5.
  EXPECT_EQ(bar.filledRect().min, Vec2(150, 0));
  bar.fillMethod = FillMethod::Vertical;
  EXPECT_EQ(bar.filledRect().size, Vec2(200, 5));
  // Known tags are removed and their contents kept, while the unknown <x> stays as ordinary text.
  EXPECT_EQ(stripRichText("<b>Best</b> <color=#ff0000>12</color> <x>"), "Best 12 <x>");
}

}  // namespace
