// Walking into volumes: which routine each volume starts, the busy flags, leaving, the pay-in
// and exchange rates and the collect routines, played on a small scene through the real loaders.
#include "player/player_interaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_context.h"
#include "machines/machine_collect_money.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"
#include "progression/area_unlocks.h"
#include "progression/income_venue.h"
#include "state/game_database.h"

namespace {

using engine::Vec3;
using GD = GameDatabase;

// Volumes stand 10 m apart along x; the player is put into one by position.
constexpr const char* kScene = R"({"include":["templates/economy.json"],"objects":[
  {"name":"Game","components":[{"type":"Currency"},
    {"type":"GameManager","fields":{"ChipsCollection":["Chip Red"],"MoneyBundle":"MoneyBundle",
      "mPlayerJoyStickController":"Player","PlayerTrans":"Player",
      "LuckFactorDatas":[{"LevelNo":0,"MaxValue":100000,"LuckPercentage":50},{"LevelNo":1,"MaxValue":200000,"LuckPercentage":60}],
      "ClothingDatas":[{"LevelNo":0,"MaxValue":0,"ClothValue":0},{"LevelNo":1,"MaxValue":100000,"ClothValue":1},
                       {"LevelNo":2,"MaxValue":200000,"ClothValue":2}]}},
    {"type":"UIManager","fields":{"moneyExchange":"Counter"}}]},
  {"name":"Stick","components":[{"type":"RectTransform"},{"type":"CustomJoystick"}]},
  {"name":"Player","tag":"Player","position":[0,0,0],"components":[
    {"type":"CharacterController","fields":{"radius":0.4,"height":1.8,"center":[0,0.9,0]}},
    {"type":"PlayerJoyStickController","fields":{"ChipsPoint":"Player/Chips","SpawnPoint":"Player/Money",
      "m_CustomJoystick":"Stick","m_CharacterController":"Player"}},
    {"type":"PlayerInteraction","fields":{"m_PlayerJoyStickController":"Player"}}],
   "children":[{"name":"Chips","position":[0,1,0.45]},{"name":"Money","position":[0,0.85,-0.4]}]},
  {"name":"Luck","tag":"LuckTag","position":[10,0,0],"components":[
    {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[2,2,2]}}]},
  {"name":"Clothing","tag":"ClothingTag","position":[20,0,0],"components":[
    {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[2,2,2]}}]},
  {"name":"Lobby","components":[{"type":"LobbyUnlock","fields":{"LobbyTrigger":"Lobby/Pad"}}],"children":[
    {"name":"Pad","tag":"LobbyTag","position":[30,0,0],"components":[
      {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[2,2,2]}},
      {"type":"MiniGameUnlockTrigger","fields":{"UnlockEvent":[{"target":"Lobby","component":"LobbyUnlock","op":"Unlock"}]}}]}]},
  {"name":"Counter","tag":"ExchangeMoney","position":[40,0,0],"components":[
    {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[2,2,2]}},{"type":"MoneyExchange"}]},
  {"name":"Bar","tag":"BarCoinCollect","position":[50,0,0],"components":[
    {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[2,2,2]}},
    {"type":"BarShop","fields":{"ChipCollectDatas":[{"SpwanPoint":"Bar/P0"},{"SpwanPoint":"Bar/P1"},{"SpwanPoint":"Bar/P2"}]}}],
   "children":[{"name":"P0"},{"name":"P1"},{"name":"P2"}]},
  {"name":"Bare Bar","tag":"BarCoinCollect","position":[60,0,0],"components":[
    {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[2,2,2]}}]},
  {"template":"Floor Chip","name":"Floor Chip","position":[70,0,0]}
]})";

class Interaction : public ::testing::Test {
 protected:
  void SetUp() override {
    app::GameOptions o;
    o.store = engine::MakeMemoryStore();
    o.store->SetInt("IS_FIRST_TIME", 1);  // no first-start grant: the tests set the balances
    o.scene = "";
    o.sceneText = kScene;
    game = std::make_unique<app::GameContext>(std::move(o));
    pi = game->Find("Player")->GetComponent<PlayerInteraction>();
    player = game->Find("Player")->GetComponent<PlayerJoyStickController>();
    game->RunFrames(1);
  }
  void Enter(const char* volume) {
    game->Find("Player")->SetPosition(game->Find(volume)->position());
    game->RunFrames(1);
  }
  void Leave() {
    game->Find("Player")->SetPosition(Vec3(0, 0, -20));
    game->RunFrames(1);
  }
  engine::KvStore& store() { return game->store(); }
  // Frames until pred holds (the current frame counts 0), or -1.
  int FramesUntil(const std::function<bool()>& pred, int max = 600) {
    for (int f = 0; f <= max; ++f) {
      if (pred()) return f;
      game->RunFrames(1);
    }
    return -1;
  }

  std::unique_ptr<app::GameContext> game;
  PlayerInteraction* pi = nullptr;
  PlayerJoyStickController* player = nullptr;
};

TEST_F(Interaction, PadsNeedMoneyAndTheUpgradeFlagsAreExclusive) {
  // No money: the luck pad starts nothing.
  Enter("Luck");
  EXPECT_FALSE(pi->isAddLuckFactor);
  Leave();

  GD::SetCurrentBalance(5000);
  Enter("Clothing");
  EXPECT_TRUE(pi->isAddClothing);
  game->RunSeconds(1);
  int clothingPaid = 5000 - GD::CurrentBalance();
  EXPECT_GT(clothingPaid, 0);
  // Straight onto the luck pad: the clothing pay-in ends, the luck pay-in starts.
  Enter("Luck");
  EXPECT_TRUE(pi->isAddLuckFactor);
  EXPECT_FALSE(pi->isAddClothing);
  int before = GD::CurrentBalance();
  int clothing = GD::ClothingValue();
  game->RunSeconds(1);
  EXPECT_EQ(GD::ClothingValue(), clothing);
  EXPECT_LT(GD::CurrentBalance(), before);
  Leave();
  EXPECT_FALSE(pi->isAddLuckFactor);
}

TEST_F(Interaction, PayInRatesAndReenteringWithinTheOpeningWait) {
  GD::SetCurrentBalance(100000);
  // Upgrade pads: one step each 0.1 s. Re-entering during the 0.5 s opening wait stops the
  // first routine, so the rate stays single.
  Enter("Luck");
  game->RunSeconds(0.2);
  Leave();
  Enter("Luck");
  game->RunSeconds(0.6);
  int before = GD::CurrentBalance();
  game->RunSeconds(2.0);
  int steps = (before - GD::CurrentBalance()) / 100;
  EXPECT_GE(steps, 18);
  EXPECT_LE(steps, 20);
  Leave();

  // The lobby pad: a step every second frame (about 30 a second), 50 a step; the 1000 take 20
  // steps, the last 38 frames after the first.
  Enter("Lobby/Pad");
  int start = FramesUntil([] { return engine::World::Get().store().GetInt("LOBBY_CURRENT_VALUE") > 0; });
  ASSERT_GT(start, 0);
  int span = FramesUntil([] { return GD::LobbyUnlocked(); });
  EXPECT_EQ(span, 38);
  game->RunFrames(5);
  EXPECT_FALSE(pi->unlockTrigger1);  // the paid lobby ended the pay-in
}

TEST_F(Interaction, AnAreaPadWaitsForTheStickToBeReleased) {
  GD::SetCurrentBalance(5000);
  engine::Input& in = engine::Input::Of(*game->world);
  // Pushed all along: the player is put back on the pad each frame, as if walking against it.
  in.HoldStick(engine::Vec2(0.0f, 1.0f));
  for (int i = 0; i < 60; ++i) {
    game->Find("Player")->SetPosition(game->Find("Lobby/Pad")->position());
    game->RunFrames(1);
  }
  EXPECT_TRUE(pi->unlockTrigger1);
  EXPECT_EQ(store().GetInt("LOBBY_CURRENT_VALUE"), 0);
  in.ReleaseStick();
  int frames = FramesUntil([&] { return store().GetInt("LOBBY_CURRENT_VALUE") > 0; });
  EXPECT_EQ(frames, 2);  // the frame that sees it released, one more, then the step
}

TEST_F(Interaction, BalanceReachingZeroEmptiesTheMoneyStack) {
  GD::SetCurrentBalance(30);
  game->RunFrames(3);
  ASSERT_FALSE(player->CollectedMoneyBundle.empty());
  Enter("Lobby/Pad");
  game->RunSeconds(1);
  EXPECT_EQ(GD::CurrentBalance(), 0);
  EXPECT_EQ(store().GetInt("LOBBY_CURRENT_VALUE"), 30);
  EXPECT_TRUE(player->CollectedMoneyBundle.empty());
  EXPECT_FALSE(pi->unlockTrigger1);
}

TEST_F(Interaction, ExchangeWithChipsShownOrNot) {
  struct Case {
    bool shown;
  };
  for (Case c : {Case{true}, Case{false}}) {
    SetUp();
    GD::SetCurrentBalance(0);
    if (c.shown) {
      for (int i = 0; i < 5; ++i) player->AddChipItem(&game->world->CreateObject("Chip"), true);
    } else {
      GD::AddChips(5);
    }
    game->RunFrames(1);
    ASSERT_EQ(GD::CurrentChips(), 5);
    Enter("Counter");
    game->RunSeconds(2);
    EXPECT_EQ(GD::CurrentChips(), 0) << c.shown;
    EXPECT_EQ(GD::CurrentBalance(), 125) << c.shown;
    EXPECT_FALSE(pi->isExchangeMoney) << c.shown;
    EXPECT_TRUE(player->CollectedItems.empty()) << c.shown;
    game->RunSeconds(1);
    EXPECT_EQ(player->CollectedMoneyBundle.size(), 2u) << c.shown;  // 125 money: two bundles
  }
}

TEST_F(Interaction, LeavingTheExchangerCancelsTheStepInFlight) {
  GD::AddChips(5);
  Enter("Counter");
  // The first step lands 0.1 s after it was handed over; the next is handed over one frame
  // later. Leave 0.05 s after that one.
  ASSERT_GT(FramesUntil([] { return GD::CurrentChips() == 4; }), 0);
  game->RunFrames(1);
  game->RunSeconds(0.05);
  int chips = GD::CurrentChips(), money = GD::CurrentBalance();
  EXPECT_EQ(chips, 4);
  Leave();
  game->RunSeconds(1);
  EXPECT_FALSE(pi->isExchangeMoney);
  EXPECT_EQ(GD::CurrentChips(), chips);
  EXPECT_EQ(GD::CurrentBalance(), money);
}

TEST_F(Interaction, FloorChipIsPickedUpOnce) {
  Enter("Floor Chip");
  EXPECT_EQ(GD::CurrentChips(), 1);
  EXPECT_EQ(player->CollectedItems.size(), 1u);
  engine::Object* chip = game->Find("Floor Chip");
  ASSERT_TRUE(chip == nullptr || chip->GetComponent<ChipsTrigger>() == nullptr);
  Leave();
  game->Find("Player")->SetPosition(Vec3(70, 0, 0));
  game->RunFrames(2);
  EXPECT_EQ(GD::CurrentChips(), 1);
}

TEST_F(Interaction, BarCoinsAreCollectedAHundredAStepAndAVolumeWithoutABarStartsNothing) {
  auto* bar = game->Find("Bar")->GetComponent<BarShop>();
  for (int i = 0; i < 3; ++i) bar->IncreaseCoins();
  ASSERT_EQ(bar->CollectCoins, 300);
  Enter("Bar");
  game->RunSeconds(1.5);
  EXPECT_EQ(GD::CurrentBalance(), 300);
  EXPECT_EQ(bar->CollectCoins, 0);
  EXPECT_TRUE(pi->isCollectBarCoin);  // waits for new coins while the player stays
  Leave();
  EXPECT_FALSE(pi->isCollectBarCoin);

  Enter("Bare Bar");
  EXPECT_FALSE(pi->isCollectBarCoin);
}

}  // namespace
