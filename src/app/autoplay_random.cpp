// The autoplay's random policy: a careless player who steps on whatever it can pay into, opens
// panels and presses what lets itself be pressed, bets random stakes and walks away from rounds.
// It plays to show that no way of spending ever leaves a game that can never earn again; the
// verdict is StuckReason, asked by the run every game second.
#include <algorithm>
#include <cstdlib>

#include "app/autoplay.h"
#include "machines/machine_base.h"
#include "machines/machine_collect_money.h"
#include "machines/machine_upgrade_ui.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/format.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/area_unlocks.h"
#include "progression/income_venue.h"
#include "progression/shop_handler.h"
#include "progression/spend_guard.h"
#include "state/game_database.h"

namespace app {

namespace {

bool ShownObject(const engine::ObjectRef& r) {
  engine::Object* o = r.get();
  return o && !o->destroyed() && o->activeInHierarchy();
}

bool Pressable(const engine::CompRef<engine::Button>& b) {
  engine::Button* button = b.get();
  return button && button->gameObject().activeInHierarchy() && button->IsInteractable();
}

}  // namespace

std::string StuckReason(engine::World& world) {
  const int money = std::max(0, GameDatabase::CurrentBalance());
  int chips = std::max(0, GameDatabase::CurrentChips());
  if (MiniGameManager* mgm = MiniGameManager::Instance) chips += mgm->redBatAmount + mgm->blackBatAmount;
  bool tableOpen = false;
  for (MachineBase* m : world.FindAll<MachineBase>(true))
    if (m->hasUnlockedMachine && m->gameObject().activeInHierarchy()) tableOpen = true;
  // The bar and the restaurant pay money without chips.
  for (IncomeVenue* v : world.FindAll<IncomeVenue>(true))
    if (v->gameObject().activeInHierarchy()) return "";
  const int tableMissing = SpendGuard::FirstTableMissing();
  if (SpendGuard::AnyExchangerOpen()) {
    if (tableOpen || chips > 0 || money >= tableMissing) return "";
    return engine::Format("no table open and no chips; {0} money, roulette One still needs {1}", money,
                          tableMissing);
  }
  const int need = SpendGuard::ExchangerMissing() + (tableOpen ? 0 : tableMissing);
  if (money >= need) return "";
  return engine::Format("no exchanger; {0} money where {1} {2}", money,
                        tableOpen ? "the exchanger still needs" : "the exchanger and roulette One still need",
                        need);
}

bool Autoplay::HandleRandomPanels() {
  if (HandleRoundPanel()) return true;
  MiniGameManager* mgm = MiniGameManager::Instance;
  if (!mgm) return false;
  // An open panel: a few presses on whatever can be pressed, then it is closed (or left by
  // pressing close at once now and then).
  auto panel = [&](std::vector<engine::CompRef<engine::Button>> buttons, engine::Object* close) {
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(), [](const auto& b) { return !Pressable(b); }),
                  buttons.end());
    if (!buttons.empty() && panelPresses_ < 3 && rng_() % 4 != 0) {
      Press(&buttons[rng_() % buttons.size()]->gameObject());
      ++panelPresses_;
      return;
    }
    panelPresses_ = 0;
    Press(close);
    if (task_ == Task::Shop || task_ == Task::TableUpgrade) EndTask(20);
  };
  if (ShopHandler* shop = mgm->Shop.get(); shop && ShownObject(shop->ShopBG)) {
    panel({shop->Button_Luck, shop->Button_Gleamer, shop->Button_Star}, shop->ShopClose.get());
    return true;
  }
  if (MachineUpgradeUI* up = mgm->machineUpgradeUI.get(); up && ShownObject(up->MachineUIOBJ)) {
    panel({up->Button_Time, up->Button_Capacity}, upgradeClose_.get());
    return true;
  }
  return false;
}

void Autoplay::HandleRandomBetting() {
  MiniGameUI* ui = MiniGameUI::Instance;
  engine::Input::Of(world_).ReleaseStick();
  if (!panelSeen_) {
    panelSeen_ = true;
    stakesPlaced_ = 0;
    int charge = 1;
    if (engine::Text* t = ui->TMP_RedBatCharge.get()) {
      const std::string s = t->PlainText();
      size_t digits = s.find_last_not_of("0123456789");
      charge = std::max(1, std::atoi(s.c_str() + (digits == std::string::npos ? 0 : digits + 1)));
    }
    const int most = std::min(Chips() / charge, 8);
    stakesWanted_ = most > 0 ? static_cast<int>(rng_() % static_cast<uint64_t>(most + 1)) : 0;
    side_ = static_cast<int>(rng_() % 2);
    // One round in four is walked away from before it ends.
    leaveRound_ = rng_() % 4 == 0;
    nextPress_ = Now() + 0.2 + 0.1 * static_cast<double>(rng_() % 10);
  }
  if (Now() < nextPress_) return;
  nextPress_ = Now() + 0.1 + 0.05 * static_cast<double>(rng_() % 6);
  if (stakesPlaced_ < stakesWanted_) {
    // Now and then the other side too.
    const int side = rng_() % 5 == 0 ? 1 - side_ : side_;
    const auto& button = side == 0 ? ui->Casino_RedButton : ui->Casino_BlackButton;
    if (Pressable(button)) {
      Press(&button->gameObject());
      ++stakesPlaced_;
      return;
    }
  }
  if ((leaveRound_ || stakesWanted_ == 0) && Pressable(ui->GameCloseButton))
    Press(&ui->GameCloseButton->gameObject());
}

void Autoplay::ChooseRandomTask() {
  const int money = Money();
  const int chips = Chips();
  std::vector<Candidate>& c = candidates_;
  c.clear();
  for (const Pad& p : pads_) {
    if (!ShownObject(p.object) || Blocked(p.object)) continue;
    int price = PadPrice(p);
    // A pay-in starts only with money in hand, a FREE pad too.
    if (price < 0 || money <= 0) continue;
    c.push_back({Task::Pay, p.object, price, -1});
  }
  for (size_t i = 0; i < machines_.size(); ++i) {
    auto* m = machines_[i] ? machines_[i]->GetComponent<MachineBase>() : nullptr;
    if (!m || !m->hasUnlockedMachine || !m->gameObject().activeInHierarchy()) continue;
    const int index = static_cast<int>(i);
    if (ShownObject(m->ChipsCollect) && !Blocked(m->ChipsCollect) && m->ChipCount() > 0)
      c.push_back({Task::Collect, m->ChipsCollect, 0, index});
    if (ShownObject(m->PlayPoint) && !Blocked(m->PlayPoint) && chips >= m->BatCharge)
      c.push_back({Task::Round, m->PlayPoint, 0, index});
    for (engine::Object* ch : m->gameObject().children())
      if (ch->CompareTag("MachineUI") && ch->activeInHierarchy() && !Blocked(ch) && money > 0)
        c.push_back({Task::TableUpgrade, ch, 0, index});
  }
  if (ShownObject(shop_) && !Blocked(shop_) && money > 0) c.push_back({Task::Shop, shop_, 0, -1});
  for (const engine::ObjectRef& e : exchangers_)
    if (ShownObject(e) && !Blocked(e) && chips > 0) c.push_back({Task::Exchange, e, 0, -1});
  for (const engine::ObjectRef& v : venues_) {
    auto* venue = v ? v->GetComponent<IncomeVenue>() : nullptr;
    if (venue && v->activeInHierarchy() && !Blocked(v) && venue->CollectCoins > 0)
      c.push_back({Task::Venue, v, 0, -1});
  }
  for (const engine::ObjectRef& f : floorChips_)
    if (ShownObject(f) && f->GetComponent<ChipsTrigger>() && !Blocked(f))
      c.push_back({Task::FloorChip, f, 0, -1});
  // A few tries: a target may be out of reach.
  for (int tries = 0; tries < 4 && !c.empty(); ++tries) {
    size_t pick = rng_() % c.size();
    if (StartTask(c[pick], c[pick].task == Task::FloorChip ? 0.25f : 0.3f)) return;
    c.erase(c.begin() + static_cast<std::ptrdiff_t>(pick));
  }
}

}  // namespace app
