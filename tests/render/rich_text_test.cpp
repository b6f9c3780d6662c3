#if CASINO_WINDOW
#include "render/rich_text.h"

#include <gtest/gtest.h>

namespace render {
namespace {

const glm::vec4 kWhite(1.0f);

struct RunsCase {
  const char* markup;
  std::vector<std::pair<std::u32string, glm::vec4>> runs;
};

TEST(RichText, ColourTagsSplitRunsAndUnknownMarkupStaysAsTyped) {
  const glm::vec4 red(1, 0, 0, 1), gold(1, 0xD7 / 255.0f, 0, 1), blue(0, 0, 1, 1);
  const RunsCase cases[] = {
      {"<color=red>3</color> chips", {{U"3", red}, {U" chips", kWhite}}},
      {"Pay <color=#FFD700>100</color>", {{U"Pay ", kWhite}, {U"100", gold}}},
      {"<color=\"blue\">a<color=red>b</color>c</color>d",
       {{U"a", blue}, {U"b", red}, {U"c", blue}, {U"d", kWhite}}},
      {"<COLOR=Red>x</Color>", {{U"x", red}}},
      // Not tags: shown as the player typed them.
      {"a<b", {{U"a<b", kWhite}}},
      {"<foo>x", {{U"<foo>x", kWhite}}},
      {"<color=nope>x", {{U"<color=nope>x", kWhite}}},
      {"1 < 2 > 0", {{U"1 < 2 > 0", kWhite}}},
      // A stray closing tag closes nothing.
      {"</color>x", {{U"x", kWhite}}},
  };
  for (const auto& c : cases) {
    auto runs = ParseRichText(c.markup, kWhite);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].first) << c.markup << " run " << i;
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(runs[i].color[k], c.runs[i].second[k], 1e-3) << c.markup << " run " << i;
    }
  }
}

TEST(RichText, StylesAndPlainMode) {
  auto runs = ParseRichText("<b>MAX</b> <size=50%>small</size><i>it</i>", kWhite);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_TRUE(runs[0].bold);
  EXPECT_FALSE(runs[1].bold);
  EXPECT_FLOAT_EQ(runs[2].sizeScale, 0.5f);
  EXPECT_TRUE(runs[3].italic);
  EXPECT_FLOAT_EQ(runs[3].sizeScale, 1.0f);

  // Without rich text the markup is the text.
  runs = ParseRichText("<color=red>3</color>", kWhite, false);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, U"<color=red>3</color>");

  // The label's own alpha (a fading panel) applies to coloured runs too.
  runs = ParseRichText("<color=red>3</color>", glm::vec4(1, 1, 1, 0.5f));
  EXPECT_FLOAT_EQ(runs[0].color.w, 0.5f);
}

TEST(RichText, ColoursAndUtf8) {
  glm::vec4 c;
  EXPECT_TRUE(ParseColor("#0f08", &c));
  EXPECT_NEAR(c.y, 1.0f, 1e-6);
  EXPECT_NEAR(c.w, 0x88 / 255.0f, 1e-6);
  EXPECT_TRUE(ParseColor("#11223344", &c));
  EXPECT_NEAR(c.x, 0x11 / 255.0f, 1e-6);
  for (const char* bad : {"", "#", "#12", "#12345", "#GG0000", "reddish"})
    EXPECT_FALSE(ParseColor(bad, &c)) << bad;

  EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC 5"), U"\u20AC 5");
  // Broken sequences become one replacement character per bad byte; the rest survives.
  EXPECT_EQ(DecodeUtf8("a\xFF"
                       "b\xE2\x82"),
            U"a\uFFFDb\uFFFD\uFFFD");
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a surrogate is not a character
}

}  // namespace
}  // namespace render
#endif
