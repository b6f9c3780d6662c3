#include "platform/random.h"

#include <algorithm>

namespace engine {

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  if (!ints_.empty()) {
    int v = ints_.front();
    ints_.pop_front();
    return std::clamp(v, lo, hi - 1);
  }
  // Own arithmetic instead of std::uniform_int_distribution so runs repeat across standard libraries.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = gen_();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::Range(float lo, float hi) {
  if (!floats_.empty()) {
    float v = floats_.front();
    floats_.pop_front();
    return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
  }
  // 24 random bits over [0, 2^24] inclusive so both ends can be drawn.
  uint64_t r = gen_() % ((1ull << 24) + 1);
  double t = static_cast<double>(r) / static_cast<double>(1ull << 24);
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
}

}  // namespace engine
