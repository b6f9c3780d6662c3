#include "app/autoplay.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "app/command_line.h"
#include "app/game_context.h"
#include "machines/machine_base.h"
#include "machines/machine_collect_money.h"
#include "machines/machine_unlock.h"
#include "machines/machine_upgrade_ui.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/stop_signal.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"
#include "progression/area_unlocks.h"
#include "progression/income_venue.h"
#include "progression/shop_handler.h"
#include "progression/tutorial.h"
#include "state/game_database.h"
#include "state/game_manager.h"

namespace app {

namespace {

// Decisions a few times a second; the stick is steered every frame in between.
constexpr int kDecideEvery = 12;
// A floor label this close to a pad shows its price.
constexpr float kPriceLabelDistance = 2.0f;
// Standing on a spot that changes nothing for this long ends the task (a pad that keeps money
// back, a pile that ran dry, a venue with nothing earned).
constexpr double kStallSeconds = 2.5;
// Walking that gets no closer than this in kStuckSeconds gives the target up for a while.
constexpr float kStuckMetres = 0.4f;
constexpr double kStuckSeconds = 4.0;
// A table round now and then, when the chips allow a few stakes.
constexpr double kRoundEvery = 150.0;
// Chips on a table's piles worth the walk, and money waiting at a venue.
constexpr int kPileWorthWalking = 8;
constexpr int kVenueWorthWalking = 300;
// Chips carried that are worth a walk to the exchanger.
constexpr int kChipsWorthExchanging = 15;

bool Shown(const engine::ObjectRef& r) {
  engine::Object* o = r.get();
  return o && !o->destroyed() && o->activeInHierarchy();
}

// A price as a label shows it: digits, or FREE; false for anything else (MAX, a hint).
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

// The last whole number in a text ("INCREMENT 10" is 10), or 0.
int TrailingNumber(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(text[end - 1]))) --end;
  size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
  int v = 0;
  std::from_chars(text.data() + start, text.data() + end, v);
  return v;
}

engine::Object* ButtonObject(const engine::CompRef<engine::Button>& b) {
  engine::Button* button = b.get();
  return button ? &button->gameObject() : nullptr;
}

bool Usable(const engine::CompRef<engine::Button>& b) {
  engine::Button* button = b.get();
  return button && button->gameObject().activeInHierarchy() && button->IsInteractable();
}

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Clock(double seconds) {
  auto s = static_cast<long>(seconds + 0.5);
  char buf[32];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

}  // namespace

Autoplay::Autoplay(engine::World& world, uint64_t seed, AutoplayPolicy policy)
    : world_(world), rng_(seed), policy_(policy) {
  milestones_ = {{"table One"},  {"exchanger"},  {"lobby"},    {"dice room"}, {"card room"},
                 {"restaurant"}, {"horse room"}, {"car room"}, {"bar"}};
  if (auto* p = world_.FindFirst<PlayerJoyStickController>(true)) player_ = p->gameObject();
  // What there is to walk to, found once: the casino's objects stay for the whole game.
  std::vector<engine::Text*> texts = world_.FindAll<engine::Text>(true);
  auto addPad = [&](engine::Object& o) {
    Pad pad;
    pad.object = o;
    pad.car = o.CompareTag("CarGameTag");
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
  for (MachineBase* m : world_.FindAll<MachineBase>(true)) machines_.push_back(m->gameObject());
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
  // What the save has open already counts from the start.
  CheckMilestones();
  // The bot's hands work at the input step, after the host's events were delivered: what it
  // presses or steers reaches the game at the next frame, as a finger's would.
  engine::Input::Of(world_);
  world_.onInput.Subscribe(this, "autoplay", [this] { Frame(); });
}

Autoplay::~Autoplay() {
  world_.onInput.Unsubscribe(this, "autoplay");
  engine::Input::Of(world_).ReleaseStick();
}

double Autoplay::Now() const {
  return world_.time().time;
}

engine::Vec3 Autoplay::PlayerAt() const {
  engine::Object* p = player_.get();
  return p ? p->position() : engine::Vec3(0.0f);
}

int Autoplay::Money() const {
  return GameDatabase::CurrentBalance();
}

int Autoplay::Chips() const {
  return GameDatabase::CurrentChips();
}

std::string Autoplay::Doing() const {
  static const char* names[] = {"nothing", "tutorial", "pay",   "table upgrade", "collect", "exchange",
                                "venue",   "chips",    "round", "wait",          "shop"};
  std::string s = names[static_cast<int>(task_)];
  if (engine::Object* o = current_.target.get()) s += " " + o->Path();
  return s;
}

void Autoplay::Frame() {
  if (!player_) return;
  ++frame_;
  if (frame_ >= nextDecide_) {
    nextDecide_ = frame_ + kDecideEvery;
    Decide();
  }
  Steer();
}

void Autoplay::CheckMilestones() {
  engine::KvStore& s = world_.store();
  int stars = GameDatabase::CasinoStarLevelINT();
  const bool reached[] = {
      s.GetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 0) == 1,
      s.GetInt("EXCHANGER_CURRENT_UNLOCKED_1", 0) == 1,
      s.GetInt("MINIGAME_LOBBY_UNLOCKED", 0) == 1,
      s.GetInt("MINIGAME_DICE_UNLOCKED", 0) == 1,
      s.GetInt("MINIGAME_CARD_UNLOCKED", 0) == 1,
      stars >= 2,
      s.GetInt("MINIGAME_HORSE_UNLOCKED", 0) == 1,
      s.GetInt("MINIGAME_CAR_UNLOCKED", 0) == 1,
      stars >= 4,
  };
  for (size_t i = 0; i < milestones_.size(); ++i)
    if (milestones_[i].at < 0 && reached[i]) {
      milestones_[i].at = Now();
      if (onMilestone) onMilestone(milestones_[i]);
    }
}

bool Autoplay::Press(engine::Object* widget) {
  return widget && PressWidget(world_, *widget, nullptr);
}

void Autoplay::Decide() {
  CheckMilestones();
  // CASINO_AUTOPLAY_TRACE=1 prints each new task on stderr (=2: every decision), for tuning.
  static const char* traceLevel = std::getenv("CASINO_AUTOPLAY_TRACE");
  static const bool trace = traceLevel && *traceLevel;
  std::string before = trace ? Doing() : std::string();
  if (policy_ == AutoplayPolicy::Random ? HandleRandomPanels() : HandlePanels()) {
    if (trace)
      std::fprintf(stderr, "[%.1f] panel money=%d chips=%d %s\n", Now(), Money(), Chips(), Doing().c_str());
    return;
  }
  if (task_ == Task::None || !ContinueTask()) {
    if (policy_ == AutoplayPolicy::Random)
      ChooseRandomTask();
    else
      ChooseTask();
  }
  if (trace && (Doing() != before || traceLevel[0] == '2'))
    std::fprintf(stderr, "[%.1f] money=%d chips=%d at %.1f,%.1f arrived=%d %s\n", Now(), Money(), Chips(),
                 PlayerAt().x, PlayerAt().z, arrived_, Doing().c_str());
}

// The home screen's Play button and the betting panel, for either policy: true while one of
// them took the decision.
bool Autoplay::HandleRoundPanel() {
  for (const auto& play : playButtons_)
    if (Usable(play)) {
      Press(ButtonObject(play));
      return true;
    }
  MiniGameUI* ui = MiniGameUI::Instance;
  if (ui && Shown(ui->MiniGamePanel)) {
    if (policy_ == AutoplayPolicy::Random)
      HandleRandomBetting();
    else
      HandleBetting();
    return true;
  }
  if (panelSeen_) {
    // The round is over and its panel closed: off the play point before the replay arms.
    panelSeen_ = false;
    if (stakesPlaced_ > 0) ++roundsPlayed_;
    lastRoundEnd_ = Now();
    if (task_ == Task::Round || task_ == Task::Tutorial) EndTask();
  }
  return false;
}

// Panels first: a round to bet in, or a panel the bot did not come for.
bool Autoplay::HandlePanels() {
  if (HandleRoundPanel()) return true;
  if (MiniGameManager* mgm = MiniGameManager::Instance) {
    if (ShopHandler* shop = mgm->Shop.get(); shop && Shown(shop->ShopBG)) {
      Press(shop->ShopClose.get());
      return true;
    }
    if (MachineUpgradeUI* up = mgm->machineUpgradeUI.get(); up && Shown(up->MachineUIOBJ)) {
      if (task_ == Task::TableUpgrade && arrived_) {
        // Buy the affordable steps one press at a time, the cheaper first; then close.
        int timePrice = -1, capacityPrice = -1;
        if (Usable(up->Button_Time) && up->Text_TimePrice)
          ParsePrice(up->Text_TimePrice->PlainText(), &timePrice);
        if (Usable(up->Button_Capacity) && up->Text_CapacityPrice)
          ParsePrice(up->Text_CapacityPrice->PlainText(), &capacityPrice);
        bool time = timePrice >= 0 && (capacityPrice < 0 || timePrice <= capacityPrice);
        int price = time ? timePrice : capacityPrice;
        // As chosen: only what leaves three quarters of the money for unlocks, two steps a visit.
        if (price >= 0 && price * 4 <= Money() && upgradePresses_ < 2) {
          if (Press(ButtonObject(time ? up->Button_Time : up->Button_Capacity))) ++upgradePresses_;
          return true;
        }
        EndTask(30);
      }
      Press(upgradeClose_.get());
      return true;
    }
  }
  return false;
}

void Autoplay::HandleBetting() {
  MiniGameUI* ui = MiniGameUI::Instance;
  engine::Input::Of(world_).ReleaseStick();
  if (!panelSeen_) {
    panelSeen_ = true;
    stakesPlaced_ = 0;
    int charge = std::max(1, TrailingNumber(ui->TMP_RedBatCharge ? ui->TMP_RedBatCharge->PlainText() : ""));
    // A few stakes, never more than a quarter of the chips: a round risks minutes, not the game.
    stakesWanted_ = std::clamp(Chips() / charge / 4, 1, 3);
    if (Chips() < charge) stakesWanted_ = 0;
    side_ = static_cast<int>(rng_() % 2);
    nextPress_ = Now() + 0.3;
  }
  if (Now() < nextPress_) return;
  nextPress_ = Now() + 0.25;
  if (stakesWanted_ == 0) {
    // Too few chips for a stake: leave the round while the close button allows it.
    if (Usable(ui->GameCloseButton)) Press(ButtonObject(ui->GameCloseButton));
    return;
  }
  if (stakesPlaced_ < stakesWanted_) {
    const auto& button = side_ == 0 ? ui->Casino_RedButton : ui->Casino_BlackButton;
    if (Usable(button) && Press(ButtonObject(button))) ++stakesPlaced_;
  }
}

engine::Object* Autoplay::TutorialTarget() const {
  GameManager* gm = GameManager::Instance;
  Tutorial* t = gm ? gm->tutorial.get() : nullptr;
  if (!t) return nullptr;
  if (!t->Finished())
    for (const engine::ObjectRef& r : t->TutTrigger_1)
      if (Shown(r)) return r.get();
  if (Shown(t->Tutori6)) return t->Tutori6.get();
  return nullptr;
}

int Autoplay::PadPrice(const Pad& pad) const {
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

int Autoplay::MachineUpgradePrice(int machine, bool* time) const {
  auto* m = machines_[static_cast<size_t>(machine)]->GetComponent<MachineBase>();
  MiniGameManager* mgm = MiniGameManager::Instance;
  MachineUpgradeUI* ui = mgm ? mgm->machineUpgradeUI.get() : nullptr;
  if (!m || !ui || ui->MachineData.size() < 2) return -1;
  auto price = [&](int level, int MachineUIData::*field) {
    if (level < 0 || static_cast<size_t>(level) + 1 >= ui->MachineData.size()) return -1;
    return ui->MachineData[static_cast<size_t>(level)].*field;
  };
  int t = price(m->TimeLevel(), &MachineUIData::ChipTimePrice);
  int c = price(m->CapacityLevel(), &MachineUIData::ChipCapacityPrice);
  *time = t >= 0 && (c < 0 || t <= c);
  return *time ? t : c;
}

bool Autoplay::Blocked(const engine::ObjectRef& o) const {
  for (const BlockEntry& b : blocked_)
    if (b.object == o && b.until > Now()) return true;
  return false;
}

void Autoplay::Block(const engine::ObjectRef& o, double seconds) {
  blocked_.erase(std::remove_if(blocked_.begin(), blocked_.end(),
                                [&](const BlockEntry& b) { return b.until <= Now() || b.object == o; }),
                 blocked_.end());
  blocked_.push_back({o, Now() + seconds});
}

bool Autoplay::Reachable(engine::Vec3 at, engine::Vec3 to) {
  engine::Navigation& nav = world_.Service<engine::Navigation>();
  std::vector<engine::Vec3> path = nav.FindPath(at, to);
  // No mesh: the floor is open.
  return path.empty() || FloorDistance(path.back(), to) <= 1.0f;
}

namespace {

struct Box2 {
  float x0, z0, x1, z1;
  Box2 Grown(float m) const { return {x0 - m, z0 - m, x1 + m, z1 + m}; }
  bool Contains(engine::Vec3 p) const { return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1; }
};

// Whether the floor segment a-b passes through the box (slabs).
bool Crosses(engine::Vec3 a, engine::Vec3 b, const Box2& box) {
  float t0 = 0.0f, t1 = 1.0f;
  const float d[2] = {b.x - a.x, b.z - a.z}, o[2] = {a.x, a.z};
  const float lo[2] = {box.x0, box.z0}, hi[2] = {box.x1, box.z1};
  for (int i = 0; i < 2; ++i) {
    if (std::abs(d[i]) < 1e-6f) {
      if (o[i] <= lo[i] || o[i] >= hi[i]) return false;
      continue;
    }
    float ta = (lo[i] - o[i]) / d[i], tb = (hi[i] - o[i]) / d[i];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 >= t1) return false;
  }
  return true;
}

}  // namespace

// The walk is stuck at an obstacle (a table the navigation mesh let through): walk round the
// box in front by one or two of its corners, whichever way is shorter.
bool Autoplay::Detour() {
  const engine::Vec3 at = PlayerAt();
  const engine::Vec3 goal = vias_.empty() ? goal_ : vias_.front();
  engine::Vec3 dir = goal - at;
  float len = std::hypot(dir.x, dir.z);
  if (len < 0.1f) return false;
  dir = dir * (1.0f / len);
  const engine::Vec3 ahead = at + dir * 0.7f;
  const Box2* hit = nullptr;
  Box2 found{};
  for (const auto& ref : obstacles_) {
    engine::BoxCollider* b = ref.get();
    if (!b || !b->enabled() || !b->gameObject().activeInHierarchy()) continue;
    const auto& bounds = b->worldShape().bounds;
    if (bounds.max.y < 0.2f || bounds.min.y > 1.5f) continue;  // nothing a walker bumps into
    Box2 box{bounds.min.x, bounds.min.z, bounds.max.x, bounds.max.z};
    if (box.Grown(0.7f).Contains(ahead) &&
        (!hit || (box.x1 - box.x0) * (box.z1 - box.z0) < (found.x1 - found.x0) * (found.z1 - found.z0))) {
      found = box;
      hit = &found;
    }
  }
  if (!hit) return false;
  const Box2 wide = found.Grown(0.9f), tight = found.Grown(0.4f);
  const engine::Vec3 corners[4] = {
      {wide.x0, at.y, wide.z0}, {wide.x1, at.y, wide.z0}, {wide.x1, at.y, wide.z1}, {wide.x0, at.y, wide.z1}};
  float best = 1e30f;
  std::vector<engine::Vec3> route;
  for (int i = 0; i < 4; ++i) {
    const engine::Vec3& c = corners[i];
    if (!Crosses(at, c, tight) && !Crosses(c, goal, tight)) {
      float cost = FloorDistance(at, c) + FloorDistance(c, goal);
      if (cost < best) best = cost, route = {c};
    }
    for (int step : {1, 3}) {
      const engine::Vec3& c2 = corners[(i + step) % 4];
      if (Crosses(at, c, tight) || Crosses(c2, goal, tight)) continue;
      float cost = FloorDistance(at, c) + FloorDistance(c, c2) + FloorDistance(c2, goal);
      if (cost < best) best = cost, route = {c, c2};
    }
  }
  if (route.empty()) return false;
  vias_.insert(vias_.begin(), route.begin(), route.end());
  walk_.Clear();
  return true;
}

bool Autoplay::StartTask(const Candidate& c, float reach) {
  engine::Object* target = c.target.get();
  if (!target) return false;
  engine::Vec3 at = PlayerAt();
  engine::Vec3 goal = target->position();
  if (!Reachable(at, goal)) {
    Block(c.target, 30);
    return false;
  }
  task_ = c.task;
  current_ = c;
  goal_ = goal;
  reach_ = reach;
  arrived_ = false;
  taskStart_ = Now();
  upgradePresses_ = 0;
  stuckFrom_ = at;
  stuckSince_ = Now();
  // Standing on the spot already: step off first, so that it is entered again.
  vias_.clear();
  detours_ = 0;
  if (FloorDistance(at, goal) < 1.6f && c.task != Task::Idle && c.task != Task::FloorChip) {
    engine::Vec3 away = at - goal;
    float len = std::hypot(away.x, away.z);
    if (len < 0.1f) away = engine::Vec3(-1.0f, 0.0f, 0.0f), len = 1.0f;
    engine::Vec3 via = goal + away * (2.2f / len);
    via.y = goal.y;
    if (!Reachable(at, via)) via = goal + engine::Vec3(-2.2f, 0.0f, 0.0f);
    vias_.push_back(via);
  }
  walk_.Clear();
  return true;
}

void Autoplay::EndTask(double blockFor) {
  if (blockFor > 0 && current_.target) Block(current_.target, blockFor);
  task_ = Task::None;
  current_ = Candidate{};
  arrived_ = false;
  vias_.clear();
  walk_.Clear();
  engine::Input::Of(world_).ReleaseStick();
}

// The stick for this frame: towards the step-off point or the goal until there.
void Autoplay::Steer() {
  engine::Input& in = engine::Input::Of(world_);
  if (task_ == Task::None || arrived_ || panelSeen_) return;
  engine::Vec3 at = PlayerAt();
  engine::Vec3 goal = vias_.empty() ? goal_ : vias_.front();
  float reach = vias_.empty() ? reach_ : 0.5f;
  engine::Vec2 stick;
  if (walk_.Steer(world_, at, goal, reach, &stick)) {
    in.HoldStick(stick);
    return;
  }
  walk_.Clear();
  if (!vias_.empty()) {
    vias_.erase(vias_.begin());
    return;
  }
  // There: let go of the stick (pads pay only to a player standing still).
  in.ReleaseStick();
  arrived_ = true;
  arrivedAt_ = Now();
  lastProgress_ = Now();
  progressMoney_ = Money();
  progressChips_ = Chips();
  progressPrice_ = -1;
  progressCoins_ = -1;
}

// Whether the task goes on; false once it is done (and ended).
bool Autoplay::ContinueTask() {
  engine::Object* target = current_.target.get();
  if (!target || target->destroyed()) {
    EndTask();
    return false;
  }
  const double now = Now();
  if (!arrived_) {
    // Walking: give the target up when the walk gets nowhere.
    engine::Vec3 at = PlayerAt();
    if (FloorDistance(at, stuckFrom_) > kStuckMetres) {
      stuckFrom_ = at;
      stuckSince_ = now;
    } else if (now - stuckSince_ > kStuckSeconds / 3) {
      // Against something the walk's plan missed: round it by its corners, or give up.
      stuckSince_ = now;
      if (++detours_ > 3 || !Detour()) {
        EndTask(20);
        return false;
      }
    }
    // A floor chip picked up on the way, a target that went away.
    if (!target->activeInHierarchy() || (task_ == Task::FloorChip && !target->GetComponent<ChipsTrigger>())) {
      EndTask();
      return false;
    }
    if (task_ == Task::Tutorial && TutorialTarget() != target) {
      EndTask();
      return false;
    }
    return true;
  }
  // Standing on the spot: done when it has nothing more to give or take.
  bool progressed = false;
  bool done = false;
  switch (task_) {
    case Task::Tutorial:
      done = TutorialTarget() != target;
      if (Money() != progressMoney_ || Chips() != progressChips_) progressed = true;
      // A step that passes by itself (or waits for a round) is waited for, not stalled.
      if (now - arrivedAt_ < 12.0) progressed = true;
      break;
    case Task::Pay: {
      int price = -1;
      for (const Pad& p : pads_)
        if (p.object == current_.target) price = PadPrice(p);
      done = !target->activeInHierarchy() || Money() <= 0 || price < 0 ||
             (progressPrice_ >= 0 && price > progressPrice_);  // a level paid: the next one costs more
      if (Money() != progressMoney_) progressed = true;
      progressPrice_ = price;
      break;
    }
    case Task::TableUpgrade:
      // The panel opens on arrival (HandlePanels buys); without it there is nothing to do.
      done = now - arrivedAt_ > 1.5;
      progressed = true;
      break;
    case Task::Collect: {
      auto* m = machines_[static_cast<size_t>(current_.machine)]->GetComponent<MachineBase>();
      done = !m || m->ChipCount() == 0;
      if (Chips() != progressChips_) progressed = true;
      break;
    }
    case Task::Exchange:
      done = Chips() <= 0;
      if (Chips() != progressChips_) progressed = true;
      break;
    case Task::Venue: {
      auto* v = target->GetComponent<IncomeVenue>();
      done = !v || v->CollectCoins < 100;
      if (Money() != progressMoney_) progressed = true;
      break;
    }
    case Task::FloorChip:
      done = true;
      break;
    case Task::Round:
      // The round's panel takes over (HandlePanels); one that never opens is given up.
      done = now - arrivedAt_ > 4.0;
      progressed = true;
      break;
    case Task::Idle:
      done = now - arrivedAt_ > 1.0;
      progressed = true;
      break;
    case Task::Shop:
      // The shop opens on arrival (the panel is handled there); without it there is nothing to do.
      done = now - arrivedAt_ > 1.5;
      progressed = true;
      break;
    case Task::None:
      done = true;
      break;
  }
  if (progressed) {
    lastProgress_ = now;
    progressMoney_ = Money();
    progressChips_ = Chips();
  }
  if (done) {
    EndTask();
    return false;
  }
  if (now - lastProgress_ > kStallSeconds) {
    EndTask(45);
    return false;
  }
  return true;
}

void Autoplay::ChooseTask() {
  const engine::Vec3 at = PlayerAt();
  const int money = Money();
  const int chips = Chips();
  auto distance = [&](const engine::ObjectRef& o) { return FloorDistance(o->position(), at); };

  // 1. The tutorial's hint: what stands at its target is what the step asks for.
  if (engine::Object* t = TutorialTarget(); t && !Blocked(t)) {
    const engine::Vec3 hint = t->position();
    auto near = [&](const engine::ObjectRef& o) {
      return Shown(o) && FloorDistance(o->position(), hint) < 0.6f;
    };
    Candidate c{Task::Tutorial, t, 0, -1};
    for (size_t i = 0; i < machines_.size(); ++i) {
      auto* m = machines_[i] ? machines_[i]->GetComponent<MachineBase>() : nullptr;
      if (!m || !m->hasUnlockedMachine) continue;
      if (near(m->ChipsCollect)) c = {Task::Collect, m->ChipsCollect, 0, static_cast<int>(i)};
      // A round needs chips for a stake: fetch them from the table first.
      if (near(m->PlayPoint))
        c = chips >= m->BatCharge ? Candidate{Task::Round, m->PlayPoint, 0, static_cast<int>(i)}
                                  : Candidate{Task::Collect, m->ChipsCollect, 0, static_cast<int>(i)};
    }
    for (const Pad& p : pads_)
      if (near(p.object)) c = {Task::Pay, p.object, 0, -1};
    if (StartTask(c, 0.3f)) return;
  }

  // 2. The cheapest unlock or upgrade the money pays for; nothing while the tutorial still
  // leads, and the exchanger before anything else (without it chips buy nothing).
  GameManager* gm = GameManager::Instance;
  Tutorial* tutorial = gm ? gm->tutorial.get() : nullptr;
  const bool tutorialLeads = tutorial && !tutorial->Finished();
  bool exchangerOpen = false, exchangerPad = false;
  for (const engine::ObjectRef& e : exchangers_) exchangerOpen = exchangerOpen || Shown(e);
  for (const Pad& p : pads_)
    exchangerPad = exchangerPad || (Shown(p.object) && p.object->CompareTag("ExchangeUnlock"));
  const bool exchangerOnly = !exchangerOpen && exchangerPad;
  std::vector<Candidate>& pay = candidates_;  // kept between decisions: no allocation each time
  pay.clear();
  for (const Pad& p : pads_) {
    if (tutorialLeads || !Shown(p.object) || Blocked(p.object)) continue;
    if (exchangerOnly && !p.object->CompareTag("ExchangeUnlock")) continue;
    if (p.car && GameDatabase::ClothingLevel() < 2) continue;
    int price = PadPrice(p);
    // Luck, clothing and money value are for spare money: they count three times their price
    // and must leave two thirds of the money, so the next table or room is saved for first.
    const bool spare = p.object->CompareTag("LuckTag") || p.object->CompareTag("ClothingTag") ||
                       p.object->CompareTag("MoneyValue");
    // A room or the star keeps what was paid in: with a third of its price in hand, pay in now
    // (as a player watching the label count down would) rather than spend it elsewhere.
    const bool partial = p.object->CompareTag("LobbyTag") || p.object->CompareTag("DiceGameTag") ||
                         p.object->CompareTag("CardGameTag") || p.object->CompareTag("HorseGameTag") ||
                         p.object->CompareTag("CarGameTag") || p.object->CompareTag("CasinoStar");
    // A pay-in starts only with money in hand, a FREE pad too.
    if (price < 0 || money <= 0) continue;
    if (price > money && !(partial && money * 3 >= price)) continue;
    if (spare && price * 3 > money) continue;
    pay.push_back({Task::Pay, p.object, spare ? price * 3 : price, -1});
  }
  for (size_t i = 0; i < machines_.size(); ++i) {
    auto* m = machines_[i] ? machines_[i]->GetComponent<MachineBase>() : nullptr;
    if (tutorialLeads || exchangerOnly) break;
    if (!m || !m->hasUnlockedMachine || !m->gameObject().activeInHierarchy()) continue;
    engine::Object* spot = nullptr;
    for (engine::Object* ch : m->gameObject().children())
      if (ch->CompareTag("MachineUI")) spot = ch;
    if (!spot || !spot->activeInHierarchy() || Blocked(spot)) continue;
    bool time = false;
    int price = MachineUpgradePrice(static_cast<int>(i), &time);
    // Upgrades of a table count four times against unlocks and must leave three quarters of the
    // money: new tables and rooms come first.
    if (price < 0 || price > money || price * 4 > money) continue;
    pay.push_back({Task::TableUpgrade, spot, price * 4, static_cast<int>(i)});
  }
  std::sort(pay.begin(), pay.end(), [&](const Candidate& a, const Candidate& b) {
    if (a.price != b.price) return a.price < b.price;
    return distance(a.target) < distance(b.target);
  });
  for (const Candidate& c : pay) {
    if (StartTask(c, 0.3f)) return;
  }

  // 3. Money waiting at the bar or the restaurant.
  for (const engine::ObjectRef& v : venues_) {
    auto* venue = v ? v->GetComponent<IncomeVenue>() : nullptr;
    if (!venue || !v->activeInHierarchy() || Blocked(v) || venue->CollectCoins < kVenueWorthWalking) continue;
    if (StartTask({Task::Venue, v, 0, -1}, 0.3f)) return;
  }

  // 4. Floor chips, nearest first.
  {
    engine::ObjectRef best;
    for (const engine::ObjectRef& c : floorChips_)
      if (Shown(c) && c->GetComponent<ChipsTrigger>() && !Blocked(c) &&
          (!best || distance(c) < distance(best)))
        best = c;
    if (best && StartTask({Task::FloorChip, best, 0, -1}, 0.25f)) return;
  }

  // 5. A table round now and then, at the nearest open table, with chips for a few stakes.
  if (Now() - lastRoundEnd_ > kRoundEvery) {
    int best = -1;
    for (size_t i = 0; i < machines_.size(); ++i) {
      auto* m = machines_[i] ? machines_[i]->GetComponent<MachineBase>() : nullptr;
      if (!m || !m->hasUnlockedMachine || !Shown(m->PlayPoint) || Blocked(m->PlayPoint)) continue;
      if (chips < m->BatCharge * 4) continue;
      if (best < 0 ||
          distance(m->PlayPoint) <
              distance(machines_[static_cast<size_t>(best)]->GetComponent<MachineBase>()->PlayPoint))
        best = static_cast<int>(i);
    }
    if (best >= 0) {
      auto* m = machines_[static_cast<size_t>(best)]->GetComponent<MachineBase>();
      if (StartTask({Task::Round, m->PlayPoint, 0, best}, 0.3f)) return;
    }
  }

  // 6. Chips on the fullest table's piles, or chips to exchange.
  int fullest = -1, fullestCount = 0;
  for (size_t i = 0; i < machines_.size(); ++i) {
    auto* m = machines_[i] ? machines_[i]->GetComponent<MachineBase>() : nullptr;
    if (!m || !m->hasUnlockedMachine || !Shown(m->ChipsCollect) || Blocked(m->ChipsCollect)) continue;
    int n = m->ChipCount();
    // Nearer piles win over slightly fuller ones far away.
    float score = static_cast<float>(n) - distance(m->ChipsCollect) * 0.2f;
    float bestScore =
        fullest < 0
            ? 0.0f
            : static_cast<float>(fullestCount) -
                  distance(
                      machines_[static_cast<size_t>(fullest)]->GetComponent<MachineBase>()->ChipsCollect) *
                      0.2f;
    if (n >= kPileWorthWalking && (fullest < 0 || score > bestScore))
      fullest = static_cast<int>(i), fullestCount = n;
  }
  engine::ObjectRef exchanger;
  for (const engine::ObjectRef& e : exchangers_)
    if (Shown(e) && !Blocked(e) && (!exchanger || distance(e) < distance(exchanger))) exchanger = e;
  const bool exchangeFirst = exchanger && chips >= kChipsWorthExchanging * 4;
  if (fullest >= 0 && !exchangeFirst) {
    auto* m = machines_[static_cast<size_t>(fullest)]->GetComponent<MachineBase>();
    if (StartTask({Task::Collect, m->ChipsCollect, 0, fullest}, 0.3f)) return;
  }
  if (exchanger && chips >= (fullest >= 0 ? 1 : kChipsWorthExchanging)) {
    if (StartTask({Task::Exchange, exchanger, 0, -1}, 0.3f)) return;
  }
  // 7. Nothing worth the walk yet: wait by the table that fills first.
  int waitAt = -1, most = -1;
  for (size_t i = 0; i < machines_.size(); ++i) {
    auto* m = machines_[i] ? machines_[i]->GetComponent<MachineBase>() : nullptr;
    if (!m || !m->hasUnlockedMachine || !Shown(m->ChipsCollect)) continue;
    if (m->ChipCount() > most) most = m->ChipCount(), waitAt = static_cast<int>(i);
  }
  if (waitAt >= 0 && most > 0) {
    auto* m = machines_[static_cast<size_t>(waitAt)]->GetComponent<MachineBase>();
    if (StartTask({Task::Collect, m->ChipsCollect, 0, waitAt}, 0.3f)) return;
  }
  if (exchanger && chips > 0 && StartTask({Task::Exchange, exchanger, 0, -1}, 0.3f)) return;
}

// ---- running it ----

AutoplayProgress::AutoplayProgress(std::ostream& err, double totalSeconds, bool terminal)
    : err_(err),
      total_(totalSeconds),
      terminal_(terminal),
      wallStart_(WallSeconds()),
      nextPrint_(terminal ? 10.0 : 300.0) {}

void AutoplayProgress::Update(double gameSeconds) {
  if (gameSeconds < nextPrint_) return;
  // A terminal's line is rewritten a few times a game minute; a log gets one every 5 minutes.
  nextPrint_ = gameSeconds + (terminal_ ? 10.0 : 300.0);
  Print(gameSeconds, false);
}

void AutoplayProgress::Finish(double gameSeconds) {
  // The last line, unless a log line just said the same.
  if (terminal_ || gameSeconds + (terminal_ ? 10.0 : 300.0) > nextPrint_ + 1e-6) Print(gameSeconds, true);
}

void AutoplayProgress::Print(double gameSeconds, bool last) {
  double wall = std::max(1e-6, WallSeconds() - wallStart_);
  double speed = gameSeconds / wall;
  double left = speed > 0 ? std::max(0.0, total_ - gameSeconds) / speed : 0.0;
  char buf[160];
  std::snprintf(buf, sizeof buf, "autoplay: %s of %s game time, %.0fx real time, %s left",
                Clock(gameSeconds).c_str(), Clock(total_).c_str(), speed, Clock(left).c_str());
  if (terminal_)
    err_ << "\r" << buf << "\x1b[K" << (last ? "\n" : "") << std::flush;
  else
    err_ << buf << "\n" << std::flush;
}

AutoplayRun::AutoplayRun(GameContext& game, const CommandLine& cl, std::ostream& err)
    : game_(game),
      err_(err),
      total_(cl.AutoplaySeconds()),
      start_(game.world->time().time),
      terminal_(&err == &std::cerr && isatty(STDERR_FILENO)) {
  progress_ = std::make_unique<AutoplayProgress>(err, total_, terminal_);
  checkStuck_ = cl.policy == "random";
  bot_ = std::make_unique<Autoplay>(*game.world, cl.seed,
                                    checkStuck_ ? AutoplayPolicy::Random : AutoplayPolicy::Sensible);
  std::string open;
  for (const AutoplayMilestone& m : bot_->milestones())
    if (m.at >= 0) open += (open.empty() ? "" : ", ") + std::string(m.name);
  if (!open.empty()) err_ << "autoplay: open from the save: " << open << "\n";
  bot_->onMilestone = [this](const AutoplayMilestone& m) {
    if (terminal_) err_ << "\r\x1b[K";
    err_ << "autoplay: " << m.name << " at " << Clock(m.at - start_) << "\n";
  };
}

AutoplayRun::~AutoplayRun() = default;

bool AutoplayRun::AfterFrame() {
  double done = game_.world->time().time - start_;
  progress_->Update(done);
  // The random policy's promise, checked each game second: the game can always earn again.
  if (checkStuck_ && ++frames_ % 60 == 0) {
    std::string why = StuckReason(*game_.world);
    if (!why.empty()) {
      if (terminal_) err_ << "\r\x1b[K";
      stuck_ = "stuck at " + Clock(done) + ": " + why;
      err_ << "autoplay: " << stuck_ << "\n";
      return false;
    }
  }
  return done < total_ - 1e-9;
}

void AutoplayRun::Finish() {
  progress_->Finish(game_.world->time().time - start_);
  err_ << "autoplay: " << bot_->roundsPlayed() << " rounds played; not reached:";
  bool any = false;
  for (const AutoplayMilestone& m : bot_->milestones())
    if (m.at < 0) err_ << (any ? ", " : " ") << m.name, any = true;
  err_ << (any ? "" : " nothing") << "\n";
}

int RunAutoplayHeadless(GameContext& game, const CommandLine& cl, std::ostream& err) {
  AutoplayRun run(game, cl, err);
  do game.world->Step();
  while (run.AfterFrame() && !engine::StopRequested());
  run.Finish();
  game.store().Commit();
  err << Summary(game) << "\n";
  return run.stuck().empty() ? 0 : 1;
}

}  // namespace app
