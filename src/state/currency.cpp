/*
 * Changes the stored money balance and tells listeners about it. Each change stores the last
 * balance, then the new one, and only then raises the refresh, which reads both back from
 * GameDatabase, so no balance is held here.
 */
#include "state/currency.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "state/game_database.h"
#include "state/game_manager.h"

namespace {
// The balance stays within [0, largest 32-bit value]: a credit near the top saturates.
int ClampBalance(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX));
}
}  // namespace

void Currency::Add(int value) {
  int current = GameDatabase::CurrentBalance();
  GameDatabase::SetLastBalance(current);
  // The sum is widened to 64 bits first, so INT_MAX plus 1 clamps to INT_MAX instead of
  // overflowing.
  GameDatabase::SetCurrentBalance(ClampBalance(static_cast<int64_t>(current) + value));
  OnMoneyAdded.Raise(value);
  RefreshCurrencyEvent();
}

void Currency::WithDraw(int value) {
  int b = GameDatabase::CurrentBalance();
  // One trim per full 100 of the amount, against the balance before it falls.
  int trims = value > 0 ? value / 100 : 0;
  // An amount of 250 gives 2 calls, 99 none. RemoveMoneyBundle reads the stored balance for its
  // limit, so this loop must run before the store below.
  for (int i = 0; i < trims; ++i)
    if (GameManager::Instance) GameManager::Instance->RemoveMoneyBundle(nullptr);
  GameDatabase::SetLastBalance(b);
  // Withdrawing 500 from 300 stores 0.
  GameDatabase::SetCurrentBalance(ClampBalance(static_cast<int64_t>(b) - value));
  RefreshCurrencyEvent();
}

void Currency::ResetBalance() {
  GameDatabase::SetLastBalance(0);
  GameDatabase::SetCurrentBalance(0);
  RefreshCurrencyEvent();
}

void Currency::RefreshCurrencyEvent() {
  RefreshCurrency.Raise(GameDatabase::CurrentBalance(), GameDatabase::LastBalance());
}
void Currency::RefreshChipsEvent() {
  RefreshChips.Raise(GameDatabase::CurrentChips(), GameDatabase::LastChips());
}
void Currency::OnCurrencyUpdateEvent() {
  OnCurrencyUpdate.Raise();
}

void Currency::Start() {
  RefreshCurrencyEvent();
  RefreshChipsEvent();
}
