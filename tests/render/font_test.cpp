/*
 * Checks font loading and text layout against a real TrueType face. The fixture loads DejaVu Sans
 * into font_, and its tests lay strings out in boxes given as x, y, width and height, then inspect
 * the glyph quads, line count, extent and final size that come back. The load failure test builds
 * its own empty Font instead, so it runs even where the face is not installed and the fixture's
 * tests are skipped.
 */
#if CASINO_WINDOW
#include "render/font.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace render {
namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core not installed";
    // The unreadable path comes first on purpose: Load has to pass over it and take the next
    // candidate.
    std::string error;
    ASSERT_TRUE(font_.Load({"/nonexistent/a.ttf", kDejaVu}, &error)) << error;
  }
  Font font_;
};

TEST(FontLoad, NamesEveryPathTriedWhenNoneLoads) {
  Font f;
  std::string error;
  // The second path must exist and be readable, so that it gets past the file read and is turned
  // down for its content.
  EXPECT_FALSE(f.Load({"/nonexistent/a.ttf", "/etc/hostname"}, &error));
  EXPECT_NE(error.find("/nonexistent/a.ttf (unreadable)"), std::string::npos) << error;
  EXPECT_NE(error.find("/etc/hostname (not a font)"), std::string::npos) << error;
  // A label with no font draws nothing rather than crashing.
  EXPECT_TRUE(LayoutText(f, "1000", {0, 0, 100, 40}, TextStyle{}).glyphs.empty());
}

TEST_F(FontTest, AlignmentPlacesTheBlockInTheBox) {
  TextStyle s;
  s.size = 40;
  struct Case {
    HAlign h;
    VAlign v;
  };
  for (auto c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Middle},
                 Case{HAlign::Right, VAlign::Bottom}}) {
    s.halign = c.h;
    s.valign = c.v;
    auto l = LayoutText(font_, "1250", {100, 50, 300, 100}, s);
    ASSERT_EQ(l.glyphs.size(), 4u);
    // The box spans x 100 to 400 and y 50 to 150, so the right gap is measured from 400.
    float x0 = l.glyphs.front().p0.x, x1 = l.glyphs.back().p1.x;
    float left = x0 - 100, right = 400 - x1;
    if (c.h == HAlign::Left) {
      EXPECT_LT(left, 8);
    } else if (c.h == HAlign::Right) {
      EXPECT_LT(right, 8);
    } else {
      EXPECT_NEAR(left, right, 6);
    }
    // Quads may overhang the box by the font's padding, so the vertical bounds are widened by that
    // much on both sides.
    for (const auto& g : l.glyphs) {
      EXPECT_GE(g.p0.y, 50 - Font::kPadding);
      EXPECT_LE(g.p1.y, 150 + Font::kPadding);
    }
  }
}

TEST_F(FontTest, WrapsBetweenWordsAndShrinksToFit) {
  TextStyle s;
  s.size = 30;
  s.halign = HAlign::Left;
  const char* text = "Buy your first table to start making chips";
  auto one = LayoutText(font_, text, {0, 0, 2000, 100}, s);
  auto wrapped = LayoutText(font_, text, {0, 0, 200, 400}, s);
  EXPECT_EQ(one.lines, 1);
  EXPECT_GT(wrapped.lines, 2);
  EXPECT_LE(wrapped.extent.x, 200.5f);
  // Same glyphs either way: wrapping drops only the spaces at the breaks.
  EXPECT_EQ(wrapped.glyphs.size(), one.glyphs.size());
  // Turning wrap off stops breaks between words, but explicit newlines still start new lines.
  s.wrap = false;
  EXPECT_EQ(LayoutText(font_, "a\nb\nc", {0, 0, 200, 400}, s).lines, 3);

  s.wrap = true;
  s.autoSize = true;
  s.size = 60;
  auto fitted = LayoutText(font_, text, {0, 0, 200, 80}, s);
  // At size 60 the sentence cannot fit in 200 by 80, so the layout must report a smaller size than
  // the one asked for.
  EXPECT_LT(fitted.size, 60);
  EXPECT_LE(fitted.extent.y, 80.5f);
  EXPECT_LE(fitted.extent.x, 200.5f);
}

TEST_F(FontTest, ColourTagsColourTheirGlyphsAndMissingGlyphsShowAQuestionMark) {
  TextStyle s;
  auto l = LayoutText(font_, "<color=red>3</color>x", {0, 0, 200, 50}, s);
  ASSERT_EQ(l.glyphs.size(), 2u);
  EXPECT_EQ(l.glyphs[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(l.glyphs[1].color, glm::vec4(1));
  // DejaVu Sans has no CJK: the glyph is drawn as '?' instead of vanishing.
  auto q = LayoutText(font_, "?", {0, 0, 200, 50}, s);
  // These three bytes are the UTF-8 form of one character, U+6F22, so one glyph is expected, with
  // the same texture corner as the question mark.
  auto cjk = LayoutText(font_, "\xE6\xBC\xA2", {0, 0, 200, 50}, s);
  ASSERT_EQ(cjk.glyphs.size(), 1u);
  EXPECT_EQ(cjk.glyphs[0].uv0, q.glyphs[0].uv0);
}

}  // namespace
}  // namespace render
#endif
