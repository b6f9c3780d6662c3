/*
 * Holds the table of casino progress steps and tests a save against it. Flag steps are read from
 * the store passed in, while star steps ask GameDatabase and ignore that store, so the two agree
 * only when both look at the same save.
 */
#include "app/milestones.h"

#include "platform/store.h"
#include "state/game_database.h"

namespace app {

const std::vector<Milestone>& Milestones() {
  using H = Milestone::How;
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  // Both star steps share one key and differ only in value, so a key alone does not identify a
  // step.
  static const std::vector<Milestone> steps = {
      {"table One", "Roulette One", 1, H::Flag, "MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1},
      {"exchanger", "Exchanger One", 3, H::Flag, "EXCHANGER_CURRENT_UNLOCKED_1", 1},
      {"lobby", "Lobby", 5, H::Flag, "MINIGAME_LOBBY_UNLOCKED", 1},
      {"dice room", "Dice room", 10, H::Flag, "MINIGAME_DICE_UNLOCKED", 1},
      {"card room", "Card room", 15, H::Flag, "MINIGAME_CARD_UNLOCKED", 1},
      {"restaurant", "Restaurant", 20, H::Stars, "DATA_CASINOSTARLEVELINT_VALUE", 2},
      {"horse room", "Horse room", 30, H::Flag, "MINIGAME_HORSE_UNLOCKED", 1},
      {"car room", "Car room", 40, H::Flag, "MINIGAME_CAR_UNLOCKED", 1},
      {"bar", "Bar", 60, H::Stars, "DATA_CASINOSTARLEVELINT_VALUE", 4},
  };
  return steps;
}

bool Reached(const Milestone& m, const engine::KvStore& store) {
  // Stars as the game reads them: clamped to its star table.
  if (m.how == Milestone::How::Stars) return GameDatabase::CasinoStarLevelINT() >= m.value;
  // A missing key reads as 0 and so counts as not reached. Equality is meant literally: a flag
  // holding 2 would not count.
  return store.GetInt(m.key, 0) == m.value;
}

std::string MilestoneList() {
  std::string s;
  for (const Milestone& m : Milestones())
    s += std::string(m.name) + "\t" + m.key + (m.how == Milestone::How::Stars ? " >= " : " = ") +
         std::to_string(m.value) + "\n";
  return s;
}

}  // namespace app
