// The promise that no new player can strand a save: from a fresh save, every way of spending
// money (the shop, the table upgrade panel, a lost round, a pay-in pad) leaves enough for roulette
// One and the first exchanger, and the tutorial then still leads to an exchange. Played on the
// shipped casino through the player's hands (stick and taps); the random-spending bot checks the
// general promise.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/autoplay/run.h"
#include "app/game_context.h"
#include "app/player_hands.h"
#include "machines/machine_base.h"
#include "machines/machine_upgrade_ui.h"
#include "machines/rollete_machine.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/shop_handler.h"
#include "state/game_database.h"
#include "state/game_manager.h"

namespace {

constexpr int kFramesPerMinute = 60 * 60;

struct SpendRule : ::testing::Test {
  void SetUp() override { game = std::make_unique<app::GameContext>(); }

  engine::Object& Need(const std::string& path) {
    engine::Object* o = game->Find(path);
    if (!o) ADD_FAILURE() << "no " << path;
    return o ? *o : game->world->CreateObject("missing " + path);
  }
  engine::Object& Player() { return Need("Player"); }
  int Money() { return GameDatabase::CurrentBalance(); }
  int Chips() { return GameDatabase::CurrentChips(); }

  // Walks the player onto `target` with the stick and lets go there.
  void WalkOnto(engine::Object& target, int maxFrames = 1200) {
    app::StickWalk walk;
    engine::Input& in = engine::Input::Of(*game->world);
    int frames = 0;
    engine::Vec2 stick;
    while (frames++ < maxFrames &&
           walk.Steer(*game->world, Player().position(), target.position(), 0.3f, &stick)) {
      in.HoldStick(stick);
      game->RunFrames(1);
    }
    in.ReleaseStick();
    ASSERT_LE(app::FloorDistance(Player().position(), target.position()), 0.3f)
        << "walking onto " << target.Path();
  }
  void Tap(engine::Object& widget) {
    std::string why;
    ASSERT_TRUE(app::PressWidget(*game->world, widget, &why)) << widget.Path() << ": " << why;
    game->RunFrames(2);
  }
  bool Shown(const engine::ObjectRef& r) { return r.get() && r->activeInHierarchy(); }

  // The sensible bot plays until `done` (at most `minutes` of game time).
  void PlayUntil(const std::function<bool()>& done, double minutes, const char* what) {
    app::Autoplay bot(*game->world, 3);
    ASSERT_TRUE(game->RunUntil(done, static_cast<int>(minutes * kFramesPerMinute)))
        << what << "; doing: " << bot.Doing();
  }
  void BuyTableOne() {
    PlayUntil([&] { return game->store().GetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 0) == 1; }, 3,
              "buy table One");
    game->RunSeconds(2);
  }
  // The rest of the tutorial: a round, the exchanger, and chips turned into money there.
  void FollowTheTutorialToAnExchange() {
    PlayUntil([&] { return game->store().GetInt("EXCHANGER_CURRENT_UNLOCKED_1", 0) == 1; }, 8,
              "buy the exchanger");
    // Money earned over the game (every deposit counts): the exchanger turned chips into money.
    auto earned = [&] { return game->store().GetInt("Collection_LifeTime_Money", 0); };
    int before = earned();
    PlayUntil([&] { return earned() > before; }, 4, "exchange chips");
  }

  std::unique_ptr<app::GameContext> game;
};

// Each spending path, from a fresh save, is held back to what keeps roulette One and the
// exchanger affordable, says why where a player pressed, and the game still reaches an exchange.
TEST_F(SpendRule, NoSpendingPathLeavesTooLittleForTheFirstTableAndExchanger) {
  struct Row {
    const char* path;
    std::function<void(SpendRule&)> spend;
  };
  auto shop = [](const char* item) {
    return [item](SpendRule& t) {
      MiniGameManager* mgm = MiniGameManager::Instance;
      ShopHandler* s = mgm->Shop.get();
      t.WalkOnto(t.Need("Casino/Hall/Upgrades/Shop"));
      ASSERT_TRUE(t.game->RunUntil(
          [&] { return t.Shown(s->ShopClose) && s->ShopClose->localScale().x > 0.99f; }, 120));
      t.game->RunSeconds(1);  // the cards grow in
      engine::Button* buy = std::string(item) == "luck" ? s->Button_Luck.get() : s->Button_Gleamer.get();
      EXPECT_FALSE(buy->IsInteractable());
      std::string why;
      app::PressWidget(*t.game->world, buy->gameObject(), &why);
      t.game->RunFrames(2);
      EXPECT_EQ(t.Money(), 1000);
      EXPECT_EQ(s->TMP_Hint->PlainText(), "Keep 800 for the exchanger and the first table");
      t.Tap(*s->ShopClose.get());
    };
  };
  auto upgrade = [](bool time) {
    return [time](SpendRule& t) {
      t.BuyTableOne();
      ASSERT_EQ(t.Money(), 700);
      MachineUpgradeUI* ui = MiniGameManager::Instance->machineUpgradeUI.get();
      t.WalkOnto(t.Need("Casino/Hall/Tables/Roulette One/Upgrade Spot"));
      ASSERT_TRUE(t.game->RunUntil([&] { return t.Shown(ui->MachineUIOBJ); }, 120));
      t.game->RunSeconds(0.5);
      engine::Button* b = time ? ui->Button_Time.get() : ui->Button_Capacity.get();
      EXPECT_FALSE(b->IsInteractable());
      std::string why;
      app::PressWidget(*t.game->world, b->gameObject(), &why);
      t.game->RunFrames(2);
      EXPECT_EQ(t.Money(), 700);
      EXPECT_EQ(ui->TMP_Hint->PlainText(), "Keep 500 for the exchanger");
      t.Tap(t.Need("UI/Upgrade Canvas/Upgrade Panel/Card/Close"));
    };
  };
  const Row rows[] = {
      {"shop luck", shop("luck")},
      {"shop outfit", shop("outfit")},
      {"upgrade time", upgrade(true)},
      {"upgrade capacity", upgrade(false)},
      {"a lost bet",
       [](SpendRule& t) {
         t.BuyTableOne();
         // The first three roulette rounds are wins; this one is lost for sure.
         t.game->store().SetInt("IS_WIN", 3);
         auto luck = GameManager::Instance->LuckFactorDatas;
         for (auto& row : GameManager::Instance->LuckFactorDatas) row.LuckPercentage = 0.0f;
         t.game->store().SetInt("ID_CURRENCY_CHIPS_CURRENT", 300);
         t.game->RunFrames(2);
         MiniGameUI* ui = MiniGameUI::Instance;
         t.WalkOnto(t.Need("Casino/Hall/Tables/Roulette One/PlayPoint"));
         ASSERT_TRUE(t.game->RunUntil(
             [&] { return ui->Casino_RedButton->IsInteractable() && t.Shown(ui->MiniGamePanel); }, 600));
         const int bet = t.Need("Casino/Hall/Tables/Roulette One").GetComponent<MachineBase>()->BatCharge;
         for (int i = 0; i < 300 / bet; ++i) t.Tap(ui->Casino_RedButton->gameObject());
         ASSERT_EQ(MiniGameManager::Instance->redBatAmount, 300);
         ASSERT_TRUE(t.game->RunUntil([&] { return !t.Shown(ui->MiniGamePanel); }, 60 * 30));
         // The 300 chips are gone; of the money only what was above the exchanger's 500.
         EXPECT_EQ(t.Chips(), 0);
         EXPECT_EQ(t.Money(), 500);
         GameManager::Instance->LuckFactorDatas = luck;
       }},
      {"the lobby pad",
       [](SpendRule& t) {
         t.WalkOnto(t.Need("Casino/Lobby/Lobby/Pad"));
         t.game->RunSeconds(3);
         // The lobby takes only what the first table and exchanger do not need.
         EXPECT_EQ(t.Money(), 800);
         EXPECT_EQ(t.Need("Casino/Lobby/Lobby/Pad/Hint/Label").GetComponent<engine::Text>()->PlainText(),
                   "Keep 800 for the exchanger and the first table");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    game = std::make_unique<app::GameContext>();
    game->RunFrames(10);
    ASSERT_EQ(Money(), 1000);
    row.spend(*this);
    if (HasFatalFailure()) return;
    EXPECT_EQ(app::StuckReason(*game->world), "");
    FollowTheTutorialToAnExchange();
  }
}

// The general promise: a player who spends at random (whatever it can afford, random stakes,
// panels left at random) never gets stuck. Two seeds of a few game minutes here; the 50-seed run
// of 30 minutes is tests/long/random_spending.sh.
TEST(RandomSpending, AFewSeedsNeverGetStuck) {
  for (uint64_t seed : {11u, 12u}) {
    SCOPED_TRACE(seed);
    app::GameOptions o;
    o.seed = seed;
    app::GameContext game(std::move(o));
    app::Autoplay bot(*game.world, seed, app::AutoplayPolicy::Random);
    std::string stuck;
    for (int second = 0; second < 6 * 60 && stuck.empty(); ++second) {
      game.RunFrames(60);
      stuck = app::StuckReason(*game.world);
    }
    EXPECT_EQ(stuck, "") << "doing: " << bot.Doing();
  }
}

}  // namespace
