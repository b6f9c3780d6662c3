#pragma once
#include <cstdint>
#include <deque>
#include <random>

namespace engine {

// The one seedable source of randomness. Tests may script the next draws: a scripted value is
// returned as-is (clamped into the asked range) before the generator is used again.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }

  // [minInclusive, maxExclusive); returns min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // [min, max], both ends included.
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }

  void ScriptInts(std::initializer_list<int> values) { ints_.insert(ints_.end(), values); }
  void ScriptFloats(std::initializer_list<float> values) { floats_.insert(floats_.end(), values); }
  void ClearScript() {
    ints_.clear();
    floats_.clear();
  }

 private:
  std::mt19937_64 gen_;
  std::deque<int> ints_;
  std::deque<float> floats_;
};

}  // namespace engine
