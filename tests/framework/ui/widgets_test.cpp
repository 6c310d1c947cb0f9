/*
 * Drives the button and text widgets by calling their pointer handlers directly and reading scale,
 * colour, sprite or text back. What a test reads straight after a call is that call's immediate
 * effect; what it reads after frames() is how far the tween has come. A widget works on an image
 * or text component of its own object, so the tests add that component first, and one leaves it
 * out to see the error.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui/base_button_color.h"
#include "framework/ui/base_button_image.h"
#include "framework/ui/base_button_scale.h"
#include "framework/ui/base_text.h"
#include "tests/framework/core/framework_app.h"

using namespace Orlix::UI;
using engine::Color;
using engine::Vec3;
using framework_test::FrameworkApp;

namespace {

struct Widgets : FrameworkApp {
  template <class T>
  T& button(const char* name = "Button") {
    auto& o = app.createObject(name, nullptr, true);
    // The image goes on before the widget, because a button works on the image of its own object
    // and throws when there is none.
    o.addComponent<engine::Image>();
    return o.addComponent<T>();
  }
  void press(BaseButton& b) { b.onPointerDown({}); }
  void release(BaseButton& b) { b.onPointerUp({}); }
};

TEST_F(Widgets, ScaleButtonShrinksWhilePressedAndClickRunsTheCallbacksOnce) {
  auto& b = button<BaseButtonScale>();
  int clicks = 0;
  b.onClick.addListener([&] { ++clicks; });
  press(b);
  frames(1);
  EXPECT_NEAR(b.GetScaleX(), 1.f - 0.2f * 0.1f / 0.1f, 1e-4f);
  frames(1);
  EXPECT_NEAR(b.GetScaleX(), 0.8f, 1e-5f);
  release(b);
  frames(1);
  EXPECT_NEAR(b.GetScaleX(), 1.f, 1e-5f);
  b.onPointerClick({});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b.wantsPointer(engine::Component::PointerKind::Click));
  EXPECT_FALSE(b.wantsPointer(engine::Component::PointerKind::Drag));
}

TEST_F(Widgets, ColorButtonTintsToTheExactGreyAndBack) {
  auto& b = button<BaseButtonColor>();
  press(b);
  frames(1);
  EXPECT_NE(b.GetColor(), Color::white());
  frames(1);
  const float grey = 0.78431374f;
  // The grey is 200/255 and is compared exactly, so the tween has to end on its target and not
  // merely near it.
  EXPECT_EQ(b.GetColor(), (Color{grey, grey, grey, 1.f}));
  release(b);
  frames(2);
  EXPECT_EQ(b.GetColor(), Color::white());
}

TEST_F(Widgets, PressStopsAnAppearanceAnimation) {
  auto& b = button<BaseButton>();
  b.AnimateScaleShow();
  EXPECT_EQ(b.GetScaleX(), 0.f);
  frames(1);
  // The press comes one frame into the appearance and must freeze the scale there: x is read right
  // after it, and five more frames may not change it.
  press(b);
  const float x = b.GetScaleX();
  frames(5);
  EXPECT_EQ(b.GetScaleX(), x);
  EXPECT_FALSE(b.IsAnySequenceRunning());

  b.AnimateFadeShow(0.2f);
  EXPECT_EQ(b.GetFade(), 0.f);
  frames(2);
  EXPECT_EQ(b.GetFade(), 1.f);
  b.SetRaycastTarget(false);
  EXPECT_FALSE(b.IsRaycaseTarget());
}

TEST_F(Widgets, ImageButtonSwapsSprites) {
  auto& o = app.createObject("Button", nullptr, true);
  auto& image = o.addComponent<engine::Image>();
  auto& b = o.addComponent<BaseButtonImage>();  // created at once: fields set after
  b.normalImage = "up";
  b.pressedImage = "down";
  press(b);
  EXPECT_EQ(image.sprite(), "down");
  release(b);
  EXPECT_EQ(image.sprite(), "up");
}

TEST_F(Widgets, MissingImageOrTextIsANamedError) {
  auto& o = app.createObject("Bare", nullptr, true);
  auto& b = o.addComponent<BaseButton>();
  auto& t = o.addComponent<BaseText>();
  try {
    b.IsRaycaseTarget();
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "button on 'Bare' has no image");
  }
  EXPECT_THROW(t.SetText(1), std::logic_error);
}

TEST_F(Widgets, TextShowsNumbersAndTypesTowardsANewText) {
  auto& o = app.createObject("Score", nullptr, true);
  auto& label = o.addComponent<engine::Text>();
  auto& t = o.addComponent<BaseText>();
  t.SetText(42);
  EXPECT_EQ(label.text(), "42");
  t.SetText("ab");
  t.TweenText("<b>wxyz</b>", 0.4f);
  frames(2);
  // Half of the 0.4 tween has passed, so two of the four visible characters are in place; the tags
  // do not count as characters.
  EXPECT_EQ(label.visibleText().substr(0, 2), "wx");
  frames(2);
  EXPECT_EQ(label.text(), "<b>wxyz</b>");
  t.TweenFade(0.f, 0.2f);
  frames(2);
  EXPECT_EQ(label.color().a, 0.f);
  EXPECT_EQ(&t.GetTextComponent(), &label);
}

}  // namespace
