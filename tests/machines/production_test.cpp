// Chip production on a table's piles, the pick-up, and the bet-chip stack.
#include <cmath>

#include "machine_fixture.h"
#include "machines/horse_machine.h"
#include "machines/machine_collect_money.h"
#include "machines/machine_upgrade_ui.h"
#include "machines/race_machine.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "platform/ui.h"
#include "player/player_joystick_controller.h"
#include "state/game_database.h"

namespace {

// With these entries the first roulette table starts unlocked. FirstTutTime is already set, so no
// starter chips are laid and chip counts begin at 0; the starter-chip test leaves that entry out
// for this reason.
const std::vector<std::pair<std::string, int>> kOpenOne = {
    {"IS_FIRST_TIME", 1}, {"FirstTutTime", 1}, {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1}};

class Production : public MachineScene {
 protected:
  // The rows become the upgrade table that a stored level picks from. The ASSERT ends only this
  // helper, not the test that called it, so a missing table would still let the caller go on with
  // a null pointer.
  void StartOne(const std::string& rows, std::vector<std::pair<std::string, int>> seed = kOpenOne) {
    Start(Roulettes(), RouletteList() + "," + Rows(rows), seed);
    one = Get<RolleteMachine>("Roulette One");
    ASSERT_NE(one, nullptr);
  }
  int Chips() { return one->ChipCount(); }
  engine::Image* Fill() { return Get<engine::Image>("Roulette One/Status/Fill"); }
  // Points into the running game. Start replaces that game, so the pointer must be fetched again
  // after each start.
  RolleteMachine* one = nullptr;
};

TEST_F(Production, FillsThePilesOneChipPerIntervalUpToTheCapacity) {
  StartOne(R"({"ChipTime":2,"ChipCapacity":10})");
  ASSERT_EQ(one->ChipCollectDatas.size(), 3u);
  EXPECT_TRUE(one->hasUnlockedMachine);
  // Three piles chosen in turn: 0, 0, 1, ...
  world().random().ScriptInts({0, 0, 0, 0, 1, 0, 2, 0});
  game->RunFrames(2);
  EXPECT_TRUE(Shown("Roulette One/Status/Fill"));
  EXPECT_FALSE(Shown("Roulette One/Status/Full"));
  // Sixty frames are 1 s, half of the 2 s interval. The two frames already run are worth 2/120,
  // about 0.017, which the tolerance absorbs.
  game->RunFrames(60);
  EXPECT_NEAR(Fill()->fillAmount, 0.5f, 0.02f);
  int64_t start = game->frame();
  ASSERT_TRUE(game->RunUntil([&] { return Chips() == 1; }, 200));
  int64_t first = game->frame();
  // 62 of the interval's 120 frames have been run since the start, so at least 58 remain.
  EXPECT_GE(first - start, 58);
  ASSERT_TRUE(game->RunUntil([&] { return Chips() == 2; }, 200));
  EXPECT_EQ(game->frame() - first, 120);  // one interval of 2 s
  const auto& pile0 = one->ChipCollectDatas[0].Collection;
  ASSERT_EQ(pile0.size(), 2u);
  EXPECT_EQ(pile0[0]->localPosition(), engine::Vec3(0, 0, 0));
  // The height is local to the pile, 0.075 for the second chip, so it holds wherever the table
  // stands.
  EXPECT_NEAR(pile0[1]->localPosition().y, 0.075f, 1e-6f);
  EXPECT_EQ(pile0[1]->localScale(), engine::Vec3(2.125f));
  EXPECT_EQ(pile0[1]->parent(), Find("Roulette One/Piles/Pile 0"));

  // Eight more chips at 120 frames each take 960 frames; the limit of 1089 leaves a little over
  // one interval to spare.
  ASSERT_TRUE(game->RunUntil([&] { return Chips() == 10; }, 9 * 121));
  game->RunFrames(2);
  EXPECT_TRUE(Shown("Roulette One/Status/Full"));
  EXPECT_FALSE(Shown("Roulette One/Status/Fill"));
  // Five seconds span two and a half intervals, long enough for a chip beyond the capacity to show
  // up.
  game->RunSeconds(5);
  EXPECT_EQ(Chips(), 10);

  // One chip taken: within five frames the full wait ends, 0.2 s later the fill shows again, and
  // one interval after that the chip is replaced.
  ASSERT_NE(one->GetMachineChip(), nullptr);
  int64_t taken = game->frame();
  ASSERT_TRUE(game->RunUntil([&] { return Shown("Roulette One/Status/Fill"); }, 40));
  int64_t refill = game->frame() - taken;
  EXPECT_GE(refill, 12);
  // Up to five frames until the full wait notices the gap, 12 frames for the 0.2 s pause, and one
  // frame of slack.
  EXPECT_LE(refill, 5 + 12 + 1);
  int64_t shown = game->frame();
  ASSERT_TRUE(game->RunUntil([&] { return Chips() == 10; }, 200));
  EXPECT_EQ(game->frame() - shown, 120);
}

TEST_F(Production, AnUpgradeBoughtDuringAPassCountsFromTheNextPass) {
  StartOne(R"({"ChipTime":2,"ChipCapacity":10},{"ChipTime":1,"ChipCapacity":10})");
  ASSERT_TRUE(game->RunUntil([&] { return Chips() == 1; }, 200));
  int64_t first = game->frame();
  game->RunFrames(30);
  // The level is written straight to the store 30 frames into the second pass. Level 1 selects the
  // second row, whose 1 s interval gives the 60 frames expected for the third chip.
  store().SetInt("MACHINE_DATA_ROLLETE_TIME_NO_1", 1);
  ASSERT_TRUE(game->RunUntil([&] { return Chips() == 2; }, 200));
  EXPECT_EQ(game->frame() - first, 120);  // the running 2 s pass ends unchanged
  int64_t second = game->frame();
  ASSERT_TRUE(game->RunUntil([&] { return Chips() == 3; }, 200));
  EXPECT_EQ(game->frame() - second, 60);
}

TEST_F(Production, BadUpgradeTablesAndLevelsNeverStallAFrameOrReadOutOfRange) {
  struct Case {
    const char* rows;
    int timeLevel, capacityLevel;
    int chipsAfter40Frames;  // upper bound
    int chipsAtLeast;
  };
  // A zero or negative interval must yield about a chip per frame, not an endless loop within one
  // frame. Negative levels act as the first row: 0.5 s is 30 frames, so at least one chip comes in
  // 40. Levels past the end act as the last row: 0.1 s is 6 frames, so four chips are there by
  // about frame 24 and the capacity of 4 holds them. The first row's capacity of 2 could not give
  // that count.
  for (Case c :
       {Case{R"({"ChipTime":0,"ChipCapacity":1000})", 0, 0, 41, 30},
        Case{R"({"ChipTime":-1,"ChipCapacity":1000})", 0, 0, 41, 30},
        Case{R"({"ChipTime":0.5,"ChipCapacity":3})", -4, -7, 3, 1},
        Case{R"({"ChipTime":0.5,"ChipCapacity":2},{"ChipTime":0.1,"ChipCapacity":4})", 9, 9, 4, 4}}) {
    auto seed = kOpenOne;
    seed.push_back({"MACHINE_DATA_ROLLETE_TIME_NO_1", c.timeLevel});
    seed.push_back({"MACHINE_DATA_ROLLETE_CAPACITY_NO_1", c.capacityLevel});
    StartOne(c.rows, seed);
    game->RunFrames(40);
    EXPECT_LE(Chips(), c.chipsAfter40Frames) << c.rows;  // at most one chip per frame
    EXPECT_GE(Chips(), c.chipsAtLeast) << c.rows;
  }
  // An empty upgrade table: the table counts as full and produces nothing.
  Start(Roulettes(), RouletteList(), kOpenOne);
  // The table is emptied on the live object before the test runs any frames, since Start was given
  // no rows of its own.
  Get<MiniGameManager>("Mini Games")->machineUpgradeUI->MachineData.clear();
  one = Get<RolleteMachine>("Roulette One");
  game->RunSeconds(3);
  EXPECT_EQ(one->ChipCount(), 0);
  EXPECT_TRUE(Shown("Roulette One/Status/Full"));
}

TEST_F(Production, TableOneLaysFiveStarterChipsInTheVeryFirstGameOnly) {
  // The 60 s interval keeps ordinary production out of the count, so the chips found right after
  // the start are the starter chips.
  StartOne(R"({"ChipTime":60,"ChipCapacity":10})",
           {{"IS_FIRST_TIME", 1}, {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1}});
  EXPECT_EQ(Chips(), 5);
  EXPECT_EQ(store().GetInt("FirstTutTime"), 1);
  for (const auto& pile : one->ChipCollectDatas)
    for (const auto& chip : pile.Collection) EXPECT_EQ(chip->localScale(), engine::Vec3(1.75f));
  // This refers to the store owned by the running game. Start copies its integers before it drops
  // that game, so the reference is good for the call below but dangles afterwards.
  engine::KvStore& old = store();
  // The seed is empty on purpose: the unlock and the FirstTutTime written by the first game must
  // come from the carried store.
  Start(Roulettes(), RouletteList() + "," + Rows(R"({"ChipTime":60,"ChipCapacity":10})"), {}, &old);
  EXPECT_EQ(Get<RolleteMachine>("Roulette One")->ChipCount(), 0);
}

TEST_F(Production, PickUpSpotsServeTheNearestTableOrTheFirstHorseAndCarTable) {
  Start(
      Roulettes() + R"(,
      {"name":"Horse 1","position":[50,0,0],"components":[{"type":"HorseMachine","fields":{"MachineNoEnum":"One",
        "ChipCollectDatas":[{"SpwanPoint":"Horse 1"}]}}]},
      {"name":"Horse 2","position":[0,0,-20],"components":[{"type":"HorseMachine","fields":{"MachineNoEnum":"Two",
        "ChipCollectDatas":[{"SpwanPoint":"Horse 2"}]}}]},
      {"name":"Car 1","position":[50,0,50],"components":[{"type":"RaceMachine","fields":{"MachineNoEnum":"One",
        "ChipCollectDatas":[{"SpwanPoint":"Car 1"}]}}]},
      {"name":"Car 2","position":[0,0,-20],"components":[{"type":"RaceMachine","fields":{"MachineNoEnum":"Two",
        "ChipCollectDatas":[{"SpwanPoint":"Car 2"}]}}]},
      {"name":"Spots","children":[
        {"name":"Horse","components":[{"type":"MachineCollectMoney","fields":{"MiniGameTypeEnum":"HorseGame"}}]},
        {"name":"Car","components":[{"type":"MachineCollectMoney","fields":{"MiniGameTypeEnum":"RaceGame"}}]},
        {"name":"Dice","components":[{"type":"MachineCollectMoney","fields":{"MiniGameTypeEnum":"DiceGame"}}]},
        {"name":"None","components":[{"type":"MachineCollectMoney","fields":{"MiniGameTypeEnum":0}}]}]})",
      RouletteList() +
          R"(,{"path":"Horse Game","component":"HorseGame","fields":{"HorseMachinesCollection":["Horse 1","Horse 2"]}},
        {"path":"Race Game","component":"RaceGame","fields":{"RaceMachinesCollection":["Car 1","Car 2"]}})");
  // The player stands at the second horse and car tables; the spots still serve the first ones.
  EXPECT_EQ(Get<MachineCollectMoney>("Spots/Horse")->Machine(), Get<HorseMachine>("Horse 1"));
  EXPECT_EQ(Get<MachineCollectMoney>("Spots/Car")->Machine(), Get<RaceMachine>("Car 1"));
  // The roulette handler answers with the nearest table; an empty family answers none.
  auto* handler = Get<RolleteGameHandler>("Mini Games/Rollete Game");
  EXPECT_EQ(handler->GetNearMachine(Find("Roulette Two/Unlock Pad")), Get<RolleteMachine>("Roulette Two"));
  // Seen from the player at (0, 0, -20), table One is about 22.4 away and table Two about 31.6.
  EXPECT_EQ(handler->GetNearMachine(), Get<RolleteMachine>("Roulette One"));
  EXPECT_EQ(Get<DiceGame>("Mini Games/Dice Game")->GetNearMachine(), nullptr);
  EXPECT_EQ(Get<MachineCollectMoney>("Spots/Dice")->Execute(), nullptr);
  EXPECT_EQ(Get<MachineCollectMoney>("Spots/None")->Execute(), nullptr);

  // The first horse table hands out its top chip first; a chip destroyed on the pile is skipped.
  auto* horse = Get<HorseMachine>("Horse 1");
  engine::Object& a = world().CreateObject("a", Find("Horse 1"));
  engine::Object& b = world().CreateObject("b", Find("Horse 1"));
  engine::Object& c = world().CreateObject("c", Find("Horse 1"));
  // The list runs from bottom to top, so c is the top chip. Each Execute also takes its chip off
  // the pile, which is why the calls below give b, then a, then nothing.
  horse->ChipCollectDatas[0].Collection = {&a, &b, &c};
  world().Destroy(&c);
  EXPECT_EQ(Get<MachineCollectMoney>("Spots/Horse")->Execute(), &b);
  EXPECT_EQ(Get<MachineCollectMoney>("Spots/Horse")->Execute(), &a);
  EXPECT_EQ(Get<MachineCollectMoney>("Spots/Horse")->Execute(), nullptr);
}

class BetStack : public Production {};

TEST_F(BetStack, RouletteStackRestartsAtFiftyAndStopsAtAHundred) {
  // A capacity of 0 keeps the table from producing, so only the bet chips added by hand are in
  // play.
  StartOne(R"({"ChipTime":60,"ChipCapacity":0})");
  for (int i = 0; i < 120; ++i) one->AddChip(&world().CreateObject("bet"));
  game->RunFrames(20);
  const auto& s = one->CollectedChips;
  ASSERT_EQ(s.size(), 120u);
  EXPECT_NEAR(s[0]->localPosition().y, 0.0f, 1e-5f);
  // Chips lie 0.05 apart: 49 x 0.05 = 2.45. Chip 50 starts again at the bottom, and chip 99
  // reaches the same height as chip 49.
  EXPECT_NEAR(s[49]->localPosition().y, 2.45f, 1e-4f);
  EXPECT_NEAR(s[50]->localPosition().y, 0.0f, 1e-4f);
  EXPECT_NEAR(s[99]->localPosition().y, 2.45f, 1e-4f);
  // Chips from index 100 on still count in the list, but keep their spawn position and scale.
  EXPECT_LT(glm::length(s[110]->position()), 1e-4f);  // left where it was spawned, no drop
  EXPECT_EQ(s[110]->localScale(), engine::Vec3(1.0f));
  EXPECT_EQ(s[0]->parent(), Find("Roulette One/Chip Spawn"));
}

TEST_F(BetStack, HandingOverAndClearingTakeOnlyTheChipsOfTheirRound) {
  StartOne(R"({"ChipTime":60,"ChipCapacity":0})");
  auto* player = Get<PlayerJoyStickController>("Player");
  for (int i = 0; i < 3; ++i) one->AddChip(&world().CreateObject("won"));
  // The hand-over must settle its three chips when it is called. If it ran until the list was
  // empty, it would also take the bet added a frame later.
  one->AddAllChipToPlayer();
  game->RunFrames(1);
  // The next round's bets arrive while the won chips still fly to the player.
  one->AddChip(&world().CreateObject("next"));
  game->RunFrames(5);
  ASSERT_EQ(one->CollectedChips.size(), 1u);
  EXPECT_EQ(one->CollectedChips[0]->name(), "next");
  EXPECT_EQ(player->CollectedItems.size(), 3u);
  EXPECT_EQ(GameDatabase::CurrentChips(), 0);  // the round credits its winnings itself

  // A lost round clears its chips one every 0.05 s; a bet added meanwhile stays.
  one->AddChip(&world().CreateObject("lost"));
  // The round being cleared holds two chips, "next" and "lost".
  one->ClearChips();
  // Two frames are shorter than the 0.05 s step, which is three frames, so the clearing is still
  // under way when "later" arrives.
  game->RunFrames(2);
  one->AddChip(&world().CreateObject("later"));
  game->RunSeconds(0.5);
  ASSERT_EQ(one->CollectedChips.size(), 1u);
  EXPECT_EQ(one->CollectedChips[0]->name(), "later");
  // Looking the chip up by path shows that it has left the spawn point too, not just the list.
  EXPECT_EQ(world().Find("Roulette One/Chip Spawn/lost"), nullptr);

  // More than 200 chips go all at once, without a frame in between.
  one->CollectedChips.clear();
  for (int i = 0; i < 250; ++i) one->AddChip(&world().CreateObject("big"));
  one->AddAllChipToPlayer();
  EXPECT_TRUE(one->CollectedChips.empty());
}

}  // namespace
