/*
 * Checks which analytics calls go out, in what order, and what the milestone and count keys hold
 * afterwards. Most tests compare the recorder's call list with an exact sequence, clearing it
 * between steps so that each comparison covers one step. Named events depend on the static flag
 * FirebaseHandler::isInit, while progression events ("Start", "Complete") go out either way, so
 * tests set the flag or run frames until it changes. The last test swaps the recorder for the
 * local adapters and reads back their JSON lines.
 */
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "analytics/facebook_manager.h"
#include "analytics/firebase_handler.h"
#include "analytics/game_analytics_manager.h"
#include "analytics/local_adapters.h"
#include "platform/version.h"
#include "state/game_database.h"
#include "state/state_test_support.h"

using GA = GameAnalyticsManager;
using Calls = std::vector<std::string>;

using AnalyticsTest = StateTest;

// The marker in Collection_LifeTime_Chip_Last is the next threshold to reach. Adding 20 takes the
// total from 240 to 260, past the marker of 250, so 50, 100 and 250 are sent again from the lowest
// and the marker moves to 500.
TEST_F(AnalyticsTest, ChipMilestonesReportEveryReachedThresholdFromTheLowest) {
  FirebaseHandler::isInit = true;
  store().SetInt("Collection_LifeTime_Chip", 240);
  store().SetInt("Collection_LifeTime_Chip_Last", 250);
  GameDatabase::AddChips(20);
  EXPECT_EQ(rec->calls,
            (Calls{"named ChipsCollected ChipsCollected=Chips_Collected_50", "Start Chips_Collected_50",
                   "named ChipsCollected ChipsCollected=Chips_Collected_100", "Start Chips_Collected_100",
                   "named ChipsCollected ChipsCollected=Chips_Collected_250", "Start Chips_Collected_250"}));
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Chip"), 260);
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Chip_Last"), 500);

  // Below the marker nothing is sent.
  rec->calls.clear();
  // 270 is still below the marker of 500, so the total grows but nothing is sent.
  GameDatabase::AddChips(10);
  EXPECT_TRUE(rec->calls.empty());
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Chip"), 270);
  // Deductions are no chip event.
  GameDatabase::DeductChips(5);
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Chip"), 270);
}

TEST_F(AnalyticsTest, MoneyMilestonesRepeatAllReachedAndStopAfterTheHighest) {
  // A total of 1000 reaches just the first threshold and moves the marker to 2500.
  GA::Send_MoneyEvent(1000);
  EXPECT_EQ(rec->calls, (Calls{"Start Cash_Collected_1000"}));  // the event service is not ready: no named
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Money_Last"), 2500);
  rec->calls.clear();
  // 1000 + 1500 = 2500 lands exactly on the marker, which counts as reached, so the first
  // threshold is repeated along with the second.
  GA::Send_MoneyEvent(1500);
  EXPECT_EQ(rec->calls, (Calls{"Start Cash_Collected_1000", "Start Cash_Collected_2500"}));
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Money_Last"), 5000);

  // Past the highest threshold: all nine once, then never again, even when the total saturates.
  rec->calls.clear();
  GA::Send_MoneyEvent(100000000);
  ASSERT_EQ(rec->calls.size(), 9u);
  EXPECT_EQ(rec->calls.back(), "Start Cash_Collected_100000000");
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Money_Last"), GA::kAllMilestonesReported);
  rec->calls.clear();
  // The total is already above 100000000, so adding INT_MAX would overflow an int; it is held at
  // INT_MAX, and adding 5 leaves it there. The marker set by the previous step keeps both calls
  // silent.
  GA::Send_MoneyEvent(INT_MAX);
  GA::Send_MoneyEvent(5);
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Money"), INT_MAX);
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(AnalyticsTest, RoundCountsUnlocksAndLevels) {
  MakeGameManager();
  FirebaseHandler::isInit = true;
  // Starts from 2 so that the next round is reported as number 3 and stored as 3.
  store().SetInt("Minigame_DiceGame_Count", 2);
  GA::Send_IncreaseMiniGameCount(MiniGameType::DiceGame);
  // 9 matches no game and is reported as None with count 0; the check further down confirms that
  // no Minigame_None_Count key is created.
  GA::Send_IncreaseMiniGameCount(static_cast<MiniGameType>(9));
  GA::Send_LobbyUnlock();
  GA::Send_GameUnlock(MiniGameType::HorseGame);
  GA::Send_GameUnlock(MiniGameType::None);
  // Luck and clothing levels are reported one higher than stored, so 1 gives LuckFactorLevel_2 and
  // 3 gives ClothLevel_4. The star level goes out as stored, 3 giving CasinoStarLevel_3.
  store().SetInt("DATA_LUCKFACTORLEVEL_VALUE", 1);
  store().SetInt("DATA_CLOTHINGLEVEL_VALUE", 3);  // the fixture's top row
  store().SetInt("DATA_CASINOSTARLEVEL_VALUE", 3);
  GA::Send_LuckLevel();
  GA::Send_ClothLevel();
  GA::Send_Star();
  // The order matters in this comparison: the lobby sends its progression event before the named
  // one, while a game unlock sends the named one first.
  EXPECT_EQ(rec->calls,
            (Calls{"named GameCount GameCount=DiceGame_Count_3", "Start DiceGame_Count_3",
                   "named GameCount GameCount=None_Count_0", "Start None_Count_0", "Complete Lobby_Unlocked",
                   "named GameUnlock GameUnlock=LobbyUnlocked",
                   "named GameUnlock GameUnlock=HorseGame_Unlocked", "Complete HorseGame_Unlocked",
                   "named GameUnlock GameUnlock=None_Unlocked", "Complete None_Unlocked",
                   "Complete LuckFactorLevel_2", "Complete ClothLevel_4", "Complete CasinoStarLevel_3"}));
  EXPECT_EQ(store().GetInt("Minigame_DiceGame_Count"), 3);
  EXPECT_FALSE(store().HasKey("Minigame_None_Count"));

  // While the event service is not ready only the progression events go out.
  FirebaseHandler::isInit = false;
  rec->calls.clear();
  GA::Send_IncreaseMiniGameCount(MiniGameType::RolleteGame);
  GA::Send_LobbyUnlock();
  GA::Send_GameUnlock(MiniGameType::CardGame);
  EXPECT_EQ(rec->calls,
            (Calls{"Start RolleteGame_Count_1", "Complete Lobby_Unlocked", "Complete CardGame_Unlocked"}));
}

namespace {
// Adds the three components between BeginLoad and EndLoad, as a scene load would. Tests choose
// their services before calling this, because the startup calls have been made by the time it
// returns.
void BuildAnalyticsObjects(engine::World& w) {
  w.BeginLoad();
  engine::Object& o = w.CreateObject("Analytics");
  o.AddComponent<GameAnalyticsManager>();
  o.AddComponent<FirebaseHandler>();
  o.AddComponent<FacebookManager>();
  w.EndLoad();
}
}  // namespace

// The check result reaches the main thread at the ready frame exactly, however the thread runs.
TEST_F(AnalyticsTest, EventServiceBecomesReadyAtTheReadyFrame) {
  analytics::CurrentServices().readyFrame = 5;
  BuildAnalyticsObjects(*world);
  // No frame has run yet, so this is the startup sequence alone; the session start is a
  // progression event and does not wait for the event service.
  EXPECT_EQ(rec->calls, (Calls{"init", "activation init", "activate",
                               std::string("Start ") + engine::AppVersion() + " Session_Start", "session"}));
  // With readyFrame at 5, four frames must leave the flag false and the fifth must set it, which
  // pins the exact frame.
  world->RunFrames(4);
  EXPECT_FALSE(FirebaseHandler::isInit);
  world->RunFrames(1);
  EXPECT_TRUE(FirebaseHandler::isInit);
  EXPECT_TRUE(world->log().Contains("Init"));

  // Returning from pause reports an activation; pausing does not.
  rec->calls.clear();
  world->onPause.Raise(true);
  world->onPause.Raise(false);
  EXPECT_EQ(rec->calls, (Calls{"activate"}));
}

TEST_F(AnalyticsTest, UnavailableEventServiceNeverSendsNamedEvents) {
  // A check result other than 0 means unavailable. Three frames run well past ready frame 1, so
  // the flag stays false because of the status and not because it is too early.
  rec->checkStatus = 2;
  analytics::CurrentServices().readyFrame = 1;
  BuildAnalyticsObjects(*world);
  world->RunFrames(3);
  EXPECT_FALSE(FirebaseHandler::isInit);
  EXPECT_TRUE(world->log().Contains("status 2"));
  rec->calls.clear();
  GA::Send_MoneyEvent(1000);
  GA::Send_GameUnlock(MiniGameType::DiceGame);
  EXPECT_EQ(rec->calls, (Calls{"Start Cash_Collected_1000", "Complete DiceGame_Unlocked"}));
}

TEST_F(AnalyticsTest, LocalAdaptersWriteOneJsonLinePerEvent) {
  namespace fs = std::filesystem;
  // The process id keeps test runs in parallel from sharing a directory, and remove_all clears
  // leftovers from an earlier process with the same id.
  fs::path dir = fs::temp_directory_path() / ("casino_analytics_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  analytics::UseLocalAdapters(dir.string(), /*eventServiceAvailable=*/true, /*readyFrame=*/2);
  BuildAnalyticsObjects(*world);
  world->RunFrames(2);
  ASSERT_TRUE(FirebaseHandler::isInit);
  GA::Send_GameUnlock(MiniGameType::CardGame);

  std::ifstream in(dir / "analytics.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  // Three lines come from startup (activation, session progression, session start) and two from
  // the game unlock, named event first. The two init calls that the recorder lists at startup
  // write no line.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["kind"], "activation");
  EXPECT_EQ(lines[1]["kind"], "progression");
  EXPECT_EQ(lines[1]["status"], "Start");
  EXPECT_EQ(lines[1]["names"], nlohmann::json({engine::AppVersion(), "Session_Start"}));
  EXPECT_EQ(lines[2]["kind"], "session_start");
  EXPECT_EQ(lines[3]["service"], "event");
  EXPECT_EQ(lines[3]["names"], nlohmann::json({"GameUnlock"}));
  EXPECT_EQ(lines[3]["parameters"]["GameUnlock"], "CardGame_Unlocked");
  // Two frames have run, so the event carries frame 2.
  EXPECT_EQ(lines[3]["frame"], 2);
  EXPECT_EQ(lines[4]["status"], "Complete");
  for (auto& j : lines) EXPECT_TRUE(j.contains("timestamp"));
  analytics::SetServices({});
  fs::remove_all(dir);

  // No directory (an in-memory save): the lines stay in memory; an unavailable service's check fails.
  FirebaseHandler::isInit = false;
  // The flag was cleared just above because it is static and still true from the first half; with
  // it false, the lobby unlock writes one progression line and no named event.
  analytics::UseLocalAdapters("", false, 1);
  EXPECT_NE(analytics::CurrentServices().events->CheckDependencies(), 0);
  GA::Send_LobbyUnlock();
  auto mem = analytics::CurrentLocalSink()->Lines();
  ASSERT_EQ(mem.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(mem[0])["names"], nlohmann::json({"Lobby_Unlocked"}));

  // A line handler (the browser's console and storage) takes every line instead of memory.
  std::vector<std::string> handed;
  analytics::CurrentLocalSink()->SetLineHandler(
      [&handed](const std::string& line) { handed.push_back(line); });
  GA::Send_LobbyUnlock();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(handed[0])["names"], nlohmann::json({"Lobby_Unlocked"}));
  // Still 1, the line from before the handler was set: the second unlock went to the handler
  // alone.
  EXPECT_EQ(analytics::CurrentLocalSink()->Lines().size(), 1u);
  analytics::CurrentLocalSink()->SetLineHandler(nullptr);  // `handed` goes with this test
}
