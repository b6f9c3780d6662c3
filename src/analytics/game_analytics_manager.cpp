/*
 * Turns game happenings into progression events and named events. Most Send_ functions build a
 * name and pass it to Progression, Named or both, which look up the current services at each call
 * and do nothing when the service is absent. Money and chip amounts arrive through the
 * subscriptions made in ListenToState; Milestones sums them in the key-value store and keeps the
 * next threshold there too. Named events depend on FirebaseHandler::isInit, progression events do
 * not.
 */
#include "analytics/game_analytics_manager.h"

#include <algorithm>
#include <array>
#include <climits>

#include "analytics/firebase_handler.h"
#include "analytics/services.h"
#include "platform/format.h"
#include "platform/version.h"
#include "platform/world.h"
#include "state/currency.h"
#include "state/game_database.h"

using analytics::ProgressionStatus;

namespace {

// Must stay ascending: Milestones stores the entry after a reached one as the next marker.
constexpr std::array<int, 9> kMoneyThresholds{1000,  2500,   5000,   10000,    25000,
                                              50000, 100000, 500000, 100000000};
constexpr std::array<int, 13> kChipThresholds{50,    100,   250,   500,    1000,   2500,     5000,
                                              10000, 25000, 50000, 100000, 500000, 100000000};

void Progression(ProgressionStatus status, const std::string& name1, const std::string& name2 = {}) {
  if (auto& p = analytics::CurrentServices().progression) p->AddProgressionEvent(status, name1, name2);
}

// Named events go out only once the event service's check has succeeded; earlier ones are lost.
void Named(const std::string& event, const std::string& parameter, const std::string& value) {
  if (!FirebaseHandler::isInit) return;
  if (auto& e = analytics::CurrentServices().events) e->LogEvent(event, {{parameter, value}});
}

engine::KvStore& Store() {
  return engine::World::Get().store();
}

template <size_t N>
void Milestones(int added, const char* totalKey, const char* lastKey, const std::array<int, N>& thresholds,
                const char* pattern, const char* eventName) {
  // Added in 64 bits because an int sum could overflow: 2147483000 + 1000 is clamped to
  // 2147483647, and a negative sum to 0.
  int64_t sum = static_cast<int64_t>(Store().GetInt(totalKey)) + added;
  int total = static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
  Store().SetInt(totalKey, total);
  int marker = Store().GetInt(lastKey);
  // A saturated total equals the finished marker, so total < marker alone would not stop there.
  if (marker == GameAnalyticsManager::kAllMilestonesReported || total < marker) return;
  // One large amount can pass several thresholds: from 0 with marker 0, adding 6000 money reports
  // 1000, 2500 and 5000 and leaves the marker at 10000.
  for (size_t i = 0; i < N; ++i) {
    if (total < thresholds[i]) continue;
    std::string v = engine::Format(pattern, thresholds[i]);
    Named(eventName, eventName, v);
    Progression(ProgressionStatus::Start, v);
    // The last entry has no successor, so reaching it stores the finished marker instead of
    // reading past the array.
    Store().SetInt(lastKey, i + 1 < N ? thresholds[i + 1] : GameAnalyticsManager::kAllMilestonesReported);
  }
}

}  // namespace

// These strings end up in saved keys through MiniGameCountKey; changing one would leave that
// game's stored count behind under the old key.
std::string GameAnalyticsManager::GameName(MiniGameType type) {
  switch (type) {
    case MiniGameType::RolleteGame:
      return "RolleteGame";
    case MiniGameType::DiceGame:
      return "DiceGame";
    case MiniGameType::CardGame:
      return "CardGame";
    case MiniGameType::HorseGame:
      return "HorseGame";
    case MiniGameType::RaceGame:
      return "RaceGame";
    default:
      return "None";
  }
}

std::string GameAnalyticsManager::MiniGameCountKey(MiniGameType type) {
  return "Minigame_" + GameName(type) + "_Count";
}

void GameAnalyticsManager::Awake() {
  if (auto& p = analytics::CurrentServices().progression) p->Initialize();
}

void GameAnalyticsManager::StartGASession() {
  Progression(ProgressionStatus::Start, engine::AppVersion(), "Session_Start");
  if (auto& p = analytics::CurrentServices().progression) p->StartSession();
}

// The level is sent one higher than GameDatabase returns it, so 0 goes out as LuckFactorLevel_1;
// Send_Star sends its level unshifted.
void GameAnalyticsManager::Send_LuckLevel() {
  Progression(ProgressionStatus::Complete,
              engine::Format("LuckFactorLevel_{0}", GameDatabase::LuckFactorLevel() + 1));
}

void GameAnalyticsManager::Send_ClothLevel() {
  Progression(ProgressionStatus::Complete,
              engine::Format("ClothLevel_{0}", GameDatabase::ClothingLevel() + 1));
}

void GameAnalyticsManager::Send_Star() {
  Progression(ProgressionStatus::Complete,
              engine::Format("CasinoStarLevel_{0}", GameDatabase::CasinoStarLevel()));
}

void GameAnalyticsManager::Send_IncreaseMiniGameCount(MiniGameType type) {
  std::string g = GameName(type);
  int c = 0;
  // A type without a name touches no stored count and goes out as None_Count_0; a DiceGame count
  // stored as 4 becomes 5 and is sent as DiceGame_Count_5.
  if (g != "None") {
    std::string key = MiniGameCountKey(type);
    c = GameDatabase::SaturatingAdd(GameDatabase::StoredAmount(Store(), key), 1);
    Store().SetInt(key, c);
  }
  std::string v = engine::Format("{0}_Count_{1}", g, c);
  Named("GameCount", "GameCount", v);
  Progression(ProgressionStatus::Start, v);
}

void GameAnalyticsManager::Send_LobbyUnlock() {
  Progression(ProgressionStatus::Complete, "Lobby_Unlocked");
  Named("GameUnlock", "GameUnlock", "LobbyUnlocked");
}

void GameAnalyticsManager::Send_GameUnlock(MiniGameType type) {
  std::string u = GameName(type) + "_Unlocked";
  Named("GameUnlock", "GameUnlock", u);
  Progression(ProgressionStatus::Complete, u);
}

namespace {
const char kStateListener = 0;  // the owner of the subscriptions below
}  // namespace

void GameAnalyticsManager::ListenToState() {
  // Removing the earlier subscription first keeps a second call from doubling it, which would add
  // each amount to the lifetime total twice.
  Currency::OnMoneyAdded.Unsubscribe(&kStateListener, "analytics");
  Currency::OnMoneyAdded.Subscribe(&kStateListener, "analytics", [](int v) { Send_MoneyEvent(v); });
  GameDatabase::OnChipsAdded.Unsubscribe(&kStateListener, "analytics");
  GameDatabase::OnChipsAdded.Subscribe(&kStateListener, "analytics", [](int v) { Send_ChipsEvent(v); });
}

void GameAnalyticsManager::Send_MoneyEvent(int moneyValue) {
  Milestones(moneyValue, Collection_LifeTime_Money, Collection_LifeTime_Money_Last, kMoneyThresholds,
             "Cash_Collected_{0}", "CashCollected");
}

void GameAnalyticsManager::Send_ChipsEvent(int chipValue) {
  Milestones(chipValue, Collection_LifeTime_Chip, Collection_LifeTime_Chip_Last, kChipThresholds,
             "Chips_Collected_{0}", "ChipsCollected");
}
