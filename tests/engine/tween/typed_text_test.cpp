#include "engine/tween/typed_text.h"

#include <gtest/gtest.h>

#include "fixture.h"

using namespace tween_test;

TEST(TypedText, TypesOverKeepingMarkupWhole) {
  struct Case {
    const char* from;
    const char* to;
    std::size_t count;
    const char* expected;
  };
  const Case cases[] = {
      {"", "Hello", 0, ""},
      {"", "Hello", 2, "He"},
      {"", "Hello", 5, "Hello"},
      {"abcdef", "XY", 1, "Xbcdef"},
      {"abcdef", "XY", 2, "XY"},  // the whole target replaces the longer source
      {"", "<b>Hi</b> there", 1, "<b>H</b>"},
      {"", "<b>Hi</b> there", 2, "<b>Hi</b>"},
      {"", "<b>Hi</b> there", 3, "<b>Hi</b> "},
      {"", "a<color=#fff>bc</color>", 1, "a"},  // an opening tag comes with its first character
      {"", "a<color=#fff>bc</color>", 2, "a<color=#fff>b</color>"},
      {"", "<b><i>xy</i></b>", 1, "<b><i>x</i></b>"},
      {"<color=#f00>red</color>", "blue", 2, "bl<color=#f00>d</color>"},
      {"", "h\xC3\xA9llo", 2, "h\xC3\xA9"},  // a two-byte character is one unit
      {"", "a<br>b", 2, "a<br>"},           // a void tag is one unit
      {"", "1 < 2 <3", 3, "1 <"},           // not a tag: plain characters
  };
  TypedText typed;
  std::string out;
  for (const Case& c : cases) {
    typed.setTarget(c.to);
    typed.setSource(c.from);
    typed.compose(c.count, out);
    EXPECT_EQ(out, c.expected) << c.from << " -> " << c.to << " @" << c.count;
  }
  typed.setTarget("<b>Hi</b> there");
  EXPECT_EQ(typed.length(), 8u);
}

TEST(TypedText, TextTweenTypesWithinTheDurationAndWritesOnlyOnChange) {
  Tweens tweens;
  Widget w;
  w.text = "0";
  tweens.toText(Ref<Widget>(w), getText, setText, "<b>1234</b>", 1.f);
  step(tweens, 0.1f);
  EXPECT_EQ(w.text, "0");  // 0.4 of a character: nothing typed yet, the old text stays
  step(tweens, 0.1f, 4);
  EXPECT_EQ(w.text, "<b>12</b>");
  const int writes = w.textWrites;
  step(tweens, 0.01f);
  EXPECT_EQ(w.textWrites, writes);
  step(tweens, 0.49f);
  EXPECT_EQ(w.text, "<b>1234</b>");
  EXPECT_EQ(tweens.tweenCount(), 0u);
}
