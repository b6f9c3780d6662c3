/*
 * Delivers scene events: Dispatch builds an EventArg for each listener it calls, from that
 * listener's own constant and the integer shared by the whole invocation, and the typed getters
 * choose between the two. A constant the getter can use wins over the call-time integer. One of
 * another type is passed over without an error.
 */
#include "platform/scene_event.h"

namespace engine {

int EventArg::Int(int def) const {
  // A float constant is not rounded: with constant 2.5 and call argument 7, this returns 7.
  if (auto* v = std::get_if<int>(&constant)) return *v;
  if (callArg) return *callArg;
  return def;
}

float EventArg::Float(float def) const {
  if (auto* v = std::get_if<float>(&constant)) return *v;
  if (auto* v = std::get_if<int>(&constant)) return static_cast<float>(*v);
  if (callArg) return static_cast<float>(*callArg);
  return def;
}

bool EventArg::Bool(bool def) const {
  if (auto* v = std::get_if<bool>(&constant)) return *v;
  if (auto* v = std::get_if<int>(&constant)) return *v != 0;
  if (callArg) return *callArg != 0;
  return def;
}

std::string EventArg::Text(const std::string& def) const {
  if (auto* v = std::get_if<std::string>(&constant)) return *v;
  return def;
}

void SceneEvent::AddListener(std::function<void(const EventArg&)> fn, std::string description) {
  Listener l;
  l.description = std::move(description);
  l.call = [fn = std::move(fn)](Object*, const EventArg& a) { fn(a); };
  listeners_.push_back(std::move(l));
}

void SceneEvent::Dispatch(std::optional<int> callArg) const {
  // A listener may change this event (or destroy its owner); call from a copy.
  auto snapshot = listeners_;
  for (const auto& l : snapshot) {
    Object* target = l.target.get();
    // Listeners that don't set needsTarget still run, with a null target.
    if (l.needsTarget && !target) continue;
    EventArg arg;
    arg.constant = l.constant;
    arg.callArg = callArg;
    l.call(target, arg);
  }
}

}  // namespace engine
