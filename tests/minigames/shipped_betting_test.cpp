// The shipped casino's betting panel: standing at roulette One's play point opens it over the
// table and pauses the player; its close button lets the player walk on.
#include <gtest/gtest.h>

#include <memory>

#include "analytics/services.h"
#include "app/game_context.h"
#include "machines/machine_base.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"
#include "progression/shop_handler.h"
#include "state/game_database.h"

namespace {

struct ShippedBetting : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override { analytics::SetServices({}); }
};

TEST_F(ShippedBetting, RouletteOnesPlayPointOpensThePanelAndItsCloseButtonFreesThePlayer) {
  app::GameOptions o;
  o.store = engine::MakeMemoryStore();
  o.store->SetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1);
  app::GameContext game(std::move(o));
  game.RunFrames(2);
  MiniGameUI* ui = MiniGameUI::Instance;
  ASSERT_NE(ui, nullptr);
  engine::Object* panel = ui->MiniGamePanel.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeInHierarchy());

  engine::Object* point = game.Find("Casino/Hall/Tables/Roulette One/PlayPoint");
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(point->activeInHierarchy());
  game.Find("Player")->SetPosition(point->position());
  // The roulette handler shows the panel as it starts the table; the announcement a frame end
  // later dresses it and pauses the player.
  auto* player = game.Find("Player")->GetComponent<PlayerJoyStickController>();
  ASSERT_TRUE(game.RunUntil([&] { return !player->isPlayerPlay; }, 60));
  EXPECT_TRUE(panel->activeInHierarchy());
  for (auto* button : {ui->Casino_RedButton.get(), ui->Casino_BlackButton.get(), ui->GameCloseButton.get()}) {
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsInteractable()) << button->gameObject().name();
  }
  EXPECT_EQ(ui->Image_RedButton->sprite, "bet_chip_red");

  game.RunSeconds(1);
  ASSERT_TRUE(ui->GameCloseButton->Press());
  game.RunFrames(1);
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_TRUE(player->isPlayerPlay);
  game.RunSeconds(5);  // no replay after a close
  EXPECT_FALSE(panel->activeInHierarchy());
}

void PressEscape(app::GameContext& game) {
  engine::Input::Of(*game.world).KeyDown(engine::Key::Escape);
  game.RunFrames(1);
  engine::Input::Of(*game.world).KeyUp(engine::Key::Escape);
}

TEST_F(ShippedBetting, EscapeClosesTheBettingPanelOnlyBeforeAStakeAndTheShop) {
  app::GameOptions o;
  o.store = engine::MakeMemoryStore();
  o.store->SetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1);
  o.store->SetInt("ID_CURRENCY_CHIPS_CURRENT", 100);
  app::GameContext game(std::move(o));
  game.RunFrames(2);
  MiniGameUI* ui = MiniGameUI::Instance;
  engine::Object* panel = ui->MiniGamePanel.get();
  auto* player = game.Find("Player")->GetComponent<PlayerJoyStickController>();
  game.Find("Player")->SetPosition(game.Find("Casino/Hall/Tables/Roulette One/PlayPoint")->position());
  ASSERT_TRUE(game.RunUntil([&] { return !player->isPlayerPlay; }, 60));
  PressEscape(game);
  game.RunFrames(1);
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_TRUE(player->isPlayerPlay);

  // Walk off and on again: after a stake the close button is gone, and so is Escape's close.
  game.Find("Player")->SetPosition(game.Find("Player")->position() + engine::Vec3(-4, 0, 0));
  game.RunFrames(5);
  game.Find("Player")->SetPosition(game.Find("Casino/Hall/Tables/Roulette One/PlayPoint")->position());
  ASSERT_TRUE(game.RunUntil([&] { return !player->isPlayerPlay; }, 60));
  ASSERT_TRUE(ui->Casino_RedButton->Press());
  EXPECT_EQ(MiniGameManager::Instance->redBatAmount, 5);  // roulette One's BatCharge
  PressEscape(game);
  game.RunFrames(1);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_FALSE(player->isPlayerPlay);
  ASSERT_TRUE(game.RunUntil([&] { return !panel->activeInHierarchy(); }, 60 * 15));  // the round settles

  ShopHandler* shop = MiniGameManager::Instance->Shop.get();
  ASSERT_NE(shop, nullptr);
  shop->OpenShop();
  game.RunFrames(1);
  ASSERT_TRUE(shop->ShopBG->activeInHierarchy());
  PressEscape(game);
  game.RunFrames(1);
  EXPECT_FALSE(shop->ShopBG->activeInHierarchy());
  EXPECT_TRUE(player->isPlayerPlay);
}

}  // namespace

namespace {

struct Roulette {
  explicit Roulette(int chips) {
    app::GameOptions o;
    o.store = engine::MakeMemoryStore();
    o.store->SetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1);
    o.store->SetInt("ID_CURRENCY_CHIPS_CURRENT", chips);
    game = std::make_unique<app::GameContext>(std::move(o));
    game->RunFrames(2);
    ui = MiniGameUI::Instance;
    panel = ui->MiniGamePanel.get();
    point = game->Find("Casino/Hall/Tables/Roulette One/PlayPoint");
    table = game->Find("Casino/Hall/Tables/Roulette One")->GetComponent<MachineBase>();
  }
  void StepOn() { game->Find("Player")->SetPosition(point->position()); }
  void StepOff() { game->Find("Player")->SetPosition(point->position() + engine::Vec3(-4, 0, 0)); }
  bool Pressable(engine::Button* b) { return b->gameObject().activeInHierarchy() && b->IsInteractable(); }
  std::unique_ptr<app::GameContext> game;
  MiniGameUI* ui = nullptr;
  engine::Object* panel = nullptr;
  engine::Object* point = nullptr;
  MachineBase* table = nullptr;
};

// RED and BLACK stop looking pressable on the very frame the wheel reads the stakes, not only when
// the countdown ends: a press in between would take nothing.
TEST_F(ShippedBetting, TheBetButtonsCloseOnTheFrameTheWheelReadsTheStakes) {
  Roulette r(100);
  r.StepOn();
  ASSERT_TRUE(r.game->RunUntil(
      [&] { return r.panel->activeInHierarchy() && r.Pressable(r.ui->Casino_RedButton.get()); }, 120));
  int frames = 0;
  while (r.table->AcceptsStakes() && frames++ < 600) {
    EXPECT_TRUE(r.Pressable(r.ui->Casino_RedButton.get())) << "frame " << frames;
    r.game->RunFrames(1);
  }
  ASSERT_FALSE(r.table->AcceptsStakes());
  EXPECT_FALSE(r.ui->Casino_RedButton->IsInteractable());
  EXPECT_FALSE(r.ui->Casino_BlackButton->IsInteractable());
  EXPECT_TRUE(r.panel->activeInHierarchy());  // the countdown still runs: betting has not closed
}

// After a round closed with X, the panel shows again a frame before the next round dresses it; a
// press in any frame from then on either is refused or stays a stake the round settles.
TEST_F(ShippedBetting, NoStakeIsTakenThatTheRoundDropsAfterAClosedRound) {
  Roulette r(505);
  r.StepOn();
  ASSERT_TRUE(r.game->RunUntil(
      [&] { return r.panel->activeInHierarchy() && r.Pressable(r.ui->GameCloseButton.get()); }, 120));
  r.game->RunSeconds(0.5);
  ASSERT_TRUE(r.ui->GameCloseButton->Press());
  r.game->RunFrames(1);
  ASSERT_FALSE(r.panel->activeInHierarchy());
  r.StepOff();
  r.game->RunSeconds(1);
  r.StepOn();
  ASSERT_TRUE(r.game->RunUntil([&] { return r.panel->activeInHierarchy(); }, 120));
  // Press RED in each of the first frames the panel shows: every chip that leaves the balance is
  // on the red stake.
  MiniGameManager* mgm = MiniGameManager::Instance;
  for (int i = 0; i < 5; ++i) {
    r.ui->Casino_RedButton->Press();
    r.game->RunFrames(1);
    SCOPED_TRACE(i);
    EXPECT_EQ(GameDatabase::CurrentChips() + mgm->redBatAmount, 505);
  }
}

}  // namespace
