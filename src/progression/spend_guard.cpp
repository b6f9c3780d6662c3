/*
 * Keeps back enough money for the first exchanger and roulette table One, so that other spending
 * cannot use it up. Reserve adds what is still missing for the two, Allowed cuts a wish down to
 * what is left over, and the yes-or-no answers and hints build on these. Balance and payments are
 * read afresh at each question; only the link to the exchanger is remembered.
 */
#include "progression/spend_guard.h"

#include <algorithm>

#include "machines/rollete_machine.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "platform/format.h"
#include "platform/world.h"
#include "progression/area_unlocks.h"
#include "state/game_database.h"

namespace {

engine::KvStore& Store() {
  return engine::World::Get().store();
}

// Roulette table One of the scene, or none.
const RolleteMachine* FirstTable() {
  MiniGameManager* mgm = MiniGameManager::Instance;
  RolleteGameHandler* handler = mgm ? mgm->m_RolleteGame.get() : nullptr;
  if (!handler) return nullptr;
  for (const auto& ref : handler->RolleteMachines)
    if (const RolleteMachine* m = ref.get())
      if (m->MachineNoEnum == MachineNo::One) return m;
  return nullptr;
}

}  // namespace

bool SpendGuard::AnyExchangerOpen() {
  // Asked by every pad's hint each frame until an exchanger opens: the keys are built once.
  static const std::string kExchangerKeys[] = {"EXCHANGER_CURRENT_UNLOCKED_1", "EXCHANGER_CURRENT_UNLOCKED_2",
                                               "EXCHANGER_CURRENT_UNLOCKED_3",
                                               "EXCHANGER_CURRENT_UNLOCKED_4"};
  engine::KvStore& s = Store();
  if (s.GetInt("First_Exchange_Unlocked", 0) == 1) return true;
  for (const std::string& key : kExchangerKeys)
    if (s.GetInt(key, 0) == 1) return true;
  return false;
}

namespace {

// Exchanger One of the world, found once: every pad's hint asks for its price each frame until
// an exchanger opens, and a search over all components each time cost more than the frame.
struct FirstExchanger {
  engine::CompRef<ExchangerUnlock> found;
};

}  // namespace

// The search runs while the remembered link is empty, also after that exchanger is gone. The price
// itself is read from the component at each call. Without an exchanger One it is 0, so nothing is
// kept back.
int SpendGuard::FirstExchangerPrice() {
  engine::World& world = engine::World::Get();
  FirstExchanger& cache = world.Service<FirstExchanger>();
  if (!cache.found.get()) {
    for (ExchangerUnlock* e : world.FindAll<ExchangerUnlock>())
      if (e->MachineNoEnum == MachineNo::One) {
        cache.found = engine::CompRef<ExchangerUnlock>(e);
        break;
      }
  }
  const ExchangerUnlock* e = cache.found.get();
  return e ? std::max(0, e->Price) : 0;
}

int SpendGuard::ExchangerMissing() {
  // Once an exchanger is open (most of a game) the price is never needed: skip the search.
  if (AnyExchangerOpen()) return 0;
  return ExchangerMissing(FirstExchangerPrice());
}

// A negative stored payment counts as none and an overpayment leaves nothing missing: of 500, paid
// -20 leaves 500 and paid 600 leaves 0.
int SpendGuard::ExchangerMissing(int exchangerPrice) {
  if (AnyExchangerOpen()) return 0;
  int paid = Store().GetInt("EXCHANGER_CURRENT_AMOUNT_1", 0);
  return std::max(0, exchangerPrice - std::max(0, paid));
}

// Gives 0 when the scene has no table One or it is already unlocked.
int SpendGuard::FirstTableMissing() {
  const RolleteMachine* m = FirstTable();
  if (!m) return 0;
  engine::KvStore& s = Store();
  if (s.GetInt(m->UnlockKey(), 0) == 1) return 0;
  return std::max(0, m->MachinePrice - std::max(0, m->GetCurrentValue()));
}

// A pad is not held back by its own price: paying into the first exchanger reserves only the
// table's share.
int SpendGuard::Reserve(Pad pad) {
  int reserve = 0;
  if (pad != Pad::FirstExchanger) reserve += ExchangerMissing();
  if (pad != Pad::FirstTable) reserve += FirstTableMissing();
  return reserve;
}

// With a balance of 900 and 600 reserved, a wish for 500 gets 300. spare is kept at 0 or more
// because std::clamp needs an upper bound not below the lower.
int SpendGuard::Allowed(int want, Pad pad) {
  int balance = std::max(0, GameDatabase::CurrentBalance());
  int spare = std::max(0, balance - Reserve(pad));
  return std::clamp(want, 0, spare);
}

// True only if the reserve is what limits the payment. A balance of 100 against a wish for 500
// with no reserve allows 100, the whole balance, so nothing is held back.
bool SpendGuard::HeldBack(int want, Pad pad) {
  int balance = std::max(0, GameDatabase::CurrentBalance());
  return want > 0 && balance > 0 && Allowed(want, pad) < std::min(want, balance);
}

bool SpendGuard::CanSpend(int price) {
  int balance = GameDatabase::CurrentBalance();
  return balance >= price && (price <= 0 || Allowed(price) >= price);
}

// Stays empty for a price beyond the balance, where saving is not the reason.
std::string SpendGuard::SpendHint(int price) {
  if (price <= 0 || GameDatabase::CurrentBalance() < price || CanSpend(price)) return "";
  return Hint();
}

int SpendGuard::Withdrawable(int amount) {
  return Allowed(amount);
}

std::string SpendGuard::Hint(Pad pad) {
  int exchanger = pad != Pad::FirstExchanger ? ExchangerMissing() : 0;
  int table = pad != Pad::FirstTable ? FirstTableMissing() : 0;
  if (exchanger > 0 && table > 0)
    return engine::Format("Keep {0} for the exchanger and the first table", exchanger + table);
  if (exchanger > 0) return engine::Format("Keep {0} for the exchanger", exchanger);
  if (table > 0) return engine::Format("Keep {0} for the first table", table);
  return "";
}

// An empty purse is reported first, since HeldBack is false at a balance of 0.
std::string SpendGuard::PadHint(int step, Pad pad) {
  if (GameDatabase::CurrentBalance() <= 0) return "No money to pay in";
  if (HeldBack(step, pad)) return Hint(pad);
  return "";
}
