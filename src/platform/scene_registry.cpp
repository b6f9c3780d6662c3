// The per-type registry of loadable components and of the operations scene-wired events call.
#include "platform/scene_data.h"
#include "platform/world.h"

namespace engine {

// Holds two lookup tables behind scene loading: component types by name, and operations on whole
// objects by name. The constructor adds the built-in object operations, and the lookups return a
// pointer into the table or null for an unknown name, so callers must check. The name lists feed
// the choices shown in error messages.
SceneRegistry::SceneRegistry() {
  ObjectOperation("show", [](Object& o, const EventArg&) { o.SetActive(true); });
  ObjectOperation("hide", [](Object& o, const EventArg&) { o.SetActive(false); });
  ObjectOperation("SetActive", [](Object& o, const EventArg& a) { o.SetActive(a.Bool(true)); });
  ObjectOperation("Destroy", [](Object& o, const EventArg&) { o.world().Destroy(&o); });
}

void SceneRegistry::ObjectOperation(const std::string& op, std::function<void(Object&, const EventArg&)> fn) {
  // Registering a name again replaces the earlier operation, built-in ones included.
  objectOps_[op] = std::move(fn);
}

const SceneRegistry::TypeInfo* SceneRegistry::Find(std::string_view typeName) const {
  auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : &it->second;
}

const std::function<void(Object&, const EventArg&)>* SceneRegistry::FindObjectOp(std::string_view op) const {
  auto it = objectOps_.find(op);
  return it == objectOps_.end() ? nullptr : &it->second;
}

std::string SceneRegistry::LabelOf(const std::type_info& t) const {
  auto it = labels_.find(std::type_index(t));
  // A type without a label falls back to the compiler's own name for it, which differs between
  // compilers.
  return it == labels_.end() ? std::string(t.name()) : it->second;
}

std::vector<std::string> SceneRegistry::TypeNames() const {
  std::vector<std::string> out;
  for (const auto& [n, info] : types_)
    if (info.create) out.push_back(n);
  return out;
}

std::vector<std::string> SceneRegistry::ObjectOpNames() const {
  std::vector<std::string> out;
  for (const auto& [n, f] : objectOps_) out.push_back(n);
  return out;
}

}  // namespace engine
