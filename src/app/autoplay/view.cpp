#include "app/autoplay/view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "machines/machine_base.h"
#include "machines/machine_collect_money.h"
#include "machines/machine_unlock.h"
#include "machines/machine_upgrade_ui.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"
#include "progression/area_unlocks.h"
#include "progression/income_venue.h"
#include "progression/shop_handler.h"
#include "progression/spend_guard.h"
#include "progression/tutorial.h"
#include "state/game_database.h"
#include "state/game_manager.h"

namespace app::autoplay {

namespace {

// A floor label this close to a pad shows its price.
constexpr float kPriceLabelDistance = 2.0f;

bool Shown(const engine::ObjectRef& r) {
  engine::Object* o = r.get();
  return o && !o->destroyed() && o->activeInHierarchy();
}

Spot SpotOf(const engine::ObjectRef& r) {
  Spot s;
  s.ref = r;
  if (engine::Object* o = r.get()) {
    s.at = o->position();
    s.present = true;
    s.shown = o->activeInHierarchy();
  }
  return s;
}

bool Usable(const engine::CompRef<engine::Button>& b) {
  engine::Button* button = b.get();
  return button && button->gameObject().activeInHierarchy() && button->IsInteractable();
}

Widget WidgetOf(const engine::CompRef<engine::Button>& b) {
  engine::Button* button = b.get();
  return {button ? engine::ObjectRef(button->gameObject()) : engine::ObjectRef(), Usable(b)};
}

std::string TextOf(const engine::CompRef<engine::Text>& t) {
  engine::Text* text = t.get();
  return text ? text->PlainText() : std::string();
}

// The next upgrade step of a table, the cheaper of time and capacity; -1 when none is left.
// A player learns these prices only by opening the table's panel; read from the upgrade table
// here so that the walk to the upgrade spot is chosen as it always was.
int UpgradePrice(const MachineBase& m) {
  MiniGameManager* mgm = MiniGameManager::Instance;
  MachineUpgradeUI* ui = mgm ? mgm->machineUpgradeUI.get() : nullptr;
  if (!ui || ui->MachineData.size() < 2) return -1;
  auto price = [&](int level, int MachineUIData::*field) {
    if (level < 0 || static_cast<size_t>(level) + 1 >= ui->MachineData.size()) return -1;
    return ui->MachineData[static_cast<size_t>(level)].*field;
  };
  int t = price(m.TimeLevel(), &MachineUIData::ChipTimePrice);
  int c = price(m.CapacityLevel(), &MachineUIData::ChipCapacityPrice);
  const bool time = t >= 0 && (c < 0 || t <= c);
  return time ? t : c;
}

}  // namespace

bool ParsePrice(const std::string& text, int* out) {
  if (text == "FREE") {
    *out = 0;
    return true;
  }
  if (text.empty()) return false;
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < 0) return false;
  *out = v;
  return true;
}

View::View(engine::World& world) : world_(world) {
  if (auto* p = world_.FindFirst<PlayerJoyStickController>(true)) player_ = p->gameObject();
  std::vector<engine::Text*> texts = world_.FindAll<engine::Text>(true);
  auto addPad = [&](engine::Object& o) {
    Pad pad;
    pad.object = o;
    for (engine::Text* t : texts)
      if (FloorDistance(t->gameObject().position(), o.position()) <= kPriceLabelDistance &&
          std::abs(t->gameObject().position().y - o.position().y) < 1.0f)
        pad.labels.push_back(t);
    pads_.push_back(std::move(pad));
  };
  for (MachineUnlock* u : world_.FindAll<MachineUnlock>(true)) addPad(u->gameObject());
  for (MiniGameUnlockTrigger* u : world_.FindAll<MiniGameUnlockTrigger>(true)) addPad(u->gameObject());
  for (const char* tag : {"LuckTag", "ClothingTag", "MoneyValue", "CasinoStar"})
    for (engine::Collider* c : world_.FindAll<engine::Collider>(true))
      if (c->gameObject().CompareTag(tag) && c->isTrigger) {
        addPad(c->gameObject());
        break;
      }
  for (MachineBase* m : world_.FindAll<MachineBase>(true)) tables_.push_back(m->gameObject());
  for (engine::Collider* c : world_.FindAll<engine::Collider>(true)) {
    if (c->gameObject().CompareTag("ExchangeMoney")) exchangers_.push_back(c->gameObject());
    if (c->gameObject().CompareTag("Shop") && c->isTrigger) shop_ = c->gameObject();
  }
  for (IncomeVenue* v : world_.FindAll<IncomeVenue>(true)) venues_.push_back(v->gameObject());
  for (ChipsTrigger* c : world_.FindAll<ChipsTrigger>(true)) floorChips_.push_back(c->gameObject());
  for (engine::BoxCollider* b : world_.FindAll<engine::BoxCollider>(true))
    if (!b->isTrigger && !b->gameObject().GetComponent<PlayerJoyStickController>()) obstacles_.push_back(b);
  if (MiniGameManager* mgm = MiniGameManager::Instance)
    if (MachineUpgradeUI* ui = mgm->machineUpgradeUI.get())
      if (engine::Object* panel = ui->MachineUIOBJ.get())
        for (engine::Button* b : panel->GetComponentsInChildren<engine::Button>(true))
          for (engine::Text* t : b->gameObject().GetComponentsInChildren<engine::Text>(true))
            if (t->PlainText() == "X") upgradeClose_ = b->gameObject();
  // The home screen's Play button, for a run started on the home screen.
  for (engine::Button* b : world_.FindAll<engine::Button>(true))
    for (engine::Text* t : b->gameObject().GetComponentsInChildren<engine::Text>(true))
      if (t->PlainText() == "Play") playButtons_.push_back(b);
}

bool View::HasPlayer() const {
  return static_cast<bool>(player_);
}

Glance View::Look() const {
  Glance g;
  g.now = world_.time().time;
  engine::Object* p = player_.get();
  g.player = p ? p->position() : engine::Vec3(0.0f);
  // The balances themselves, not the top bar: its labels count up to a new balance over 0.4 s,
  // and deciding on a count still running would change what the bot does.
  g.money = GameDatabase::CurrentBalance();
  g.chips = GameDatabase::CurrentChips();
  return g;
}

int View::PadPrice(const Pad& pad) const {
  engine::Vec3 at = pad.object ? pad.object->position() : engine::Vec3(0.0f);
  int best = -1;
  float bestDistance = 0;
  for (const auto& ref : pad.labels) {
    engine::Text* t = ref.get();
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    int v = 0;
    if (!ParsePrice(t->PlainText(), &v)) continue;
    float d = FloorDistance(t->gameObject().position(), at);
    if (best < 0 || d < bestDistance) best = v, bestDistance = d;
  }
  return best;
}

void View::SeeTable(const engine::ObjectRef& table, TableSeen& out) const {
  std::vector<Spot> spots = std::move(out.upgradeSpots);
  spots.clear();
  out = TableSeen();
  out.upgradeSpots = std::move(spots);
  MachineBase* m = table ? table->GetComponent<MachineBase>() : nullptr;
  if (!m) return;
  out.present = true;
  // Bought or not as the table holds it: a player sees the table stand open, but no one thing
  // on screen tells it on every frame of its opening.
  out.open = m->hasUnlockedMachine;
  out.shown = m->gameObject().activeInHierarchy();
  out.pickUp = SpotOf(m->ChipsCollect);
  out.playPoint = SpotOf(m->PlayPoint);
  for (engine::Object* ch : m->gameObject().children())
    if (ch->CompareTag("MachineUI")) out.upgradeSpots.push_back(SpotOf(ch));
  // The chips on the piles as the table counts them: the same number as the chip objects a
  // player sees stacked there, without telling them from chips already on their way.
  out.chips = m->ChipCount();
  // The stake as the table holds it. Its sign shows the same number, but only from when the
  // table sets it (as it is first shown), so the sign could tell another on that frame.
  out.stake = m->BatCharge;
  if (out.open && out.shown) out.upgradePrice = UpgradePrice(*m);
}

void View::SeePanels(Observation& o) const {
  o.playButtons.clear();
  for (const auto& play : playButtons_) o.playButtons.push_back(WidgetOf(play));
  o.betting = BettingSeen();
  o.shopPanel = ShopSeen();
  o.upgradePanel = UpgradePanelSeen();
  if (MiniGameUI* ui = MiniGameUI::Instance) {
    o.betting.shown = Shown(ui->MiniGamePanel);
    o.betting.charge = TextOf(ui->TMP_RedBatCharge);
    o.betting.red = WidgetOf(ui->Casino_RedButton);
    o.betting.black = WidgetOf(ui->Casino_BlackButton);
    o.betting.close = WidgetOf(ui->GameCloseButton);
  }
  MiniGameManager* mgm = MiniGameManager::Instance;
  if (!mgm) return;
  if (ShopHandler* shop = mgm->Shop.get()) {
    o.shopPanel.shown = Shown(shop->ShopBG);
    o.shopPanel.luck = WidgetOf(shop->Button_Luck);
    o.shopPanel.gleamer = WidgetOf(shop->Button_Gleamer);
    o.shopPanel.star = WidgetOf(shop->Button_Star);
    o.shopPanel.close = shop->ShopClose;
  }
  if (MachineUpgradeUI* up = mgm->machineUpgradeUI.get()) {
    o.upgradePanel.shown = Shown(up->MachineUIOBJ);
    o.upgradePanel.time = WidgetOf(up->Button_Time);
    o.upgradePanel.capacity = WidgetOf(up->Button_Capacity);
    o.upgradePanel.timePrice = TextOf(up->Text_TimePrice);
    o.upgradePanel.capacityPrice = TextOf(up->Text_CapacityPrice);
    o.upgradePanel.close = upgradeClose_;
  }
}

void View::See(const engine::ObjectRef& target, Observation& o) const {
  // Filled in place: the lists keep their room from one decision to the next.
  static_cast<Glance&>(o) = Look();
  o.tutorialTarget = Spot();
  o.tutorialLeads = false;
  // The outfit's level as the store holds it: a player sees it only as the look worn, which
  // no label spells out.
  o.clothingLevel = GameDatabase::ClothingLevel();
  // The tutorial's hint: the step's target shows a beacon a player walks to, but only the
  // tutorial knows which of its volumes is the current step's, and whether it has finished.
  GameManager* gm = GameManager::Instance;
  if (Tutorial* t = gm ? gm->tutorial.get() : nullptr) {
    o.tutorialLeads = !t->Finished();
    engine::Object* hint = nullptr;
    if (!t->Finished())
      for (const engine::ObjectRef& r : t->TutTrigger_1)
        if (!hint && Shown(r)) hint = r.get();
    if (!hint && Shown(t->Tutori6)) hint = t->Tutori6.get();
    if (hint) o.tutorialTarget = SpotOf(hint);
  }
  o.pads.resize(pads_.size());
  for (size_t i = 0; i < pads_.size(); ++i) {
    PadSeen& seen = o.pads[i];
    static_cast<Spot&>(seen) = SpotOf(pads_[i].object);
    if (engine::Object* obj = pads_[i].object.get())
      seen.tag = obj->tag;
    else
      seen.tag.clear();
    // A hidden pad's label is not read: nothing decides on it.
    seen.price = seen.shown ? PadPrice(pads_[i]) : -1;
  }
  o.tables.resize(tables_.size());
  for (size_t i = 0; i < tables_.size(); ++i) SeeTable(tables_[i], o.tables[i]);
  o.exchangers.clear();
  for (const engine::ObjectRef& e : exchangers_) o.exchangers.push_back(SpotOf(e));
  o.venues.clear();
  for (const engine::ObjectRef& v : venues_) {
    VenueSeen seen;
    static_cast<Spot&>(seen) = SpotOf(v);
    // The money waiting, as the venue counts it. Its counter label shows the same number, but
    // the label hangs off the venue's root, not the spot walked to: finding it would take the
    // two venue classes' own label fields, more to keep in step than this one count.
    auto* venue = v ? v->GetComponent<IncomeVenue>() : nullptr;
    seen.venue = venue != nullptr;
    seen.money = venue ? venue->CollectCoins : 0;
    o.venues.push_back(std::move(seen));
  }
  o.floorChips.clear();
  for (const engine::ObjectRef& c : floorChips_) {
    FloorChipSeen seen;
    static_cast<Spot&>(seen) = SpotOf(c);
    seen.chip = seen.shown && c->GetComponent<ChipsTrigger>() != nullptr;
    o.floorChips.push_back(std::move(seen));
  }
  o.shop = SpotOf(shop_);
  SeePanels(o);
  o.target = Observation::Target();
  static_cast<Spot&>(o.target) = SpotOf(target);
  if (engine::Object* t = target.get()) {
    o.target.dying = t->destroyed();
    o.target.chip = t->GetComponent<ChipsTrigger>() != nullptr;
  }
}

bool View::PathOf(const engine::ObjectRef& ref, std::string* path) const {
  engine::Object* o = ref.get();
  if (!o) return false;
  *path = o->Path();
  return true;
}

bool View::Press(const engine::ObjectRef& widget) {
  engine::Object* o = widget.get();
  return o && PressWidget(world_, *o, nullptr);
}

bool View::Walk(engine::Vec3 at, engine::Vec3 goal, float reach) {
  engine::Vec2 stick;
  if (!walk_.Steer(world_, at, goal, reach, &stick)) return false;
  engine::Input::Of(world_).HoldStick(stick);
  return true;
}

void View::ClearWalk() {
  walk_.Clear();
}

void View::ReleaseStick() {
  engine::Input::Of(world_).ReleaseStick();
}

bool View::Reachable(engine::Vec3 at, engine::Vec3 to) {
  engine::Navigation& nav = world_.Service<engine::Navigation>();
  std::vector<engine::Vec3> path = nav.FindPath(at, to);
  // No mesh: the floor is open.
  return path.empty() || FloorDistance(path.back(), to) <= 1.0f;
}

std::vector<Box2> View::Obstacles() {
  std::vector<Box2> boxes;
  for (const auto& ref : obstacles_) {
    engine::BoxCollider* b = ref.get();
    if (!b || !b->enabled() || !b->gameObject().activeInHierarchy()) continue;
    const auto& bounds = b->worldShape().bounds;
    if (bounds.max.y < 0.2f || bounds.min.y > 1.5f) continue;  // nothing a walker bumps into
    boxes.push_back({bounds.min.x, bounds.min.z, bounds.max.x, bounds.max.z});
  }
  return boxes;
}

EarningSeen SeeEarning(engine::World& world) {
  EarningSeen e;
  e.money = std::max(0, GameDatabase::CurrentBalance());
  e.chips = std::max(0, GameDatabase::CurrentChips());
  if (MiniGameManager* mgm = MiniGameManager::Instance) e.chips += mgm->redBatAmount + mgm->blackBatAmount;
  for (MachineBase* m : world.FindAll<MachineBase>(true))
    if (m->hasUnlockedMachine && m->gameObject().activeInHierarchy()) e.tableOpen = true;
  for (IncomeVenue* v : world.FindAll<IncomeVenue>(true))
    if (v->gameObject().activeInHierarchy()) e.venueOpen = true;
  if (e.venueOpen) return e;
  e.tableMissing = SpendGuard::FirstTableMissing();
  e.exchangerOpen = SpendGuard::AnyExchangerOpen();
  if (!e.exchangerOpen) e.exchangerMissing = SpendGuard::ExchangerMissing();
  return e;
}

}  // namespace app::autoplay
