/*
 * Works out how much of the balance has to stay untouched while no exchanger is open, and caps
 * other spending by it.
 */
#include "progression/exchanger_reserve.h"

#include <algorithm>
#include <climits>

#include "platform/format.h"
#include "platform/world.h"
#include "progression/area_unlocks.h"
#include "state/game_database.h"

int ExchangerReserve(engine::World& world) {
  if (world.store().GetInt(ExchangerUnlock::First_Exchange_Unlocked) == 1) return 0;
  int reserve = INT_MAX;
  for (ExchangerUnlock* e : world.FindAll<ExchangerUnlock>()) reserve = std::min(reserve, e->MissingPrice());
  return reserve == INT_MAX ? 0 : reserve;
}

int SpendableKeepingExchanger(engine::World& world, int want) {
  // With 500 on the balance and 300 reserved, a want of 400 becomes 200; a reserve above the
  // balance gives 0.
  int free = GameDatabase::CurrentBalance() - ExchangerReserve(world);
  return std::clamp(want, 0, std::max(free, 0));
}

std::string KeepForExchangerHint(engine::World& world) {
  return engine::Format("Keep {0} for the exchanger", ExchangerReserve(world));
}
