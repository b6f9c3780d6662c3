/*
 * Keeps animation parameters by integer id, with one name table shared by all animators. Reading a
 * parameter that was never set gives zero and adds no entry.
 */
#include "platform/animator.h"

#include <vector>

namespace engine {

namespace {
// Looked up by string_view without making a string: names are asked for every frame.
struct NameHash {
  using is_transparent = void;
  // Transparent lookup needs both this hash and the std::equal_to<> of the map.
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Names {
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
  std::vector<std::string> names;
};
Names& Table() {
  static Names t;
  return t;
}
}  // namespace

int Animator::StringToHash(std::string_view name) {
  Names& t = Table();
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  // Ids start at 1 and follow the order of first use, so 0 never names anything.
  int id = static_cast<int>(t.names.size()) + 1;
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Animator::NameOf(int id) {
  static const std::string none;
  Names& t = Table();
  if (id < 1 || id > static_cast<int>(t.names.size())) return none;
  // The reference holds only until a new name is added, since the vector may then move its
  // strings.
  return t.names[static_cast<size_t>(id - 1)];
}

float Animator::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.0f : it->second;
}

int Animator::GetInteger(int id) const {
  auto it = ints_.find(id);
  return it == ints_.end() ? 0 : it->second;
}

int Animator::TriggerCount(int id) const {
  auto it = triggerCounts_.find(id);
  return it == triggerCounts_.end() ? 0 : it->second;
}

bool Animator::ConsumeTrigger(int id) {
  auto it = pendingTriggers_.find(id);
  // Clears the pending flag only; TriggerCount keeps its total.
  if (it == pendingTriggers_.end() || !it->second) return false;
  it->second = false;
  return true;
}

Animator* FindAnimator(Object& obj) {
  if (auto* a = obj.GetComponent<Animator>()) return a;
  return obj.GetComponentInChildren<Animator>(true);
}

}  // namespace engine
