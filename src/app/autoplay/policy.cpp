// What both policies share: the round's panel, starting, carrying on and ending a task, walking
// round what the walk bumps into, and the targets given up for a while.
#include "app/autoplay/policy.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "app/player_hands.h"

namespace app::autoplay {

namespace {

// Standing on a spot that changes nothing for this long ends the task (a pad that keeps money
// back, a pile that ran dry, a venue with nothing earned).
constexpr double kStallSeconds = 2.5;
// Walking that gets no closer than this in kStuckSeconds gives the target up for a while.
constexpr float kStuckMetres = 0.4f;
constexpr double kStuckSeconds = 4.0;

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

const char* TaskName(Task task) {
  static const char* names[] = {"nothing", "tutorial", "pay",   "table upgrade", "collect", "exchange",
                                "venue",   "chips",    "round", "wait",          "shop"};
  return names[static_cast<int>(task)];
}

bool Policy::Decide(const Observation& seen) {
  now_ = seen.now;
  if (HandlePanels(seen)) return true;
  if (task_ == Task::None || !ContinueTask(seen)) ChooseTask(seen);
  return false;
}

bool Policy::HandleRoundPanel(const Observation& seen) {
  for (const Widget& play : seen.playButtons)
    if (play.usable) {
      hands_.Press(play.ref);
      return true;
    }
  if (seen.betting.shown) {
    HandleBetting(seen);
    return true;
  }
  if (panelSeen_) {
    // The round is over and its panel closed: off the play point before the replay arms.
    panelSeen_ = false;
    if (stakesPlaced_ > 0) ++roundsPlayed_;
    lastRoundEnd_ = now_;
    if (task_ == Task::Round || task_ == Task::Tutorial) EndTask();
  }
  return false;
}

bool Policy::Blocked(const engine::ObjectRef& o) const {
  for (const BlockEntry& b : blocked_)
    if (b.object == o && b.until > now_) return true;
  return false;
}

void Policy::Block(const engine::ObjectRef& o, double seconds) {
  blocked_.erase(std::remove_if(blocked_.begin(), blocked_.end(),
                                [&](const BlockEntry& b) { return b.until <= now_ || b.object == o; }),
                 blocked_.end());
  blocked_.push_back({o, now_ + seconds});
}

// The walk is stuck at an obstacle (a table the navigation mesh let through): walk round the
// box in front by one or two of its corners, whichever way is shorter.
bool Policy::Detour(engine::Vec3 at) {
  const engine::Vec3 goal = vias_.empty() ? goal_ : vias_.front();
  engine::Vec3 dir = goal - at;
  float len = std::hypot(dir.x, dir.z);
  if (len < 0.1f) return false;
  dir = dir * (1.0f / len);
  const engine::Vec3 ahead = at + dir * 0.7f;
  const Box2* hit = nullptr;
  Box2 found{};
  for (const Box2& box : hands_.Obstacles()) {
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
  hands_.ClearWalk();
  return true;
}

bool Policy::StartTask(const Observation& seen, const Candidate& c, float reach) {
  if (!c.present) return false;
  engine::Vec3 at = seen.player;
  engine::Vec3 goal = c.at;
  if (!hands_.Reachable(at, goal)) {
    Block(c.target, 30);
    return false;
  }
  task_ = c.task;
  current_ = c;
  goal_ = goal;
  reach_ = reach;
  arrived_ = false;
  upgradePresses_ = 0;
  stuckFrom_ = at;
  stuckSince_ = now_;
  // Standing on the spot already: step off first, so that it is entered again.
  vias_.clear();
  detours_ = 0;
  if (FloorDistance(at, goal) < 1.6f && c.task != Task::Idle && c.task != Task::FloorChip) {
    engine::Vec3 away = at - goal;
    float len = std::hypot(away.x, away.z);
    if (len < 0.1f) away = engine::Vec3(-1.0f, 0.0f, 0.0f), len = 1.0f;
    engine::Vec3 via = goal + away * (2.2f / len);
    via.y = goal.y;
    if (!hands_.Reachable(at, via)) via = goal + engine::Vec3(-2.2f, 0.0f, 0.0f);
    vias_.push_back(via);
  }
  hands_.ClearWalk();
  return true;
}

void Policy::EndTask(double blockFor) {
  // A target that is gone is blocked harmlessly: nothing there can be chosen again.
  if (blockFor > 0 && current_.target != engine::ObjectRef()) Block(current_.target, blockFor);
  task_ = Task::None;
  current_ = Candidate{};
  arrived_ = false;
  vias_.clear();
  hands_.ClearWalk();
  hands_.ReleaseStick();
}

void Policy::Steer(const Glance& now) {
  now_ = now.now;
  if (task_ == Task::None || arrived_ || panelSeen_) return;
  engine::Vec3 at = now.player;
  engine::Vec3 goal = vias_.empty() ? goal_ : vias_.front();
  float reach = vias_.empty() ? reach_ : 0.5f;
  if (hands_.Walk(at, goal, reach)) return;
  hands_.ClearWalk();
  if (!vias_.empty()) {
    vias_.erase(vias_.begin());
    return;
  }
  // There: let go of the stick (pads pay only to a player standing still).
  hands_.ReleaseStick();
  arrived_ = true;
  arrivedAt_ = now.now;
  lastProgress_ = now.now;
  progressMoney_ = now.money;
  progressChips_ = now.chips;
  progressPrice_ = -1;
}

// Whether the task goes on; false once it is done (and ended).
bool Policy::ContinueTask(const Observation& seen) {
  const Observation::Target& target = seen.target;
  if (!target.present || target.dying) {
    EndTask();
    return false;
  }
  const double now = now_;
  if (!arrived_) {
    // Walking: give the target up when the walk gets nowhere.
    engine::Vec3 at = seen.player;
    if (FloorDistance(at, stuckFrom_) > kStuckMetres) {
      stuckFrom_ = at;
      stuckSince_ = now;
    } else if (now - stuckSince_ > kStuckSeconds / 3) {
      // Against something the walk's plan missed: round it by its corners, or give up.
      stuckSince_ = now;
      if (++detours_ > 3 || !Detour(at)) {
        EndTask(20);
        return false;
      }
    }
    // A floor chip picked up on the way, a target that went away.
    if (!target.shown || (task_ == Task::FloorChip && !target.chip)) {
      EndTask();
      return false;
    }
    if (task_ == Task::Tutorial && seen.tutorialTarget.ref != current_.target) {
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
      done = seen.tutorialTarget.ref != current_.target;
      if (seen.money != progressMoney_ || seen.chips != progressChips_) progressed = true;
      // A step that passes by itself (or waits for a round) is waited for, not stalled.
      if (now - arrivedAt_ < 12.0) progressed = true;
      break;
    case Task::Pay: {
      int price = -1;
      for (const PadSeen& p : seen.pads)
        if (p.ref == current_.target) price = p.price;
      done = !target.shown || seen.money <= 0 || price < 0 ||
             (progressPrice_ >= 0 && price > progressPrice_);  // a level paid: the next one costs more
      if (seen.money != progressMoney_) progressed = true;
      progressPrice_ = price;
      break;
    }
    case Task::TableUpgrade:
      // The panel opens on arrival (HandlePanels buys); without it there is nothing to do.
      done = now - arrivedAt_ > 1.5;
      progressed = true;
      break;
    case Task::Collect: {
      const TableSeen& t = seen.tables[static_cast<size_t>(current_.table)];
      done = !t.present || t.chips == 0;
      if (seen.chips != progressChips_) progressed = true;
      break;
    }
    case Task::Exchange:
      done = seen.chips <= 0;
      if (seen.chips != progressChips_) progressed = true;
      break;
    case Task::Venue: {
      const VenueSeen* v = nullptr;
      for (const VenueSeen& venue : seen.venues)
        if (venue.ref == current_.target && venue.venue) v = &venue;
      done = !v || v->money < 100;
      if (seen.money != progressMoney_) progressed = true;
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
    progressMoney_ = seen.money;
    progressChips_ = seen.chips;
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

}  // namespace app::autoplay
