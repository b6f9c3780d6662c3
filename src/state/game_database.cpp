#include "state/game_database.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/world.h"
#include "state/currency.h"
#include "state/game_manager.h"

namespace {

engine::KvStore& Store() {
  return engine::World::Get().store();
}

int Get(const char* key, int def = 0) {
  return Store().GetInt(key, def);
}
void Set(const char* key, int v) {
  Store().SetInt(key, v);
}
int Amount(const char* key, int def = 0) {
  return GameDatabase::StoredAmount(Store(), key, def);
}

// Balances never go below 0 nor wrap past the 32-bit top.
int ClampAmount(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX));
}

// The row at index, clamped into the table so a stored level beyond a (shortened) table reads
// its last row instead of memory that is not there. Null for an empty table.
template <class Row>
const Row* RowAt(const std::vector<Row>* table, int index) {
  if (!table || table->empty()) return nullptr;
  int last = static_cast<int>(table->size()) - 1;
  return &(*table)[static_cast<size_t>(std::clamp(index, 0, last))];
}

template <class Row>
const std::vector<Row>* Table(std::vector<Row> GameManager::*member) {
  return GameManager::Instance ? &(GameManager::Instance->*member) : nullptr;
}

template <class Row>
int TableSize(std::vector<Row> GameManager::*member) {
  auto* t = Table(member);
  return t ? static_cast<int>(t->size()) : 0;
}

// A level is a row of its table: stored levels read within [lo, last row] (any level up to
// kLevelCap before the tables are loaded).
template <class Row>
int Level(const char* key, int def, int lo, std::vector<Row> GameManager::*member) {
  int n = TableSize(member);
  int hi = n > 0 ? std::max(lo, n - 1 + lo) : GameDatabase::kLevelCap;
  return GameDatabase::StoredIn(Store(), key, def, lo, hi);
}

}  // namespace

int GameDatabase::StoredIn(const engine::KvStore& store, std::string_view key, int def, int lo, int hi) {
  return std::clamp(store.GetInt(key, def), lo, hi);
}

namespace {

// A switch holds "True" or "False"; a longer text is not one and is not looked through (a damaged
// save may hold megabytes there, and the switches are read many times a frame).
constexpr size_t kLongestSwitch = 32;

bool ReadSwitch(const char* key) {
  std::string text = Store().GetStringPrefix(key, kLongestSwitch + 1, "true");
  std::string s;
  if (text.size() <= kLongestSwitch)
    for (char c : text)
      if (!std::isspace(static_cast<unsigned char>(c)))
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Anything but a readable "false" keeps the default: on. An unreadable text is said once (the
  // switches are read often), with the key and the start of what it holds.
  if (s != "true" && s != "false") {
    static std::set<std::pair<std::string, std::string>> reported;
    std::string shown = text.size() > kLongestSwitch ? text.substr(0, kLongestSwitch) + "..." : text;
    if (reported.emplace(key, shown).second)
      engine::World::Get().log().Write(std::string("GameDatabase: \"") + key + "\" holds \"" + shown +
                                       "\", neither True nor False; reading it as True");
  }
  return s != "false";
}

// One pay-in step into an upgrade: takes at most the balance and at most what the level still
// needs (an overpayment would vanish with the reset at level-up), nothing once the upgrade is at
// its top row. paidIn comes from the family's getter, which knows the key's default (the casino
// star's fresh value is 1, not 0).
void PayIn(const char* key, int paidIn, int value, int total, bool maxed) {
  if (maxed) return;
  int balance = GameDatabase::CurrentBalance();
  int64_t paid = static_cast<int64_t>(balance) - value >= 0 ? value : balance;
  int64_t remaining = std::max<int64_t>(0, static_cast<int64_t>(total) - paidIn);
  paid = std::clamp<int64_t>(paid, 0, remaining);
  Currency::WithDraw(static_cast<int>(paid));
  Set(key, GameDatabase::SaturatingAdd(paidIn, paid));
}

void RaiseLevel(GameDatabase::Upgrade upgrade, const char* key, int level, int tableSize) {
  GameDatabase::OnLevelRising.Raise(upgrade);
  if (tableSize <= 0) return;
  Set(key, level + 1 < tableSize ? level + 1 : tableSize - 1);
}

}  // namespace

// ---- balances and level ----

// A balance is never below 0 (every write clamps there); a stored negative one reads as 0.
int GameDatabase::CurrentBalance() {
  return Amount(ID_CURRENCY_CURRENT);
}
int GameDatabase::LastBalance() {
  return Amount(ID_CURRENCY_LAST);
}
int GameDatabase::CurrentChips() {
  return Amount(ID_CURRENCY_CHIPS_CURRENT);
}
int GameDatabase::LastChips() {
  return Amount(ID_CURRENCY_CHIPS_LAST);
}
int GameDatabase::CurrentLevel() {
  return StoredIn(Store(), ID_LEVEL_CURRENT, 1, 1, kLevelCap);
}
void GameDatabase::SetCurrentBalance(int value) {
  Set(ID_CURRENCY_CURRENT, value);
}
void GameDatabase::SetLastBalance(int value) {
  Set(ID_CURRENCY_LAST, value);
}
void GameDatabase::SetLevelNo(int levelNo) {
  Set(ID_LEVEL_CURRENT, levelNo);
}

void GameDatabase::AddChips(int value) {
  int current = CurrentChips();
  Set(ID_CURRENCY_CHIPS_LAST, current);
  Set(ID_CURRENCY_CHIPS_CURRENT, ClampAmount(static_cast<int64_t>(current) + value));
  Currency::RefreshChipsEvent();
  OnChipsAdded.Raise(value);
}

void GameDatabase::DeductChips(int value) {
  int current = CurrentChips();
  Set(ID_CURRENCY_CHIPS_LAST, current);
  Set(ID_CURRENCY_CHIPS_CURRENT, ClampAmount(static_cast<int64_t>(current) - value));
  Currency::RefreshChipsEvent();
}

// ---- switches ----

bool GameDatabase::isAudio() {
  return ReadSwitch(ID_AUDIO_STATUS);
}
bool GameDatabase::isHaptic() {
  return ReadSwitch(ID_HAPTIC_STATUS);
}
void GameDatabase::SetAudio(bool isEnable) {
  Store().SetString(ID_AUDIO_STATUS, isEnable ? "True" : "False");
}
void GameDatabase::SetHaptic(bool isEnable) {
  Store().SetString(ID_HAPTIC_STATUS, isEnable ? "True" : "False");
}

// ---- families ----

bool GameDatabase::RolleteGameUnlocked() {
  return Get(MINIGAME_ROLLETE_UNLOCKED, 1) == 1;
}
bool GameDatabase::CardGameUnlocked() {
  return Get(MINIGAME_CARD_UNLOCKED) == 1;
}
bool GameDatabase::DiceGameUnlocked() {
  return Get(MINIGAME_DICE_UNLOCKED) == 1;
}
bool GameDatabase::HorseGameUnlocked() {
  return Get(MINIGAME_HORSE_UNLOCKED) == 1;
}
bool GameDatabase::CarGameUnlocked() {
  return Get(MINIGAME_CAR_UNLOCKED) == 1;
}
bool GameDatabase::LobbyUnlocked() {
  return Get(MINIGAME_LOBBY_UNLOCKED) == 1;
}
void GameDatabase::SetRolleteGameUnlock(bool v) {
  Set(MINIGAME_ROLLETE_UNLOCKED, v ? 1 : 0);
}
void GameDatabase::SetCardGameUnlock(bool v) {
  Set(MINIGAME_CARD_UNLOCKED, v ? 1 : 0);
}
void GameDatabase::SetDiceGameUnlock(bool v) {
  Set(MINIGAME_DICE_UNLOCKED, v ? 1 : 0);
}
void GameDatabase::SetHorseGameUnlock(bool v) {
  Set(MINIGAME_HORSE_UNLOCKED, v ? 1 : 0);
}
void GameDatabase::SetCarGameUnlock(bool v) {
  Set(MINIGAME_CAR_UNLOCKED, v ? 1 : 0);
}
void GameDatabase::SetLobbyUnlock(bool v) {
  Set(MINIGAME_LOBBY_UNLOCKED, v ? 1 : 0);
}

// ---- luck factor ----

int GameDatabase::LuckFactor() {
  return Amount(DATA_LUCKFACTOR_VALUE);
}
int GameDatabase::LuckFactorLevel() {
  return Level(DATA_LUCKFACTORLEVEL_VALUE, 0, 0, &GameManager::LuckFactorDatas);
}
int GameDatabase::LUCKFACTOR_TOTAL() {
  auto* row = RowAt(Table(&GameManager::LuckFactorDatas), LuckFactorLevel());
  return row ? row->MaxValue : 0;
}
float GameDatabase::LuckFactorPercent() {
  auto* row = RowAt(Table(&GameManager::LuckFactorDatas), LuckFactorLevel());
  return row ? row->LuckPercentage : 0.0f;
}
float GameDatabase::NextLuckFactorPercent() {
  auto* row = RowAt(Table(&GameManager::LuckFactorDatas), LuckFactorLevel() + 1);
  return row ? row->LuckPercentage : 0.0f;
}
bool GameDatabase::IsLuckFactorMaxed() {
  return LuckFactorLevel() >= TableSize(&GameManager::LuckFactorDatas) - 1;
}
void GameDatabase::AddLuckFactor(int value) {
  PayIn(DATA_LUCKFACTOR_VALUE, LuckFactor(), value, LUCKFACTOR_TOTAL(), IsLuckFactorMaxed());
  OnUpgradePaid.Raise(Upgrade::LuckFactor);
}
void GameDatabase::ResetLuckFactor() {
  Set(DATA_LUCKFACTOR_VALUE, 0);
}
void GameDatabase::IncreaseLuckFactorLevel() {
  RaiseLevel(Upgrade::LuckFactor, DATA_LUCKFACTORLEVEL_VALUE, LuckFactorLevel(),
             TableSize(&GameManager::LuckFactorDatas));
}

// ---- clothing ----

int GameDatabase::ClothingValue() {
  return Amount(DATA_CLOTHING_VALUE);
}
int GameDatabase::ClothingLevel() {
  return Level(DATA_CLOTHINGLEVEL_VALUE, 0, 0, &GameManager::ClothingDatas);
}
// The price of the next level sits in the row after the current one. At the top there is no such
// row: the total stays at the last row's price while IsClothingMaxed() tells the pad and the shop
// that nothing more is bought.
int GameDatabase::CLOTHING_TOTAL() {
  auto* row = RowAt(Table(&GameManager::ClothingDatas), ClothingLevel() + 1);
  return row ? row->MaxValue : 0;
}
bool GameDatabase::IsClothingMaxed() {
  return ClothingLevel() >= TableSize(&GameManager::ClothingDatas) - 1;
}
void GameDatabase::AddClothingValue(int value) {
  PayIn(DATA_CLOTHING_VALUE, ClothingValue(), value, CLOTHING_TOTAL(), IsClothingMaxed());
  OnUpgradePaid.Raise(Upgrade::Clothing);
}
void GameDatabase::ResetClothingValue() {
  Set(DATA_CLOTHING_VALUE, 0);
}
void GameDatabase::IncreaseClothingLevel() {
  RaiseLevel(Upgrade::Clothing, DATA_CLOTHINGLEVEL_VALUE, ClothingLevel(),
             TableSize(&GameManager::ClothingDatas));
}

// ---- money value ----

int GameDatabase::MoneyValue() {
  return Amount(DATA_MONEYFACTOR_VALUE);
}
int GameDatabase::MoneyFactorLevel() {
  return Level(DATA_MONEYFACTORLEVEL_VALUE, 0, 0, &GameManager::MoneyValueDatas);
}
int GameDatabase::MONEYVALUE_TOTAL() {
  auto* row = RowAt(Table(&GameManager::MoneyValueDatas), MoneyFactorLevel());
  return row ? row->MaxValue : 0;
}
float GameDatabase::MoneyFactorPercent() {
  auto* row = RowAt(Table(&GameManager::MoneyValueDatas), MoneyFactorLevel());
  return row ? row->ReturnMoneyTimes : 1.0f;
}
bool GameDatabase::IsMoneyFactorMaxed() {
  return MoneyFactorLevel() >= TableSize(&GameManager::MoneyValueDatas) - 1;
}
void GameDatabase::AddMoneyFactor(int value) {
  PayIn(DATA_MONEYFACTOR_VALUE, MoneyValue(), value, MONEYVALUE_TOTAL(), IsMoneyFactorMaxed());
  OnUpgradePaid.Raise(Upgrade::MoneyValue);
}
void GameDatabase::ResetMoneyFactor() {
  Set(DATA_MONEYFACTOR_VALUE, 0);
}
void GameDatabase::IncreaseMoneyFactorLevel() {
  RaiseLevel(Upgrade::MoneyValue, DATA_MONEYFACTORLEVEL_VALUE, MoneyFactorLevel(),
             TableSize(&GameManager::MoneyValueDatas));
}

// ---- casino star ----

int GameDatabase::CasinoStarValue() {
  return Amount(DATA_CASINOSTAR_VALUE, 1);
}
// The level runs 1 to 5, past 5 only with a longer table; the count 1 to the table's length.
int GameDatabase::CasinoStarLevel() {
  int n = TableSize(&GameManager::CasinoStarDatas);
  return StoredIn(Store(), DATA_CASINOSTARLEVEL_VALUE, 1, 1, n > 0 ? std::max(5, n) : kLevelCap);
}
int GameDatabase::CasinoStarLevelINT() {
  return Level(DATA_CASINOSTARLEVELINT_VALUE, 1, 1, &GameManager::CasinoStarDatas);
}
int GameDatabase::CASINOSTARVALUE_TOTAL() {
  auto* row = RowAt(Table(&GameManager::CasinoStarDatas), CasinoStarLevel() - 1);
  return row ? row->MaxValue : 0;
}
bool GameDatabase::IsCasinoStarMaxed() {
  return CasinoStarLevelINT() >= TableSize(&GameManager::CasinoStarDatas);
}
void GameDatabase::AddCasinoStarValue(int value) {
  PayIn(DATA_CASINOSTAR_VALUE, CasinoStarValue(), value, CASINOSTARVALUE_TOTAL(), IsCasinoStarMaxed());
  OnUpgradePaid.Raise(Upgrade::CasinoStar);
}
void GameDatabase::ResetCasinoStarValue() {
  Set(DATA_CASINOSTAR_VALUE, 0);
}
void GameDatabase::IncreaseCasinoStarLevel() {
  int level = CasinoStarLevel();
  OnLevelRising.Raise(Upgrade::CasinoStar);
  int n = TableSize(&GameManager::CasinoStarDatas);
  if (n <= 0) return;
  int next = CasinoStarLevelINT() + 1;
  if (next > n) {
    Set(DATA_CASINOSTARLEVEL_VALUE, 5);
    Set(DATA_CASINOSTARLEVELINT_VALUE, n);
  } else {
    Set(DATA_CASINOSTARLEVEL_VALUE, level + 1);
    Set(DATA_CASINOSTARLEVELINT_VALUE, next);
  }
  OnLevelRaised.Raise(Upgrade::CasinoStar);
}
