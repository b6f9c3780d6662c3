// The shipped casino's game manager: its level tables and a first start on a real save file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "analytics/local_adapters.h"
#include "app/game_context.h"
#include "machines/rollete_machine.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "platform/physics.h"
#include "player/player_interaction.h"
#include "progression/area_unlocks.h"
#include "progression/income_venue.h"
#include "state/game_database.h"
#include "state/game_manager.h"

namespace {

namespace fs = std::filesystem;
using GD = GameDatabase;

struct ShippedCasino : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override { analytics::SetServices({}); }
};

TEST_F(ShippedCasino, LevelTablesKeepTheUpgradeRulesWorking) {
  app::GameContext game;
  GameManager* gm = GameManager::Instance;
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->CasinoStarDatas.size(), 5u);
  ASSERT_EQ(gm->ClothingDatas.size(), 20u);
  ASSERT_GE(gm->LuckFactorDatas.size(), 2u);
  ASSERT_GE(gm->MoneyValueDatas.size(), 2u);

  // Luck rises, stays below 100 (the roll wraps there) and ends in the streak breaker's range.
  for (size_t i = 1; i < gm->LuckFactorDatas.size(); ++i)
    EXPECT_GT(gm->LuckFactorDatas[i].LuckPercentage, gm->LuckFactorDatas[i - 1].LuckPercentage) << i;
  EXPECT_LT(gm->LuckFactorDatas.back().LuckPercentage, 100.0f);
  EXPECT_GE(gm->LuckFactorDatas.back().LuckPercentage, 75.0f);
  for (const auto& row : gm->MoneyValueDatas) EXPECT_GE(row.ReturnMoneyTimes, 1.0f);
  // The money value pad pays nothing at level 0, so level 0 must complete for free.
  EXPECT_EQ(gm->MoneyValueDatas[0].MaxValue, 0);

  // Prices grow, each step a little more than the one before. The price of leaving level i:
  // row i (luck, money value from level 1, star) or row i + 1 (clothing).
  auto growing = [](std::vector<int> prices, const char* what) {
    for (size_t i = 1; i < prices.size(); ++i) EXPECT_GT(prices[i], prices[i - 1]) << what << " " << i;
    for (size_t i = 2; i < prices.size(); ++i)
      EXPECT_GE(prices[i] - prices[i - 1], prices[i - 1] - prices[i - 2]) << what << " " << i;
  };
  std::vector<int> luck, cloth, money, star;
  for (const auto& r : gm->LuckFactorDatas) luck.push_back(r.MaxValue);
  for (size_t i = 1; i < gm->ClothingDatas.size(); ++i) cloth.push_back(gm->ClothingDatas[i].MaxValue);
  for (size_t i = 1; i < gm->MoneyValueDatas.size(); ++i) money.push_back(gm->MoneyValueDatas[i].MaxValue);
  for (const auto& r : gm->CasinoStarDatas) star.push_back(r.MaxValue);
  growing(luck, "luck");
  growing(cloth, "clothing");
  growing(money, "money value");
  growing(star, "star");

  // The shop shows clothing as MAX above level 18: exactly when the pad takes no more money.
  for (int level = 0; level < 20; ++level) {
    game.store().SetInt(GD::DATA_CLOTHINGLEVEL_VALUE, level);
    EXPECT_EQ(GD::IsClothingMaxed(), level > 18) << level;
  }
  // And the star above level 4.
  game.store().SetInt(GD::DATA_CASINOSTARLEVEL_VALUE, 1);
  game.store().SetInt(GD::DATA_CASINOSTARLEVELINT_VALUE, 1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(GD::IsCasinoStarMaxed(), GD::CasinoStarLevel() > 4);
    GD::IncreaseCasinoStarLevel();
  }
  EXPECT_EQ(GD::CasinoStarLevel(), 5);
  EXPECT_EQ(GD::CasinoStarLevelINT(), 5);
}

// A fresh save: the grant, its milestone and the marker in the file, the milestone in
// analytics.jsonl beside it; a second start grants nothing.
TEST_F(ShippedCasino, FirstStartOnAFreshSaveFile) {
  fs::path dir = fs::temp_directory_path() / ("casino_first_start_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string save = (dir / "save.db").string();
  auto start = [&](int frames) {
    engine::Log log;
    app::GameOptions o;
    o.store = engine::OpenStoreFile(save, log);
    analytics::UseLocalAdapters(dir.string(), true, 30);
    app::GameContext game(std::move(o));
    game.RunFrames(frames);
  };
  start(60);
  {
    engine::Log log;
    auto store = engine::OpenStoreFile(save, log);
    EXPECT_EQ(store->GetInt("ID_CURRENCY_CURRENT"), 1000);
    EXPECT_EQ(store->GetInt("IS_FIRST_TIME"), 1);
    EXPECT_EQ(store->GetInt("Collection_LifeTime_Money"), 1000);
    EXPECT_EQ(store->GetInt("Collection_LifeTime_Money_Last"), 2500);
  }
  auto milestoneLines = [&] {
    std::ifstream in(dir / "analytics.jsonl");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == "progression" && j["status"] == "Start" &&
          j["names"] == nlohmann::json({"Cash_Collected_1000"}))
        ++n;
    }
    return n;
  };
  EXPECT_EQ(milestoneLines(), 1);

  start(5);
  engine::Log log;
  auto store = engine::OpenStoreFile(save, log);
  EXPECT_EQ(store->GetInt("ID_CURRENCY_CURRENT"), 1000);
  EXPECT_EQ(store->GetInt("Collection_LifeTime_Money"), 1000);
  EXPECT_EQ(milestoneLines(), 1);
  analytics::SetServices({});
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The hall as a player finds it on a fresh save: four roulette tables, One affordable beside the
// exchanger's price, each with three seats and a Movepoint clear of every trigger volume, pads
// tagged for the player's interaction, and the venues' wings hidden.
TEST_F(ShippedCasino, TheHallsTablesPadsAndAreasAreLaidOutForTheFirstLoop) {
  app::GameContext game;
  auto* handler = MiniGameManager::Instance ? MiniGameManager::Instance->m_RolleteGame.get() : nullptr;
  ASSERT_NE(handler, nullptr);
  ASSERT_EQ(handler->RolleteMachines.size(), 4u);
  std::vector<engine::Collider*> triggers;
  for (engine::Collider* c : game.world->FindAll<engine::Collider>(false))
    if (c->isTrigger && c->enabled()) triggers.push_back(c);
  for (const auto& ref : handler->RolleteMachines) {
    RolleteMachine* m = ref.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ChairNPC.size(), 3u) << m->gameObject().name();
    ASSERT_TRUE(m->Movepoint) << m->gameObject().name();
    // The player (radius 0.4) put at Movepoint touches no volume.
    engine::Vec3 at = m->Movepoint->position();
    engine::Aabb body{at - engine::Vec3(0.4f, 0.0f, 0.4f), at + engine::Vec3(0.4f, 1.8f, 0.4f)};
    for (engine::Collider* c : triggers)
      EXPECT_FALSE(c->bounds().Intersects(body))
          << m->gameObject().name() << " Movepoint in " << c->gameObject().Path();
  }
  auto* one = handler->RolleteMachines[0].get();
  EXPECT_EQ(one->MachineNoEnum, MachineNo::One);
  EXPECT_LE(one->MachinePrice + ExchangerUnlock::Step * 10, 1000);  // One and the 500 exchanger
  // The pick-up spots show once their table is bought (the play test walks onto them).
  for (const char* tag : {"MachineUnlock", "ExchangeUnlock", "LobbyTag"}) {
    bool found = false;
    for (engine::Collider* c : triggers) found = found || c->gameObject().CompareTag(tag);
    // The exchanger's pad waits hidden for its tutorial step (shown there: shipped_looks_test).
    if (std::string(tag) == "ExchangeUnlock")
      for (engine::Collider* c : game.world->FindAll<engine::Collider>(true))
        found = found || (c->isTrigger && c->gameObject().CompareTag(tag));
    EXPECT_TRUE(found) << tag;
  }
  EXPECT_FALSE(game.Find("Casino/Bar Wing")->activeSelf());
  EXPECT_FALSE(game.Find("Casino/Restaurant Wing")->activeSelf());
  EXPECT_TRUE(game.Find("Casino/Bar Wing/Bar/Collect Spot")->GetComponent<BarShop>());
  EXPECT_TRUE(game.Find("Casino/Restaurant Wing/Restaurant/Collect Spot")->GetComponent<Restaurant>());
  EXPECT_TRUE(game.Find("Player")->GetComponent<PlayerInteraction>());
  EXPECT_EQ(GameManager::Instance->mPlayerInteraction.get(),
            game.Find("Player")->GetComponent<PlayerInteraction>());
}

TEST_F(ShippedCasino, EveryClothingLevelHasItsOwnOutfit) {
  app::GameContext game;
  PlayerInteraction* pi = game.Find("Player")->GetComponent<PlayerInteraction>();
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->ClothDataCollection.size(), GameManager::Instance->ClothingDatas.size());
  for (int level : {0, 1, 7, 19}) {
    game.store().SetInt(GD::DATA_CLOTHINGLEVEL_VALUE, level);
    pi->RefreshCloth();
    for (size_t i = 0; i < pi->ClothDataCollection.size(); ++i)
      EXPECT_EQ(pi->ClothDataCollection[i].ClothOBJ->activeSelf(), static_cast<int>(i) == level)
          << "level " << level << ", outfit " << i;
  }
}

}  // namespace
