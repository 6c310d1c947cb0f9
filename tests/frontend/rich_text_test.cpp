/*
 * Parses marked-up text into styled runs and checks their styles, their characters and the colour
 * values tags accept. The characters shown must agree with the engine's own stripping, since both
 * have to make the same choice about which malformed tags stay visible.
 */
#include "frontend/rich_text.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"

namespace frontend::test {
namespace {

std::string shown(const std::vector<TextRun>& runs) {
  std::string s;
  for (const TextRun& r : runs) s += r.text;
  return s;
}

TEST(RichText, TagsStyleTheirRunsAndNest) {
  RichTextParser parser;
  // Each tag boundary starts a new run, so the runs are a, b, c, d and e, and an inner run keeps
  // the styles of the tags still open around it.
  const auto& runs = parser.parse("a<b>b<color=#00ff00>c<size=40>d</size></color></b><i>e</i>", true);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_FALSE(runs[0].bold);
  EXPECT_TRUE(runs[1].bold);
  EXPECT_FALSE(runs[1].color);
  ASSERT_TRUE(runs[2].color);
  EXPECT_EQ(*runs[2].color, (engine::Color{0, 1, 0, 1}));
  EXPECT_TRUE(runs[2].bold);
  EXPECT_EQ(runs[3].size, 40);
  EXPECT_TRUE(runs[3].color);
  EXPECT_TRUE(runs[4].italic);
  EXPECT_FALSE(runs[4].bold);
}

TEST(RichText, ShowsTheSameCharactersAsTheEnginesStripping) {
  RichTextParser parser;
  for (const std::string text : {"plain", "<b>x</b> <unknown>y", "a < b > c", "<color=red>r</color><size=x>s</size>", "</b>lone",
                                 "<color=#zzz>bad</color>", "<b>unclosed"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(shown(parser.parse(text, true)), engine::stripRichText(text));
    // With the flag off nothing is treated as a tag, and the text comes back unchanged.
    EXPECT_EQ(shown(parser.parse(text, false)), text);
  }
}

TEST(RichText, Colours) {
  EXPECT_EQ(parseTagColor("#f00"), (engine::Color{1, 0, 0, 1}));
  // The fourth pair of digits is the alpha: 0x80 is 128.
  EXPECT_EQ(parseTagColor("#0000ff80")->a, 128 / 255.f);
  EXPECT_EQ(parseTagColor("yellow")->r, 1.f);
  EXPECT_FALSE(parseTagColor("#12345"));
  EXPECT_FALSE(parseTagColor("#gg0000"));
  EXPECT_FALSE(parseTagColor("mauve"));
}

}  // namespace
}  // namespace frontend::test
