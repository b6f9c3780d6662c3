/*
 * Feeds tables of rolls to LuckSystem::GetLuckChance and checks the win or loss of each roll plus
 * the two static counters left at the end. Each roll pairs a percentage with one scripted draw, so
 * its outcome is fixed. The counters carry over between calls, which lets the fourth win or loss
 * at a high percentage be turned around, and is why each case starts by zeroing them.
 */
#include "state/luck_system.h"

#include "state/state_test_support.h"

using LuckSystemTest = StateTest;

// Draws are scripted: 0 always wins (r <= a), 100 always loses unless a wraps to 100 (it cannot).
TEST_F(LuckSystemTest, StreakBreakerWithScriptedDraws) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> rolls;  // (percentage, draw)
    std::vector<bool> results;
    // Counters expected after the last roll. They hold totals, not runs: alternating at 90 leaves
    // 3 and 3. A forced result clears both: in the case at 100, 1 win and 3 losses become 0 and 0
    // on the last roll.
    int good, bad;
  };
  const Case cases[] = {
      {"four wins at 80: the fourth is turned into a loss",
       {{80, 0}, {80, 0}, {80, 0}, {80, 0}},
       {true, true, true, false},
       0,
       0},
      {"four losses at 80: the fourth is turned into a win",
       {{80, 100}, {80, 100}, {80, 100}, {80, 100}},
       {false, false, false, true},
       0,
       0},
      {"below 75 the draws alone decide and the counters only grow",
       {{50, 0}, {50, 0}, {50, 0}, {50, 0}, {50, 0}},
       {true, true, true, true, true},
       5,
       0},
      {"counts from low rolls apply at the next high roll",
       {{50, 0}, {50, 0}, {50, 0}, {80, 0}},
       {true, true, true, false},
       0,
       0},
      {"mixed results never reach four of a kind",
       {{90, 0}, {90, 100}, {90, 0}, {90, 100}, {90, 0}, {90, 100}},
       {true, false, true, false, true, false},
       3,
       3},
      {"100 wraps to 0: only a draw of exactly 0 wins, or the fourth loss",
       {{100, 0}, {100, 0.5f}, {100, 3}, {100, 99}, {100, 50}},
       {true, false, false, false, true},
       0,
       0},
      {"0 wins only on a draw of 0", {{0, 0}, {0, 0.01f}}, {true, false}, 1, 1},
      {"130 acts as 30", {{130, 30}, {130, 30.5f}}, {true, false}, 1, 1},
  };
  for (const Case& c : cases) {
    LuckSystem::luckGoodCount = LuckSystem::luckBadCount = 0;
    std::vector<bool> got;
    for (auto [pct, draw] : c.rolls) {
      world->random().ScriptFloats({draw});
      got.push_back(LuckSystem::GetLuckChance(pct));
    }
    EXPECT_EQ(got, c.results) << c.what;
    EXPECT_EQ(LuckSystem::luckGoodCount, c.good) << c.what;
    EXPECT_EQ(LuckSystem::luckBadCount, c.bad) << c.what;
  }
}
