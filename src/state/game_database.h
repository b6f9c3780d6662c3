#pragma once
// The single gateway to the game-wide saved state. Nothing is kept in memory: every getter reads
// the store, every setter writes it at once. Also owns the rules of the four character upgrades,
// whose level tables live on GameManager.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

namespace engine {
class KvStore;
}

#include "platform/events.h"

class GameDatabase {
 public:
  // The four character upgrades, as the events below name them.
  enum class Upgrade { LuckFactor, Clothing, MoneyValue, CasinoStar };

  // What the saved state tells the rest of the game; each is raised where the change is made,
  // after it is stored, so listeners read the new values.
  // Chips credited, with the amount asked for: after the chip labels are told.
  static inline engine::Event<int> OnChipsAdded;
  // One pay-in step into an upgrade was taken (it may have paid nothing).
  static inline engine::Event<Upgrade> OnUpgradePaid;
  // An upgrade's level is about to rise: raised first, before any check or store, so a running
  // pay-in ends (the player steps off and on for the next level).
  static inline engine::Event<Upgrade> OnLevelRising;
  // The casino star's level was raised and stored.
  static inline engine::Event<Upgrade> OnLevelRaised;

  // Money credited per chip at the exchanger.
  static inline int ChipConvertMoney = 25;

  // Keys.
  static constexpr const char* ID_CURRENCY_CURRENT = "ID_CURRENCY_CURRENT";
  static constexpr const char* ID_CURRENCY_LAST = "ID_CURRENCY_LAST";
  static constexpr const char* ID_CURRENCY_CHIPS_CURRENT = "ID_CURRENCY_CHIPS_CURRENT";
  static constexpr const char* ID_CURRENCY_CHIPS_LAST = "ID_CURRENCY_CHIPS_LAST";
  static constexpr const char* ID_LEVEL_CURRENT = "ID_LEVEL_CURRENT";
  static constexpr const char* ID_AUDIO_STATUS = "ID_AUDIO_STATUS";
  static constexpr const char* ID_HAPTIC_STATUS = "ID_HAPTIC_STATUS";
  static constexpr const char* MINIGAME_ROLLETE_UNLOCKED = "MINIGAME_ROLLETE_UNLOCKED";
  static constexpr const char* MINIGAME_CARD_UNLOCKED = "MINIGAME_CARD_UNLOCKED";
  static constexpr const char* MINIGAME_DICE_UNLOCKED = "MINIGAME_DICE_UNLOCKED";
  static constexpr const char* MINIGAME_HORSE_UNLOCKED = "MINIGAME_HORSE_UNLOCKED";
  static constexpr const char* MINIGAME_CAR_UNLOCKED = "MINIGAME_CAR_UNLOCKED";
  static constexpr const char* MINIGAME_LOBBY_UNLOCKED = "MINIGAME_LOBBY_UNLOCKED";
  static constexpr const char* DATA_LUCKFACTOR_VALUE = "DATA_LUCKFACTOR_VALUE";
  static constexpr const char* DATA_LUCKFACTORLEVEL_VALUE = "DATA_LUCKFACTORLEVEL_VALUE";
  static constexpr const char* DATA_CLOTHING_VALUE = "DATA_CLOTHING_VALUE";
  static constexpr const char* DATA_CLOTHINGLEVEL_VALUE = "DATA_CLOTHINGLEVEL_VALUE";
  static constexpr const char* DATA_MONEYFACTOR_VALUE = "DATA_MONEYFACTOR_VALUE";
  static constexpr const char* DATA_MONEYFACTORLEVEL_VALUE = "DATA_MONEYFACTORLEVEL_VALUE";
  static constexpr const char* DATA_CASINOSTAR_VALUE = "DATA_CASINOSTAR_VALUE";
  static constexpr const char* DATA_CASINOSTARLEVEL_VALUE = "DATA_CASINOSTARLEVEL_VALUE";
  static constexpr const char* DATA_CASINOSTARLEVELINT_VALUE = "DATA_CASINOSTARLEVELINT_VALUE";
  static constexpr const char* IS_FIRST_TIME = "IS_FIRST_TIME";

  // Balances and level.
  static int CurrentBalance();
  static int LastBalance();
  static int CurrentChips();
  static int LastChips();
  static int CurrentLevel();
  static void SetCurrentBalance(int value);
  static void SetLastBalance(int value);
  static void SetLevelNo(int levelNo);
  static void AddChips(int value);
  static void DeductChips(int value);

  // Settings switches, stored as the texts "True"/"False".
  static bool isAudio();
  static bool isHaptic();
  static void SetAudio(bool isEnable);
  static void SetHaptic(bool isEnable);

  // Table families and the lobby.
  static bool RolleteGameUnlocked();
  static bool CardGameUnlocked();
  static bool DiceGameUnlocked();
  static bool HorseGameUnlocked();
  static bool CarGameUnlocked();
  static bool LobbyUnlocked();
  static void SetRolleteGameUnlock(bool hasUnlocked);
  static void SetCardGameUnlock(bool hasUnlocked);
  static void SetDiceGameUnlock(bool hasUnlocked);
  static void SetHorseGameUnlock(bool hasUnlocked);
  static void SetCarGameUnlock(bool hasUnlocked);
  static void SetLobbyUnlock(bool hasUnlocked);

  // Luck factor.
  static int LuckFactor();
  static int LuckFactorLevel();
  static int LUCKFACTOR_TOTAL();
  static float LuckFactorPercent();
  // Percentage of the next level, or of the current one at the top (the shop's "+{0}%").
  static float NextLuckFactorPercent();
  static bool IsLuckFactorMaxed();
  static void AddLuckFactor(int value);
  static void ResetLuckFactor();
  static void IncreaseLuckFactorLevel();

  // Clothing.
  static int ClothingValue();
  static int ClothingLevel();
  static int CLOTHING_TOTAL();
  static bool IsClothingMaxed();
  static void AddClothingValue(int value);
  static void ResetClothingValue();
  static void IncreaseClothingLevel();

  // Money value.
  static int MoneyValue();
  static int MoneyFactorLevel();
  static int MONEYVALUE_TOTAL();
  static float MoneyFactorPercent();
  static bool IsMoneyFactorMaxed();
  static void AddMoneyFactor(int value);
  static void ResetMoneyFactor();
  static void IncreaseMoneyFactorLevel();

  // Casino star.
  static int CasinoStarValue();
  static int CasinoStarLevel();
  static int CasinoStarLevelINT();
  static int CASINOSTARVALUE_TOTAL();
  static bool IsCasinoStarMaxed();
  static void AddCasinoStarValue(int value);
  static void ResetCasinoStarValue();
  static void IncreaseCasinoStarLevel();

  // A stored integer clamped to [lo, hi]. A save can be edited or damaged and hold any 32-bit
  // value: levels, paid values and counters are read through this so a value outside its
  // meaningful range never reaches the arithmetic (INT_MIN paid in would make a price overflow).
  static int StoredIn(const engine::KvStore& store, std::string_view key, int def, int lo, int hi);
  // The same for amounts that only make sense from 0 up (money paid, counters).
  static int StoredAmount(const engine::KvStore& store, std::string_view key, int def = 0) {
    return StoredIn(store, key, def, 0, INT_MAX);
  }
  // A level with no table to bound it (the tables are not loaded) stays far below any overflow.
  static constexpr int kLevelCap = 10000;

  // a + b clamped to the 32-bit range: balances and counters saturate instead of wrapping.
  static int SaturatingAdd(int a, int64_t b) {
    int64_t s = static_cast<int64_t>(a) + b;
    if (s > INT_MAX) return INT_MAX;
    if (s < INT_MIN) return INT_MIN;
    return static_cast<int>(s);
  }
};
