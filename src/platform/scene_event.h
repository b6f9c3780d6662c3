#pragma once
// Events wired by the scene data: a list of (target object, component, operation, constant
// argument) entries resolved at load. Code may also add listeners. Invoking calls each live
// listener in order; a listener whose object is gone is skipped.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/scene.h"

namespace engine {

// What an operation receives: the constant the scene data gave (if any) and the integer the
// caller passed at invoke time (if any).
struct EventArg {
  using Constant = std::variant<std::monostate, bool, int, float, std::string>;
  Constant constant;
  std::optional<int> callArg;

  bool HasConstant() const { return !std::holds_alternative<std::monostate>(constant); }
  // The constant when it is of the asked type; otherwise the call-time integer; otherwise def.
  int Int(int def = 0) const;
  float Float(float def = 0.0f) const;  // an integer constant or call argument converts
  bool Bool(bool def = false) const;    // an integer constant or call argument: non-zero is true
  std::string Text(const std::string& def = "") const;
};

class SceneEvent {
 public:
  struct Listener {
    ObjectRef target;          // none for listeners added by code without an object
    bool needsTarget = false;  // skip the call once the target object is gone
    std::string description;   // "Casino/Pad One:MachineUnlock.Unlock" for logs and dumps
    EventArg::Constant constant;
    std::function<void(Object* target, const EventArg&)> call;
  };

  void Invoke() const { Dispatch(std::nullopt); }
  void Invoke(int callArg) const { Dispatch(callArg); }
  bool HasListener() const { return !listeners_.empty(); }
  size_t ListenerCount() const { return listeners_.size(); }
  const std::vector<Listener>& Listeners() const { return listeners_; }

  // Code-wired listener (not bound to an object).
  void AddListener(std::function<void(const EventArg&)> fn, std::string description = "code");
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void Clear() { listeners_.clear(); }

 private:
  void Dispatch(std::optional<int> callArg) const;
  std::vector<Listener> listeners_;
};

}  // namespace engine
