// The next-goal card of the shipped casino, played from saves a returning player could have:
// what it names, when it shows, where the floor pointer turns, and the camera swing of a tap.
#include "progression/next_goal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/firebase_handler.h"
#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/camera.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "state/game_database.h"
#include "ui/camera_handler.h"

namespace {

using engine::Object;
using Saved = std::vector<std::pair<std::string, int>>;

struct NextGoalCard : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override {
    analytics::SetServices({});
    FirebaseHandler::isInit = false;
  }
  std::unique_ptr<app::GameContext> Start(const Saved& saved) {
    auto store = engine::MakeMemoryStore();
    for (const auto& [k, v] : saved) store->SetInt(k, v);
    app::GameOptions o;
    o.store = std::move(store);
    auto game = std::make_unique<app::GameContext>(std::move(o));
    game->RunFrames(5);
    return game;
  }
  static bool Shown(app::GameContext& g, const std::string& path) {
    Object* o = g.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
  }
  static std::string Label(app::GameContext& g, const std::string& path) {
    Object* o = g.Find(path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->PlainText() : "<none>";
  }
};

// The first loop done: roulette One and the exchanger bought, the tutorial over.
const Saved kAfterExchanger = {{"IS_FIRST_TIME", 1},
                               {"Tutorial_Data", 1},
                               {"ExchangeComing", 1},
                               {"First_Exchange_Unlocked", 1},
                               {"EXCHANGER_CURRENT_UNLOCKED_1", 1},
                               {"EXCHANGER_CURRENT_AMOUNT_1", 500},
                               {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1},
                               {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_VALUE_1", 300},
                               {"ID_CURRENCY_CURRENT", 800}};

// What the card names, save by save: the least still to pay, an area before a table of the same
// price, what was paid in counting toward it, and nothing once every pad is gone.
TEST_F(NextGoalCard, NamesTheCheapestThingThatOpensSomethingNew) {
  auto with = [](Saved s, const Saved& more) {
    s.insert(s.end(), more.begin(), more.end());
    return s;
  };
  struct Case {
    const char* what;
    Saved saved;
    std::string title, progress;
  } cases[] = {
      // The lobby and roulette Two both cost 1000: the area goes first.
      {"after the exchanger", kAfterExchanger, "Open the Lobby", "800 / 1000"},
      {"lobby part paid", with(kAfterExchanger, {{"LOBBY_CURRENT_VALUE", 600}, {"ID_CURRENCY_CURRENT", 100}}),
       "Open the Lobby", "700 / 1000"},
      // Money beyond the price does not count past it.
      {"rich", with(kAfterExchanger, {{"ID_CURRENCY_CURRENT", 90000}}), "Open the Lobby", "1000 / 1000"},
      {"lobby open", with(kAfterExchanger, {{"MINIGAME_LOBBY_UNLOCKED", 1}, {"LOBBY_CURRENT_VALUE", 1000}}),
       "Buy Roulette Two", "800 / 1000"},
      // A table paid most of the way in costs less than the lobby.
      {"roulette Two part paid", with(kAfterExchanger, {{"MINIGAME_MACHINE_ROLLETE_UNLOCKED_VALUE_2", 700}}),
       "Buy Roulette Two", "1000 / 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = Start(c.saved);
    ASSERT_TRUE(Shown(*game, "UI/Next Goal/Card"));
    EXPECT_EQ(Label(*game, "UI/Next Goal/Card/Title"), c.title);
    EXPECT_EQ(Label(*game, "UI/Next Goal/Card/Progress"), c.progress);
  }
}

// The card follows play: a payment into its pad counts, a bought goal gives way to the next one
// within a quarter second, and the floor pointer turns to the pad while it is out of view.
TEST_F(NextGoalCard, FollowsPaymentsAndLendsItsPadToTheFloorPointer) {
  auto game = Start(kAfterExchanger);
  ASSERT_EQ(Label(*game, "UI/Next Goal/Card/Title"), "Open the Lobby");
  Object* player = game->Find("Player");
  Object* pad = game->Find("Casino/Lobby/Lobby/Pad");
  // In the hall's far corner the lobby's pad is out of view: the pointer leads to it.
  player->SetPosition(engine::Vec3(12, 0, -14));
  game->RunSeconds(2.0);
  ASSERT_TRUE(Shown(*game, "Hint Compass/Arrow"));
  engine::Vec3 to = pad->position() - player->position(), fwd = game->Find("Hint Compass/Arrow")->forward();
  to.y = fwd.y = 0;
  EXPECT_GT(glm::dot(glm::normalize(to), glm::normalize(fwd)), 0.99f);
  // Standing on the pad pays in; the lobby opens and the card moves on.
  GameDatabase::SetCurrentBalance(1500);
  player->SetPosition(pad->position());
  ASSERT_TRUE(game->RunUntil([&] { return game->world->store().GetInt("LOBBY_CURRENT_VALUE", 0) > 0; }, 600));
  game->RunSeconds(0.3);
  EXPECT_EQ(Label(*game, "UI/Next Goal/Card/Progress"), "1000 / 1000") << "paid in plus held";
  ASSERT_TRUE(
      game->RunUntil([&] { return game->world->store().GetInt("MINIGAME_LOBBY_UNLOCKED", 0) == 1; }, 1200));
  game->RunSeconds(0.3);
  EXPECT_EQ(Label(*game, "UI/Next Goal/Card/Title"), "Buy Roulette Two");
}

// Hidden during the tutorial, while a panel is open, and once everything is open.
TEST_F(NextGoalCard, HidesInTheTutorialUnderPanelsAndWhenAllIsOpen) {
  auto fresh = Start({});
  EXPECT_FALSE(Shown(*fresh, "UI/Next Goal/Card"));
  auto game = Start(kAfterExchanger);
  ASSERT_TRUE(Shown(*game, "UI/Next Goal/Card"));
  game->Find("Player")->SetPosition(game->Find("Casino/Hall/Upgrades/Shop")->position());
  game->RunSeconds(2.0);
  ASSERT_TRUE(Shown(*game, "UI/Shop Panel/BG"));
  EXPECT_FALSE(Shown(*game, "UI/Next Goal/Card"));
  EXPECT_FALSE(Shown(*game, "Hint Compass/Arrow"));
  // Everything open: no pad is left to name.
  auto done = Start(kAfterExchanger);
  auto* goal = done->world->FindFirst<NextGoal>(true);
  ASSERT_NE(goal, nullptr);
  for (const NextGoal::Goal& g : goal->Goals()) g.pad.get()->SetActive(false);
  done->RunSeconds(0.5);
  EXPECT_EQ(goal->Current(), nullptr);
  EXPECT_FALSE(Shown(*done, "UI/Next Goal/Card"));
}

// A tap swings the camera to the pad and, 2.5 s later to the frame, back to the player.
TEST_F(NextGoalCard, ATapShowsThePadForAMoment) {
  auto game = Start(kAfterExchanger);
  ASSERT_NE(CameraHandler::Instance, nullptr);
  engine::VirtualCamera* unlock = CameraHandler::Instance->virtualCameraUnlock.get();
  engine::VirtualCamera* follow = CameraHandler::Instance->virtualCamera.get();
  ASSERT_TRUE(unlock && follow);
  auto* button = game->Find("UI/Next Goal/Card")->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->Press());
  EXPECT_GT(unlock->Priority, follow->Priority);
  Object* target = unlock->Follow.get();
  ASSERT_NE(target, nullptr);
  EXPECT_LT(glm::length(target->position() - game->Find("Casino/Lobby/Lobby/Pad")->position()), 0.01f);
  game->RunFrames(149);
  EXPECT_GT(unlock->Priority, follow->Priority) << "still on the pad at frame 149";
  game->RunFrames(1);
  EXPECT_LT(unlock->Priority, follow->Priority) << "back to the player at 2.5 s";
}

}  // namespace
