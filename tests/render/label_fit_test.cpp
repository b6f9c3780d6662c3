#if CASINO_WINDOW
// Every label of the shipped casino that shows a number (the top bar's counters, the pads' and
// tables' prices and signs) fits any value up to the 32-bit top on one line of its own box, as the window
// lays it out.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <filesystem>
#include <string>

#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "render/font.h"

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool IsNumber(const std::string& s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

TEST(LabelFit, EveryNumberLabelHoldsTheLargestValueOnOneLine) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core not installed";
  render::Font font;
  std::string error;
  ASSERT_TRUE(font.Load({kDejaVu}, &error)) << error;
  analytics::SetServices({});
  app::GameContext game;
  game.RunFrames(2);
  int checked = 0;
  bool counters[2] = {false, false};
  for (engine::Text* t : game.world->FindAll<engine::Text>(true)) {
    if (!IsNumber(t->PlainText())) continue;
    auto* rt = t->gameObject().GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const std::string path = t->gameObject().Path();
    // The counters at the top and the casino's own labels (pads, tables); the panels' prices are
    // bounded by their tables.
    if (path.rfind("UI/", 0) == 0 && path.rfind("UI/Gameplay Canvas/Top Bar/", 0) != 0) continue;
    SCOPED_TRACE(path);
    engine::Vec2 size = rt->size();
    // As the window draws it (the label's own units; the drawer scales the whole box alike).
    render::TextStyle s;
    s.size = t->fontSize;
    s.bold = t->bold;
    s.wrap = t->wrap;
    s.autoSize = t->autoSize;
    s.minSize = s.size * 0.3f;
    render::TextLayout l = render::LayoutText(font, std::to_string(INT_MAX), {0, 0, size.x, size.y}, s);
    EXPECT_EQ(l.lines, 1);
    EXPECT_LE(l.extent.x, size.x + 0.5f);
    ++checked;
    if (path == "UI/Gameplay Canvas/Top Bar/Chips/Value") counters[0] = true;
    if (path == "UI/Gameplay Canvas/Top Bar/Money/Value") counters[1] = true;
  }
  EXPECT_TRUE(counters[0] && counters[1]) << "the top bar's counters were not among the labels";
  EXPECT_GE(checked, 20);
  analytics::SetServices({});
}

}  // namespace
#endif
