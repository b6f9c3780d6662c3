#pragma once
// How the autoplay chooses: a task on what it sees (observation.h), carried on until done (walk
// to its spot, stand there while the spot gives or takes, then the next), and the panels a round
// or a spot opens. A policy sees only the Observation and acts only through Hands, so its choices
// are tested as tables of cases (tests/app/autoplay_policy_test.cpp).
//
// Sensible (policy_sensible.cpp): follow the tutorial's hint, pay into the cheapest unlock or
// upgrade the money allows, collect the venues, floor and table chips, exchange them, a round now
// and then. Random (policy_random.cpp): whatever it can afford in random order, random stakes,
// panels left at random.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/autoplay/observation.h"

namespace app::autoplay {

// The last whole number in a text ("INCREMENT 10" is 10), or 0: how the policies read the stake.
int TrailingNumber(const std::string& text);

enum class Task { None, Tutorial, Pay, TableUpgrade, Collect, Exchange, Venue, FloorChip, Round, Idle, Shop };
// "pay", "collect", ... for messages.
const char* TaskName(Task task);

// A task that may be started: what, where, and what it is ranked by.
struct Candidate {
  Task task = Task::None;
  engine::ObjectRef target;
  engine::Vec3 at{0.0f};
  bool present = false;  // the target is there to walk to
  int price = 0;         // what it is ranked by (sensible: the price, weighted)
  int table = -1;        // index into Observation::tables
};

class Policy {
 public:
  Policy(uint64_t seed, Hands& hands) : rng_(seed), hands_(hands) {}
  virtual ~Policy() = default;
  Policy(const Policy&) = delete;
  Policy& operator=(const Policy&) = delete;

  // One decision on what is seen now: a panel, else the task under way, else a new task. True
  // when a panel took the decision.
  bool Decide(const Observation& seen);
  // The stick for this frame: on along the walk to the task's spot until there.
  void Steer(const Glance& now);

  Task task() const { return task_; }
  // What the task under way walks to (the view is asked how it stands).
  const engine::ObjectRef& target() const { return current_.target; }
  bool arrived() const { return arrived_; }
  int roundsPlayed() const { return roundsPlayed_; }

 protected:
  virtual bool HandlePanels(const Observation& seen) = 0;
  virtual void HandleBetting(const Observation& seen) = 0;
  virtual void ChooseTask(const Observation& seen) = 0;

  // The home screen's Play button and the betting panel, for either policy: true while one of
  // them took the decision.
  bool HandleRoundPanel(const Observation& seen);
  bool ContinueTask(const Observation& seen);
  bool StartTask(const Observation& seen, const Candidate& c, float reach);
  void EndTask(double blockFor = 0);
  bool Detour(engine::Vec3 at);
  bool Blocked(const engine::ObjectRef& o) const;
  void Block(const engine::ObjectRef& o, double seconds);
  static Candidate To(Task task, const Spot& spot, int price = 0, int table = -1) {
    return {task, spot.ref, spot.at, spot.present, price, table};
  }

  std::mt19937_64 rng_;
  Hands& hands_;
  double now_ = 0;  // game time of the decision or frame under way

  // The task under way.
  Task task_ = Task::None;
  Candidate current_;
  engine::Vec3 goal_{0.0f};
  // Points walked through before the goal: a step off a spot stood on (so it is entered again),
  // the corners round an obstacle the walk got stuck at.
  std::vector<engine::Vec3> vias_;
  int detours_ = 0;
  float reach_ = 0.3f;
  bool arrived_ = false;
  double arrivedAt_ = 0, lastProgress_ = 0;
  int upgradePresses_ = 0;
  int progressMoney_ = 0, progressChips_ = 0, progressPrice_ = 0;
  engine::Vec3 stuckFrom_{0.0f};
  double stuckSince_ = 0;
  struct BlockEntry {
    engine::ObjectRef object;
    double until;
  };
  std::vector<BlockEntry> blocked_;
  std::vector<Candidate> candidates_;  // kept between decisions: no allocation each time

  // The betting panel.
  bool panelSeen_ = false;
  int stakesWanted_ = 0, stakesPlaced_ = 0, side_ = 0;
  double nextPress_ = 0;
  double lastRoundEnd_ = -1000;
  int roundsPlayed_ = 0;
};

class SensiblePolicy final : public Policy {
 public:
  using Policy::Policy;

 private:
  bool HandlePanels(const Observation& seen) override;
  void HandleBetting(const Observation& seen) override;
  void ChooseTask(const Observation& seen) override;
};

class RandomPolicy final : public Policy {
 public:
  using Policy::Policy;

 private:
  bool HandlePanels(const Observation& seen) override;
  void HandleBetting(const Observation& seen) override;
  void ChooseTask(const Observation& seen) override;
  int panelPresses_ = 0;     // presses on the open shop or upgrade panel
  bool leaveRound_ = false;  // close the round before it ends
};

}  // namespace app::autoplay
