// The home screen of the shipped casino tells a returning player where they stand: stars, money
// and what is open, beside the level label; a fresh save shows the start.
#include "progression/home_summary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/firebase_handler.h"
#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

struct HomeScreenSummary : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override {
    analytics::SetServices({});
    FirebaseHandler::isInit = false;
  }
};

std::string Label(app::GameContext& g, const std::string& path) {
  engine::Object* o = g.Find(path);
  auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
  EXPECT_NE(t, nullptr) << path;
  return t && o->activeInHierarchy() ? t->PlainText() : "<hidden>";
}

TEST_F(HomeScreenSummary, ShowsStarsMoneyAndWhatIsOpen) {
  using Saved = std::vector<std::pair<std::string, int>>;
  struct Case {
    const char* what;
    Saved saved;
    std::string stars, money, open;
  } cases[] = {
      // A fresh save: the opening grant and nothing bought yet.
      {"fresh", {}, "\u2605 1/5", "1000", "Open: the hall"},
      {"an hour in",
       {{"IS_FIRST_TIME", 1},
        {"Tutorial_Data", 1},
        {"ID_CURRENCY_CURRENT", 12400},
        {"DATA_CASINOSTARLEVELINT_VALUE", 3},
        {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1},
        {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_2", 1},
        {"MINIGAME_LOBBY_UNLOCKED", 1},
        {"MINIGAME_DICE_UNLOCKED", 1},
        {"MINIGAME_MACHINE_DICE_UNLOCKED_1", 1}},
       "\u2605 3/5",
       "12400",
       "Open: 3 tables \u00b7 Lobby \u00b7 Dice \u00b7 Restaurant"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = engine::MakeMemoryStore();
    for (const auto& [k, v] : c.saved) store->SetInt(k, v);
    app::GameOptions o;
    o.store = std::move(store);
    o.homeScreen = true;
    app::GameContext game(std::move(o));
    game.RunFrames(3);
    EXPECT_EQ(Label(game, "UI/Screens/Home Screen/Summary/Stars"), c.stars);
    EXPECT_EQ(Label(game, "UI/Screens/Home Screen/Summary/Money/Value"), c.money);
    EXPECT_EQ(Label(game, "UI/Screens/Home Screen/Summary/Open"), c.open);
    // The level label stays for the level flow.
    EXPECT_EQ(Label(game, "UI/Screens/Home Screen/Level/Value"), "1");
  }
}

}  // namespace
