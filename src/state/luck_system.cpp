#include "state/luck_system.h"

#include <climits>
#include <cmath>

#include "platform/world.h"

namespace {
// Below 75 % the counters only ever grow; saturate rather than overflow in a very long session.
void Bump(int& counter) {
  if (counter < INT_MAX) ++counter;
}
}  // namespace

bool LuckSystem::GetLuckChance(float percentage) {
  float a = std::fmod(percentage, MAX_PERCENTAGE);
  float r = engine::World::Get().random().Range(0.0f, MAX_PERCENTAGE);
  bool result = r <= a;
  Bump(result ? luckGoodCount : luckBadCount);
  if (percentage < STREAK_PERCENTAGE) return result;
  if (luckGoodCount >= STREAK_LENGTH) {
    luckGoodCount = luckBadCount = 0;
    result = false;
  }
  if (luckBadCount >= STREAK_LENGTH) {
    luckGoodCount = luckBadCount = 0;
    return true;
  }
  return result;
}
