#pragma once
// Keeps a new player able to earn. Money comes back only through an open exchanger, and chips
// only from an open table; a player who spends the starting money elsewhere before owning both
// could never earn again. So, while the first exchanger is not open, nothing that spends money
// (pads, shop, table upgrades, a lost round) may leave less than its missing price; and while
// roulette table One is not open, less than its missing price. A pad is never held back by its
// own reserve.
#include <string>

class SpendGuard {
 public:
  // Which pad is paying: the first exchanger's and roulette table One's pads skip their own reserve.
  enum class Pad { Other, FirstExchanger, FirstTable };

  // The price stored saves of the first exchanger were bought at.
  static constexpr int kExchangerPrice = 500;

  // Exchanger One's Price in the scene; 0 when the scene has none (nothing to keep money for).
  static int FirstExchangerPrice();

  // Whether any exchanger has been bought ("First_Exchange_Unlocked" or an exchanger's own flag).
  static bool AnyExchangerOpen();
  // Money still missing on the first exchanger; 0 once any exchanger is open or when the scene
  // has none.
  static int ExchangerMissing();
  static int ExchangerMissing(int exchangerPrice);
  // Money still missing on roulette table One; 0 once it is open or when the scene has none.
  static int FirstTableMissing();
  // What must stay in the purse for a payment from `pad`.
  static int Reserve(Pad pad = Pad::Other);
  // The part of `want` that `pad` may take now: never more than the balance above the reserve,
  // never below 0.
  static int Allowed(int want, Pad pad = Pad::Other);
  // True when the balance could pay but the reserve holds the payment back (the pad then says
  // why with Hint).
  static bool HeldBack(int want, Pad pad = Pad::Other);
  // Whether a purchase of `price` may be paid in full now (the shop, the table upgrade panel).
  static bool CanSpend(int price);
  // What a purchase of `price` says when it cannot be paid now: "" when it can, the reserve's
  // hint when the money is kept back, "" for too little money at all (the price says that).
  static std::string SpendHint(int price);
  // The part of a loss of `amount` that may come off the purse: the money above the reserve.
  static int Withdrawable(int amount);
  // The pad's hint: what the money is kept for.
  static std::string Hint(Pad pad = Pad::Other);
  // What a pay-in pad whose steps take up to `step` says while the player could not pay into it
  // now: no money at all, or the money kept back (Hint); "" when a step would take money.
  static std::string PadHint(int step, Pad pad = Pad::Other);
};
