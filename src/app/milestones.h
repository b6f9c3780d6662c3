#pragma once
// The casino's progress steps, one table for everyone who follows them: the autoplay's milestone
// lines, the balance report's targets and the long play test (casino --list-milestones).
#include <string>
#include <vector>

namespace engine {
class KvStore;
}

namespace app {

struct Milestone {
  const char* name;        // as the autoplay prints it ("dice room")
  const char* reportName;  // the balance report's event for it ("Dice room")
  double targetMinutes;    // the designers' target for a sensible first-time player
  // How it is seen: the stored flag `key` is 1, or (stars) the casino stars are at least `value`.
  enum class How { Flag, Stars };
  How how;
  const char* key;
  int value;
};

// In the order a sensible player reaches them: table One, exchanger, lobby, dice room, card room,
// restaurant, horse room, car room, bar.
const std::vector<Milestone>& Milestones();

// Whether the save shows the step reached.
bool Reached(const Milestone& m, const engine::KvStore& store);

// One line per step, "NAME<tab>KEY = VALUE" (a flag) or "NAME<tab>KEY >= VALUE" (stars), for
// scripts that check the same steps.
std::string MilestoneList();

}  // namespace app
