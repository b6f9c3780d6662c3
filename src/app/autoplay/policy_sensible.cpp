// The sensible policy: plays like a sensible new player. It follows the tutorial's hint, pays
// into the cheapest unlock or upgrade it can afford (standing on the pad until it is paid or the
// money is gone), collects the bar and restaurant, floor and table chips, exchanges them, plays a
// table round now and then, and saves for the next thing.
#include <algorithm>

#include "app/autoplay/policy.h"
#include "app/player_hands.h"

namespace app::autoplay {

namespace {

// A table round now and then, when the chips allow a few stakes.
constexpr double kRoundEvery = 150.0;
// Chips on a table's piles worth the walk, and money waiting at a venue.
constexpr int kPileWorthWalking = 8;
constexpr int kVenueWorthWalking = 300;
// Chips carried that are worth a walk to the exchanger.
constexpr int kChipsWorthExchanging = 15;

}  // namespace

// Panels first: a round to bet in, or a panel the bot did not come for.
bool SensiblePolicy::HandlePanels(const Observation& seen) {
  if (HandleRoundPanel(seen)) return true;
  if (seen.shopPanel.shown) {
    hands_.Press(seen.shopPanel.close);
    return true;
  }
  const UpgradePanelSeen& up = seen.upgradePanel;
  if (up.shown) {
    if (task_ == Task::TableUpgrade && arrived_) {
      // Buy the affordable steps one press at a time, the cheaper first; then close.
      int timePrice = -1, capacityPrice = -1;
      if (up.time.usable) ParsePrice(up.timePrice, &timePrice);
      if (up.capacity.usable) ParsePrice(up.capacityPrice, &capacityPrice);
      bool time = timePrice >= 0 && (capacityPrice < 0 || timePrice <= capacityPrice);
      int price = time ? timePrice : capacityPrice;
      // As chosen: only what leaves three quarters of the money for unlocks, two steps a visit.
      if (price >= 0 && price * 4 <= seen.money && upgradePresses_ < 2) {
        if (hands_.Press(time ? up.time.ref : up.capacity.ref)) ++upgradePresses_;
        return true;
      }
      EndTask(30);
    }
    hands_.Press(up.close);
    return true;
  }
  return false;
}

void SensiblePolicy::HandleBetting(const Observation& seen) {
  const BettingSeen& panel = seen.betting;
  hands_.ReleaseStick();
  if (!panelSeen_) {
    panelSeen_ = true;
    stakesPlaced_ = 0;
    int charge = std::max(1, TrailingNumber(panel.charge));
    // A few stakes, never more than a quarter of the chips: a round risks minutes, not the game.
    stakesWanted_ = std::clamp(seen.chips / charge / 4, 1, 3);
    if (seen.chips < charge) stakesWanted_ = 0;
    side_ = static_cast<int>(rng_() % 2);
    nextPress_ = now_ + 0.3;
  }
  if (now_ < nextPress_) return;
  nextPress_ = now_ + 0.25;
  if (stakesWanted_ == 0) {
    // Too few chips for a stake: leave the round while the close button allows it.
    if (panel.close.usable) hands_.Press(panel.close.ref);
    return;
  }
  if (stakesPlaced_ < stakesWanted_) {
    const Widget& button = side_ == 0 ? panel.red : panel.black;
    if (button.usable && hands_.Press(button.ref)) ++stakesPlaced_;
  }
}

void SensiblePolicy::ChooseTask(const Observation& seen) {
  const engine::Vec3 at = seen.player;
  const int money = seen.money;
  const int chips = seen.chips;
  auto distance = [&](const engine::Vec3& to) { return FloorDistance(to, at); };

  // 1. The tutorial's hint: what stands at its target is what the step asks for.
  if (const Spot& t = seen.tutorialTarget; t.shown && !Blocked(t.ref)) {
    const engine::Vec3 hint = t.at;
    auto near = [&](const Spot& s) { return s.shown && FloorDistance(s.at, hint) < 0.6f; };
    Candidate c = To(Task::Tutorial, t);
    for (size_t i = 0; i < seen.tables.size(); ++i) {
      const TableSeen& m = seen.tables[i];
      if (!m.present || !m.open) continue;
      const int table = static_cast<int>(i);
      if (near(m.pickUp)) c = To(Task::Collect, m.pickUp, 0, table);
      // A round needs chips for a stake: fetch them from the table first.
      if (near(m.playPoint))
        c = chips >= m.stake ? To(Task::Round, m.playPoint, 0, table) : To(Task::Collect, m.pickUp, 0, table);
    }
    for (const PadSeen& p : seen.pads)
      if (near(p)) c = To(Task::Pay, p);
    if (StartTask(seen, c, 0.3f)) return;
  }

  // 2. The cheapest unlock or upgrade the money pays for; nothing while the tutorial still
  // leads, and the exchanger before anything else (without it chips buy nothing).
  const bool tutorialLeads = seen.tutorialLeads;
  bool exchangerOpen = false, exchangerPad = false;
  for (const Spot& e : seen.exchangers) exchangerOpen = exchangerOpen || e.shown;
  for (const PadSeen& p : seen.pads) exchangerPad = exchangerPad || (p.shown && p.tag == "ExchangeUnlock");
  const bool exchangerOnly = !exchangerOpen && exchangerPad;
  std::vector<Candidate>& pay = candidates_;
  pay.clear();
  for (const PadSeen& p : seen.pads) {
    if (tutorialLeads || !p.shown || Blocked(p.ref)) continue;
    if (exchangerOnly && p.tag != "ExchangeUnlock") continue;
    if (p.tag == "CarGameTag" && seen.clothingLevel < 2) continue;  // the car room needs the second outfit
    int price = p.price;
    // Luck, clothing and money value are for spare money: they count three times their price
    // and must leave two thirds of the money, so the next table or room is saved for first.
    const bool spare = p.tag == "LuckTag" || p.tag == "ClothingTag" || p.tag == "MoneyValue";
    // A room or the star keeps what was paid in: with a third of its price in hand, pay in now
    // (as a player watching the label count down would) rather than spend it elsewhere.
    const bool partial = p.tag == "LobbyTag" || p.tag == "DiceGameTag" || p.tag == "CardGameTag" ||
                         p.tag == "HorseGameTag" || p.tag == "CarGameTag" || p.tag == "CasinoStar";
    // A pay-in starts only with money in hand, a FREE pad too.
    if (price < 0 || money <= 0) continue;
    if (price > money && !(partial && money * 3 >= price)) continue;
    if (spare && price * 3 > money) continue;
    pay.push_back(To(Task::Pay, p, spare ? price * 3 : price));
  }
  for (size_t i = 0; i < seen.tables.size(); ++i) {
    const TableSeen& m = seen.tables[i];
    if (tutorialLeads || exchangerOnly) break;
    if (!m.present || !m.open || !m.shown) continue;
    const Spot* spot = m.upgradeSpots.empty() ? nullptr : &m.upgradeSpots.back();
    if (!spot || !spot->shown || Blocked(spot->ref)) continue;
    int price = m.upgradePrice;
    // Upgrades of a table count four times against unlocks and must leave three quarters of the
    // money: new tables and rooms come first.
    if (price < 0 || price > money || price * 4 > money) continue;
    pay.push_back(To(Task::TableUpgrade, *spot, price * 4, static_cast<int>(i)));
  }
  std::sort(pay.begin(), pay.end(), [&](const Candidate& a, const Candidate& b) {
    if (a.price != b.price) return a.price < b.price;
    return distance(a.at) < distance(b.at);
  });
  for (const Candidate& c : pay) {
    if (StartTask(seen, c, 0.3f)) return;
  }

  // 3. Money waiting at the bar or the restaurant.
  for (const VenueSeen& v : seen.venues) {
    if (!v.venue || !v.shown || Blocked(v.ref) || v.money < kVenueWorthWalking) continue;
    if (StartTask(seen, To(Task::Venue, v), 0.3f)) return;
  }

  // 4. Floor chips, nearest first.
  {
    const FloorChipSeen* best = nullptr;
    for (const FloorChipSeen& c : seen.floorChips)
      if (c.shown && c.chip && !Blocked(c.ref) && (!best || distance(c.at) < distance(best->at))) best = &c;
    if (best && StartTask(seen, To(Task::FloorChip, *best), 0.25f)) return;
  }

  // 5. A table round now and then, at the nearest open table, with chips for a few stakes.
  if (now_ - lastRoundEnd_ > kRoundEvery) {
    int best = -1;
    for (size_t i = 0; i < seen.tables.size(); ++i) {
      const TableSeen& m = seen.tables[i];
      if (!m.present || !m.open || !m.playPoint.shown || Blocked(m.playPoint.ref)) continue;
      if (chips < m.stake * 4) continue;
      if (best < 0 ||
          distance(m.playPoint.at) < distance(seen.tables[static_cast<size_t>(best)].playPoint.at))
        best = static_cast<int>(i);
    }
    if (best >= 0) {
      const TableSeen& m = seen.tables[static_cast<size_t>(best)];
      if (StartTask(seen, To(Task::Round, m.playPoint, 0, best), 0.3f)) return;
    }
  }

  // 6. Chips on the fullest table's piles, or chips to exchange.
  int fullest = -1, fullestCount = 0;
  for (size_t i = 0; i < seen.tables.size(); ++i) {
    const TableSeen& m = seen.tables[i];
    if (!m.present || !m.open || !m.pickUp.shown || Blocked(m.pickUp.ref)) continue;
    int n = m.chips;
    // Nearer piles win over slightly fuller ones far away.
    float score = static_cast<float>(n) - distance(m.pickUp.at) * 0.2f;
    float bestScore = fullest < 0 ? 0.0f
                                  : static_cast<float>(fullestCount) -
                                        distance(seen.tables[static_cast<size_t>(fullest)].pickUp.at) * 0.2f;
    if (n >= kPileWorthWalking && (fullest < 0 || score > bestScore))
      fullest = static_cast<int>(i), fullestCount = n;
  }
  const Spot* exchanger = nullptr;
  for (const Spot& e : seen.exchangers)
    if (e.shown && !Blocked(e.ref) && (!exchanger || distance(e.at) < distance(exchanger->at)))
      exchanger = &e;
  const bool exchangeFirst = exchanger && chips >= kChipsWorthExchanging * 4;
  if (fullest >= 0 && !exchangeFirst) {
    const TableSeen& m = seen.tables[static_cast<size_t>(fullest)];
    if (StartTask(seen, To(Task::Collect, m.pickUp, 0, fullest), 0.3f)) return;
  }
  if (exchanger && chips >= (fullest >= 0 ? 1 : kChipsWorthExchanging)) {
    if (StartTask(seen, To(Task::Exchange, *exchanger), 0.3f)) return;
  }
  // 7. Nothing worth the walk yet: wait by the table that fills first.
  int waitAt = -1, most = -1;
  for (size_t i = 0; i < seen.tables.size(); ++i) {
    const TableSeen& m = seen.tables[i];
    if (!m.present || !m.open || !m.pickUp.shown) continue;
    if (m.chips > most) most = m.chips, waitAt = static_cast<int>(i);
  }
  if (waitAt >= 0 && most > 0) {
    const TableSeen& m = seen.tables[static_cast<size_t>(waitAt)];
    if (StartTask(seen, To(Task::Collect, m.pickUp, 0, waitAt), 0.3f)) return;
  }
  if (exchanger && chips > 0 && StartTask(seen, To(Task::Exchange, *exchanger), 0.3f)) return;
}

}  // namespace app::autoplay
