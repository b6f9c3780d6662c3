// A save edited by hand (or damaged) can hold any 32-bit value under any key. Every key of a
// mid-game save is set in turn to INT_MIN, -1 and INT_MAX, and the bot plays on it for two game
// minutes: under the sanitizer preset any signed overflow aborts the run; in every build what the
// player sees must stay sane (no negative money, price or count on a shown label).
//
// The sweep (about 300 runs of two minutes) runs in the sanitizer build (the asan preset), where
// an overflow stops it at the line; the other builds skip it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "analytics/game_analytics_manager.h"
#include "app/autoplay/run.h"
#include "app/game_context.h"
#include "machines/machine_base.h"
#include "machines/payable_machine.h"
#include "platform/format.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "progression/area_unlocks.h"
#include "state/game_database.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr int kFramesPerCase = 2 * 60 * 60;

// A save after forty autoplayed minutes: the lobby, dice and card rooms open, three stars.
constexpr const char* kMidGame[][2] = {
    {"AllUnlockTable", "1"},
    {"Collection_LifeTime_Chip", "5217"},
    {"Collection_LifeTime_Chip_Last", "10000"},
    {"Collection_LifeTime_Money", "132425"},
    {"Collection_LifeTime_Money_Last", "500000"},
    {"DATA_CASINOSTARLEVELINT_VALUE", "3"},
    {"DATA_CASINOSTARLEVEL_VALUE", "3"},
    {"DATA_CASINOSTAR_VALUE", "0"},
    {"DATA_CLOTHINGLEVEL_VALUE", "2"},
    {"DATA_CLOTHING_VALUE", "0"},
    {"DATA_LUCKFACTORLEVEL_VALUE", "3"},
    {"DATA_LUCKFACTOR_VALUE", "0"},
    {"DATA_MONEYFACTORLEVEL_VALUE", "2"},
    {"DATA_MONEYFACTOR_VALUE", "0"},
    {"DicegameEnable", "0"},
    {"EXCHANGER_CURRENT_AMOUNT_1", "500"},
    {"EXCHANGER_CURRENT_UNLOCKED_1", "1"},
    {"ExchangeComing", "1"},
    {"FirstTutTime", "1"},
    {"First_Exchange_Unlocked", "1"},
    {"ID_CURRENCY_CHIPS_CURRENT", "47"},
    {"ID_CURRENCY_CHIPS_LAST", "48"},
    {"ID_CURRENCY_CURRENT", "2275"},
    {"ID_CURRENCY_LAST", "2250"},
    {"IS_FIRST_TIME", "1"},
    {"IS_WIN", "3"},
    {"LOBBY_CURRENT_VALUE", "1000"},
    {"MINIGAME_CARD_UNLOCKED", "1"},
    {"MINIGAME_DICE_UNLOCKED", "1"},
    {"MINIGAME_LOBBY_UNLOCKED", "1"},
    {"MINIGAME_MACHINE_CARD_UNLOCKED_1", "1"},
    {"MINIGAME_MACHINE_CARD_UNLOCKED_2", "1"},
    {"MINIGAME_MACHINE_DICE_UNLOCKED_1", "1"},
    {"MINIGAME_MACHINE_DICE_UNLOCKED_2", "1"},
    {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", "1"},
    {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_2", "1"},
    {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_3", "1"},
    {"MACHINE_DATA_ROLLETE_TIME_NO_1", "3"},
    {"MACHINE_DATA_ROLLETE_CAPACITY_NO_1", "3"},
    {"MACHINE_DATA_DICE_TIME_NO_1", "2"},
    {"Minigame_RolleteGame_Count", "13"},
    {"PREF_CARD_VALUE", "5000"},
    {"PREF_DICE_VALUE", "3000"},
    {"PREF_HORSE_VALUE", "12216"},
    {"Tutori6_Complete", "1"},
    {"Tutorial_Data", "1"},
    {"abcd", "1"},
};

// Every key the game keeps: the fixed ones and those of each machine and exchanger in the casino.
const std::vector<std::string>& EverySaveKey() {
  static const std::vector<std::string> list = [] {
    std::set<std::string> keys;
    for (auto& kv : kMidGame) keys.insert(kv[0]);
    using GD = GameDatabase;
    for (const char* k : {GD::ID_CURRENCY_CURRENT,
                          GD::ID_CURRENCY_LAST,
                          GD::ID_CURRENCY_CHIPS_CURRENT,
                          GD::ID_CURRENCY_CHIPS_LAST,
                          GD::ID_LEVEL_CURRENT,
                          GD::ID_AUDIO_STATUS,
                          GD::ID_HAPTIC_STATUS,
                          GD::MINIGAME_ROLLETE_UNLOCKED,
                          GD::MINIGAME_CARD_UNLOCKED,
                          GD::MINIGAME_DICE_UNLOCKED,
                          GD::MINIGAME_HORSE_UNLOCKED,
                          GD::MINIGAME_CAR_UNLOCKED,
                          GD::MINIGAME_LOBBY_UNLOCKED,
                          GD::DATA_LUCKFACTOR_VALUE,
                          GD::DATA_LUCKFACTORLEVEL_VALUE,
                          GD::DATA_CLOTHING_VALUE,
                          GD::DATA_CLOTHINGLEVEL_VALUE,
                          GD::DATA_MONEYFACTOR_VALUE,
                          GD::DATA_MONEYFACTORLEVEL_VALUE,
                          GD::DATA_CASINOSTAR_VALUE,
                          GD::DATA_CASINOSTARLEVEL_VALUE,
                          GD::DATA_CASINOSTARLEVELINT_VALUE,
                          GD::IS_FIRST_TIME,
                          "PREF_CAR_VALUE"})
      keys.insert(k);
    for (MiniGameType t : {MiniGameType::RolleteGame, MiniGameType::DiceGame, MiniGameType::CardGame,
                           MiniGameType::HorseGame, MiniGameType::RaceGame})
      keys.insert(GameAnalyticsManager::MiniGameCountKey(t));
    app::GameContext game;
    for (MachineBase* m : game.world->FindAll<MachineBase>()) {
      keys.insert(m->UnlockKey());
      keys.insert(m->TimeKey());
      keys.insert(m->CapacityKey());
      if (auto* p = dynamic_cast<PayableMachine*>(m)) keys.insert(p->ValueKey());
    }
    for (ExchangerUnlock* e : game.world->FindAll<ExchangerUnlock>()) {
      int n = static_cast<int>(e->MachineNoEnum);
      keys.insert(engine::Format(ExchangerUnlock::EXCHANGER_CURRENT_AMOUNT, n));
      keys.insert(engine::Format(ExchangerUnlock::EXCHANGER_CURRENT_UNLOCKED, n));
    }
    return std::vector<std::string>(keys.begin(), keys.end());
  }();
  return list;
}

// A shown label that reads as a negative whole number ("-12", "-2147483648") is a price, balance
// or count gone wrong; percentages and texts are left out.
std::string NegativeLabel(app::GameContext& game) {
  for (engine::Text* t : game.world->FindAll<engine::Text>(false)) {
    std::string s = t->PlainText();
    if (s.size() >= 2 && s[0] == '-' && s.find_first_not_of("0123456789,", 1) == std::string::npos)
      return t->object()->Path() + " = " + s;
  }
  return "";
}

// The keys are dealt to a few shards so the runner plays them side by side; the list is built
// from the loaded casino, so only when a shard runs.
constexpr int kShards = 16;

TEST(ExtremeValuesKeys, CoverTheWholeSave) {
  // The mid-game save's, the fixed ones, and the keys of each of the casino's machines.
  EXPECT_GT(EverySaveKey().size(), 100u);
}

class ExtremeValues : public ::testing::TestWithParam<int> {};

TEST_P(ExtremeValues, TwoMinutesOfPlayStaySane) {
  if (!kSanitized) GTEST_SKIP() << "the sweep runs under the asan preset";
  const std::vector<std::string>& keys = EverySaveKey();
  for (size_t i = static_cast<size_t>(GetParam()); i < keys.size(); i += kShards)
    for (int value : {INT_MIN, -1, INT_MAX}) {
      const std::string& key = keys[i];
      SCOPED_TRACE(key + " = " + std::to_string(value));
      app::GameOptions o;
      o.store = engine::MakeMemoryStore();
      for (auto& kv : kMidGame) o.store->SetInt(kv[0], std::atoi(kv[1]));
      o.store->SetInt(key, value);
      app::GameContext game(std::move(o));
      app::Autoplay bot(*game.world, 3);
      for (int done = 0; done < kFramesPerCase; done += 60) {
        game.RunFrames(60);
        std::string bad = NegativeLabel(game);
        ASSERT_EQ(bad, "") << "after " << game.frame() << " frames";
      }
      EXPECT_EQ(game.frame(), kFramesPerCase);
      for (const char* k : {GameDatabase::ID_CURRENCY_CURRENT, GameDatabase::ID_CURRENCY_CHIPS_CURRENT})
        EXPECT_GE(game.store().GetInt(k), 0) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, ExtremeValues, ::testing::Range(0, kShards));

}  // namespace
