// The table upgrade panel of the shipped casino: its texts, buttons and purchases, and the table
// it is bound to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/services.h"
#include "app/game_context.h"
#include "machines/machine_upgrade_ui.h"
#include "machines/rollete_machine.h"
#include "minigames/mini_game_manager.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "state/event_manager.h"
#include "state/game_database.h"
#include "state/game_manager.h"

namespace {

using GD = GameDatabase;

struct UpgradePanel : ::testing::Test {
  void SetUp() override {
    analytics::SetServices({});
    auto store = engine::MakeMemoryStore();
    store->SetInt("IS_FIRST_TIME", 1);
    store->SetInt("Tutorial_Data", 1);
    store->SetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1);
    store->SetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_2", 1);
    store->SetInt("EXCHANGER_CURRENT_UNLOCKED_1", 1);  // past the start: no money kept back
    app::GameOptions o;
    o.store = std::move(store);
    game = std::make_unique<app::GameContext>(std::move(o));
    ui = MiniGameManager::Instance->machineUpgradeUI.get();
    // Three levels: capacities 10, 15, 25 and times 3, 2.5, 2, each sold for 100 then 300.
    ui->MachineData = {{3.0f, 100, 10, 100}, {2.5f, 300, 15, 300}, {2.0f, 0, 25, 0}};
    game->RunFrames(2);
  }
  void TearDown() override {
    game.reset();
    analytics::SetServices({});
  }

  RolleteMachine* Table(const char* name) {
    return game->Find(std::string("Casino/Hall/Tables/") + name)->GetComponent<RolleteMachine>();
  }
  // The player beside a table, then the upgrade spot's event for roulette.
  void OpenAt(const char* table) {
    engine::Vec3 p = Table(table)->gameObject().position();
    GameManager::Instance->PlayerTrans->SetPosition(p + engine::Vec3(0, 0, -2.8f));
    EventManager::RaiseEvent_OnMachineUpgradeTrigger(MiniGameType::RolleteGame);
    game->RunFrames(1);
  }
  std::string Shown(const engine::CompRef<engine::Text>& t) { return t->text; }
  // What the two sections read, with the pressable buttons and shown money icons.
  std::string Capacity() {
    return Shown(ui->Text_CurrentCapacity) + " | " + Shown(ui->Text_NextCapacity) + " | " +
           Shown(ui->Text_CapacityPrice) + (ui->Sprite_Capacity->activeSelf() ? " $" : "") +
           (ui->Button_Capacity->IsInteractable() ? " buy" : "");
  }
  std::string Time() {
    return Shown(ui->Text_CurrentTime) + " | " + Shown(ui->Text_NextTime) + " | " +
           Shown(ui->Text_TimePrice) + (ui->Sprite_Time->activeSelf() ? " $" : "") +
           (ui->Button_Time->IsInteractable() ? " buy" : "");
  }

  std::unique_ptr<app::GameContext> game;
  MachineUpgradeUI* ui = nullptr;
};

TEST_F(UpgradePanel, SectionsReadEachLevelUpToMax) {
  GD::SetCurrentBalance(10000);
  OpenAt("Roulette One");
  EXPECT_TRUE(ui->MachineUIOBJ->activeInHierarchy());
  EXPECT_EQ(Capacity(), "10 | +5 | 100 $ buy");
  EXPECT_EQ(Time(), "3s | -0.5s | 100 $ buy");

  ASSERT_TRUE(ui->Button_Capacity->Press());
  EXPECT_EQ(Capacity(), "15 | +10 | 300 $ buy");
  ASSERT_TRUE(ui->Button_Capacity->Press());
  EXPECT_EQ(Capacity(), "25 |  | MAX");
  ASSERT_TRUE(ui->Button_Time->Press());
  ASSERT_TRUE(ui->Button_Time->Press());
  EXPECT_EQ(Time(), "2s |  | MAX");
  EXPECT_EQ(GD::CurrentBalance(), 10000 - 2 * (100 + 300));
  EXPECT_EQ(game->store().GetInt("MACHINE_DATA_ROLLETE_CAPACITY_NO_1"), 2);
  EXPECT_EQ(game->store().GetInt("MACHINE_DATA_ROLLETE_TIME_NO_1"), 2);
  // The pop-in: both sections scaled back to full size.
  game->RunSeconds(0.2);
  EXPECT_FLOAT_EQ(ui->TimeOBJ->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(ui->CapacityOBJ->localScale().x, 1.0f);
}

TEST_F(UpgradePanel, ButtonPressableFromItsPriceAndRefreshedAfterBuying) {
  GD::SetCurrentBalance(99);
  OpenAt("Roulette One");
  EXPECT_EQ(Capacity(), "10 | +5 | 100 $");
  EXPECT_FALSE(ui->Button_Capacity->Press());

  GD::SetCurrentBalance(100);
  OpenAt("Roulette One");
  EXPECT_EQ(Capacity(), "10 | +5 | 100 $ buy");
  ASSERT_TRUE(ui->Button_Capacity->Press());
  EXPECT_EQ(GD::CurrentBalance(), 0);
  EXPECT_EQ(Capacity(), "15 | +10 | 300 $");
  // The press effect restarted with the purchase.
  EXPECT_TRUE(ui->ButtonParticle[1]->activeSelf());
  EXPECT_FALSE(ui->ButtonParticle[0]->activeSelf());
}

TEST_F(UpgradePanel, TopLevelSellsNothing) {
  // At the last row, or stored beyond a shortened table: shown as the top, nothing charged.
  for (int stored : {2, 7}) {
    SCOPED_TRACE(stored);
    game->store().SetInt("MACHINE_DATA_ROLLETE_TIME_NO_1", stored);
    game->store().SetInt("MACHINE_DATA_ROLLETE_CAPACITY_NO_1", stored);
    GD::SetCurrentBalance(1000);
    OpenAt("Roulette One");
    EXPECT_EQ(Time(), "2s |  | MAX");
    EXPECT_EQ(Capacity(), "25 |  | MAX");
    EXPECT_FALSE(MachineUpgradeUI::BuyTimer(*Table("Roulette One")));
    EXPECT_FALSE(MachineUpgradeUI::BuyCapacity(*Table("Roulette One")));
    EXPECT_EQ(GD::CurrentBalance(), 1000);
    EXPECT_EQ(game->store().GetInt("MACHINE_DATA_ROLLETE_TIME_NO_1"), stored);
    EXPECT_EQ(game->store().GetInt("MACHINE_DATA_ROLLETE_CAPACITY_NO_1"), stored);
  }
}

TEST_F(UpgradePanel, BuysForTheTablePickedAtOpening) {
  GD::SetCurrentBalance(10000);
  game->store().SetInt("MACHINE_DATA_ROLLETE_CAPACITY_NO_2", 1);
  OpenAt("Roulette One");
  EXPECT_EQ(ui->CurrentMachine(), Table("Roulette One"));
  // The player walks over to table Two while the panel stays open: it still shows and buys One.
  GameManager::Instance->PlayerTrans->SetPosition(Table("Roulette Two")->gameObject().position());
  game->RunFrames(1);
  ASSERT_TRUE(ui->Button_Capacity->Press());
  EXPECT_EQ(game->store().GetInt("MACHINE_DATA_ROLLETE_CAPACITY_NO_1"), 1);
  EXPECT_EQ(game->store().GetInt("MACHINE_DATA_ROLLETE_CAPACITY_NO_2"), 1);
  EXPECT_EQ(Capacity(), "15 | +10 | 300 $ buy");
  // Opened again at Two, the panel moves to Two.
  OpenAt("Roulette Two");
  EXPECT_EQ(ui->CurrentMachine(), Table("Roulette Two"));
  ASSERT_TRUE(ui->Button_Capacity->Press());
  EXPECT_EQ(game->store().GetInt("MACHINE_DATA_ROLLETE_CAPACITY_NO_1"), 1);
  EXPECT_EQ(game->store().GetInt("MACHINE_DATA_ROLLETE_CAPACITY_NO_2"), 2);
}

}  // namespace
