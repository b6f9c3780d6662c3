#pragma once
// Character animation parameters: named floats, integers and triggers. The renderer reads them
// to pose the figure; tests read the values and how often each trigger fired.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/scene.h"

namespace engine {

class Animator : public Component {
 public:
  // Name to identifier, stable for the whole run (the same name gives the same id everywhere).
  static int StringToHash(std::string_view name);
  static const std::string& NameOf(int id);

  void SetFloat(int id, float v) { floats_[id] = v; }
  void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetInteger(int id, int v) { ints_[id] = v; }
  void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v); }
  int GetInteger(int id) const;
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  void SetTrigger(int id) {
    ++triggerCounts_[id];
    pendingTriggers_[id] = true;
  }
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int id) { pendingTriggers_[id] = false; }
  int TriggerCount(int id) const;
  int TriggerCount(std::string_view name) const { return TriggerCount(StringToHash(name)); }
  // A set trigger stays pending until the pose consumes it.
  bool ConsumeTrigger(int id);
  void SetBool(std::string_view name, bool v) { SetInteger(name, v ? 1 : 0); }
  float speed = 1.0f;

 private:
  std::unordered_map<int, float> floats_;
  std::unordered_map<int, int> ints_;
  std::unordered_map<int, int> triggerCounts_;
  std::unordered_map<int, bool> pendingTriggers_;
};

// The animator on an object or, failing that, among its children.
Animator* FindAnimator(Object& obj);

}  // namespace engine
