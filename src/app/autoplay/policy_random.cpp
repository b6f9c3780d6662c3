// The random policy: a careless player who steps on whatever it can pay into, opens panels and
// presses what lets itself be pressed, bets random stakes and walks away from rounds. It plays to
// show that no way of spending ever leaves a game that can never earn again; the verdict is
// StuckReason, asked by the run every game second.
#include <algorithm>
#include <string>

#include "app/autoplay/policy.h"

namespace app::autoplay {

bool RandomPolicy::HandlePanels(const Observation& seen) {
  if (HandleRoundPanel(seen)) return true;
  // An open panel: a few presses on whatever can be pressed, then it is closed (or left by
  // pressing close at once now and then).
  auto panel = [&](std::vector<Widget> buttons, const engine::ObjectRef& close) {
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(), [](const Widget& b) { return !b.usable; }),
                  buttons.end());
    if (!buttons.empty() && panelPresses_ < 3 && rng_() % 4 != 0) {
      hands_.Press(buttons[rng_() % buttons.size()].ref);
      ++panelPresses_;
      return;
    }
    panelPresses_ = 0;
    hands_.Press(close);
    if (task_ == Task::Shop || task_ == Task::TableUpgrade) EndTask(20);
  };
  if (const ShopSeen& shop = seen.shopPanel; shop.shown) {
    panel({shop.luck, shop.gleamer, shop.star}, shop.close);
    return true;
  }
  if (const UpgradePanelSeen& up = seen.upgradePanel; up.shown) {
    panel({up.time, up.capacity}, up.close);
    return true;
  }
  return false;
}

void RandomPolicy::HandleBetting(const Observation& seen) {
  const BettingSeen& ui = seen.betting;
  hands_.ReleaseStick();
  if (!panelSeen_) {
    panelSeen_ = true;
    stakesPlaced_ = 0;
    int charge = std::max(1, TrailingNumber(ui.charge));
    const int most = std::min(seen.chips / charge, 8);
    stakesWanted_ = most > 0 ? static_cast<int>(rng_() % static_cast<uint64_t>(most + 1)) : 0;
    side_ = static_cast<int>(rng_() % 2);
    // One round in four is walked away from before it ends.
    leaveRound_ = rng_() % 4 == 0;
    nextPress_ = now_ + 0.2 + 0.1 * static_cast<double>(rng_() % 10);
  }
  if (now_ < nextPress_) return;
  nextPress_ = now_ + 0.1 + 0.05 * static_cast<double>(rng_() % 6);
  if (stakesPlaced_ < stakesWanted_) {
    // Now and then the other side too.
    const int side = rng_() % 5 == 0 ? 1 - side_ : side_;
    const Widget& button = side == 0 ? ui.red : ui.black;
    if (button.usable) {
      hands_.Press(button.ref);
      ++stakesPlaced_;
      return;
    }
  }
  if ((leaveRound_ || stakesWanted_ == 0) && ui.close.usable) hands_.Press(ui.close.ref);
}

void RandomPolicy::ChooseTask(const Observation& seen) {
  const int money = seen.money;
  const int chips = seen.chips;
  std::vector<Candidate>& c = candidates_;
  c.clear();
  for (const PadSeen& p : seen.pads) {
    if (!p.shown || Blocked(p.ref)) continue;
    int price = p.price;
    // A pay-in starts only with money in hand, a FREE pad too.
    if (price < 0 || money <= 0) continue;
    c.push_back(To(Task::Pay, p, price));
  }
  for (size_t i = 0; i < seen.tables.size(); ++i) {
    const TableSeen& m = seen.tables[i];
    if (!m.present || !m.open || !m.shown) continue;
    const int index = static_cast<int>(i);
    if (m.pickUp.shown && !Blocked(m.pickUp.ref) && m.chips > 0)
      c.push_back(To(Task::Collect, m.pickUp, 0, index));
    if (m.playPoint.shown && !Blocked(m.playPoint.ref) && chips >= m.stake)
      c.push_back(To(Task::Round, m.playPoint, 0, index));
    for (const Spot& spot : m.upgradeSpots)
      if (spot.shown && !Blocked(spot.ref) && money > 0) c.push_back(To(Task::TableUpgrade, spot, 0, index));
  }
  if (seen.shop.shown && !Blocked(seen.shop.ref) && money > 0) c.push_back(To(Task::Shop, seen.shop));
  for (const Spot& e : seen.exchangers)
    if (e.shown && !Blocked(e.ref) && chips > 0) c.push_back(To(Task::Exchange, e));
  for (const VenueSeen& v : seen.venues)
    if (v.venue && v.shown && !Blocked(v.ref) && v.money > 0) c.push_back(To(Task::Venue, v));
  for (const FloorChipSeen& f : seen.floorChips)
    if (f.shown && f.chip && !Blocked(f.ref)) c.push_back(To(Task::FloorChip, f));
  // A few tries: a target may be out of reach.
  for (int tries = 0; tries < 4 && !c.empty(); ++tries) {
    size_t pick = rng_() % c.size();
    if (StartTask(seen, c[pick], c[pick].task == Task::FloorChip ? 0.25f : 0.3f)) return;
    c.erase(c.begin() + static_cast<std::ptrdiff_t>(pick));
  }
}

}  // namespace app::autoplay
