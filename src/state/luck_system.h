#pragma once
// Decides a table round for the player: a weighted toss against the luck percentage, with a
// streak breaker for percentages of 75 and more.
class LuckSystem {
 public:
  static constexpr float MAX_PERCENTAGE = 100.0f;
  static constexpr float STREAK_PERCENTAGE = 75.0f;
  static constexpr int STREAK_LENGTH = 4;

  // Process-wide and never saved: every table shares them.
  static inline int luckGoodCount = 0;
  static inline int luckBadCount = 0;

  // True means the player wins. The percentage wraps at 100 (100 acts as 0).
  static bool GetLuckChance(float percentage);
};
