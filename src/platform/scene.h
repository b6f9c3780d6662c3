#pragma once
// The scene and object model: objects with a transform, tag, shown state, parent and children;
// components attached to objects; weak handles that read as none once their object is gone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math.h"

namespace engine {

class World;
class Object;
class Component;
struct RoutineHandle;

// Weak handle to an object: generation-checked, so it reads as none from the moment the object
// is destroyed (its memory goes at the end of the frame).
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const Object* o);  // NOLINT: implicit, so fields take pointers naturally
  ObjectRef(const Object& o) : ObjectRef(&o) {}
  Object* get() const;
  Object* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const {
    return world_ == o.world_ && index_ == o.index_ && gen_ == o.gen_;
  }
  bool SameAs(const Object* o) const { return *this == ObjectRef(o); }

 private:
  World* world_ = nullptr;
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

// A recipe for an object subtree (a prefab): the scene data and tests both make them.
struct Template {
  std::string name;
  // Builds a fresh subtree at the scene root and returns its root. Hooks run after it returns.
  std::function<Object&(World&)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  World& world() const { return *world_; }
  ObjectRef ref() const { return ObjectRef(this); }
  uint32_t id() const { return index_; }

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  std::string tag = "Untagged";
  bool CompareTag(std::string_view t) const { return tag == t; }
  // Any label the renderer or overlay wants (layer names, notes); not read by game rules.
  int layer = 0;

  // Shown state.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }

  // Hierarchy.
  Object* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Object* GetChild(int i) const;
  const std::vector<Object*>& children() const { return children_; }
  // Relative path "a/b/c" below this object; nullptr when absent.
  Object* Find(std::string_view path) const;
  // Path from the scene root, "Root/Child".
  std::string Path() const;
  void SetParent(Object* newParent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  bool IsChildOf(const Object* ancestor) const;

  // Transform (local values are stored; world values are derived).
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalScale(float s) { SetLocalScale(Vec3(s)); }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }

  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  const Mat4& localToWorld() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3(0, 1, 0));
  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(Vec3 eulerDegrees);

  // Components.
  template <class T, class... A>
  T& AddComponent(A&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  bool HasComponent(const Component* c) const;
  // The attached, not removed component with this serial; nullptr when there is none.
  Component* ComponentBySerial(uint64_t serial) const;

 private:
  friend class World;
  friend class ObjectRef;
  Object(World* w, uint32_t index, uint32_t gen, std::string name);
  void MarkDirty() const;
  Component& AttachComponent(std::unique_ptr<Component> c);

  World* world_;
  uint32_t index_;
  uint32_t gen_;
  std::string name_;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPosition_{0.0f};
  Quat localRotation_ = IdentityQuat();
  Vec3 localScale_{1.0f};
  mutable Mat4 world_cache_{1.0f};
  mutable bool dirty_ = true;
};

// Base of every behaviour. Hooks run in the frame order of the host: Awake at creation (also on
// hidden objects), OnEnable when active, Start before the first Update, OnDisable when hidden or
// disabled, OnDestroy when destroyed.
class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& gameObject() const { return *object_; }
  Object* object() const { return object_; }
  World& world() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;
  bool removed() const { return removed_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base hooks note that they ran: a component without its own Update or LateUpdate is then
  // skipped by the frame loop (most components of a scene have neither).
  virtual void Update() { emptyHooks_ |= kNoUpdate; }
  virtual void LateUpdate() { emptyHooks_ |= kNoLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Trigger contacts with another object's body or volume.
  virtual void OnTriggerEnter(Object& /*other*/) {}
  virtual void OnTriggerStay(Object& /*other*/) {}
  virtual void OnTriggerExit(Object& /*other*/) {}

  // Timed routines (see routine.h); named ones can be stopped by name.
  RoutineHandle StartCoroutine(struct Routine routine);
  RoutineHandle StartCoroutine(std::string name, struct Routine routine);
  void StopCoroutine(std::string_view name);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();
  bool IsRoutineRunning(std::string_view name) const;

  // Scheduled calls: run fn after delay seconds (never before the next frame).
  void Invoke(std::string name, double delay, std::function<void()> fn);
  void InvokeRepeating(std::string name, double delay, double rate, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Unique in its world and never reused: what CompRef and the services key a component by.
  // Also the creation order (Update order).
  uint64_t serial() const { return serial_; }
  // Expires when the component's memory goes; life-bound subscriptions (events.h) hold it weakly.
  std::weak_ptr<void> lifeToken() const {
    if (!lifeToken_) lifeToken_ = std::make_shared<char>(0);
    return lifeToken_;
  }

 private:
  friend class World;
  friend class Object;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;
  bool started_ = false;
  bool removed_ = false;
  bool destroyHookCalled_ = false;
  uint64_t serial_ = 0;
  size_t listIndex_ = kNotListed;  // in World's update list
  static constexpr uint8_t kNoUpdate = 1, kNoLateUpdate = 2, kNoHooks = kNoUpdate | kNoLateUpdate;
  static constexpr size_t kNotListed = static_cast<size_t>(-1);  // listIndex_ of one outside the loop
  uint8_t emptyHooks_ = 0;
  mutable std::shared_ptr<void> lifeToken_;
};

// Weak reference to a component: none once its object is destroyed or the component removed.
// It finds the component by its serial, never by address: a removed component's memory may hold
// another component of the same object later.
template <class T>
class CompRef {
 public:
  CompRef() = default;
  CompRef(T* c) : obj_(c ? c->object() : nullptr), serial_(c ? c->serial() : 0) {}  // NOLINT
  T* get() const {
    Object* o = obj_.get();
    if (!o || serial_ == 0) return nullptr;
    Component* c = o->ComponentBySerial(serial_);
    return c ? static_cast<T*>(c) : nullptr;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const CompRef& o) const { return get() == o.get(); }

 private:
  ObjectRef obj_;
  uint64_t serial_ = 0;
};

// ---- template definitions ----

template <class T, class... A>
T& Object::AddComponent(A&&... args) {
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  // A type that declares no Update (or LateUpdate) of its own does nothing there: the frame loop
  // need not visit it.
  using Hook = void (Component::*)();
  c->emptyHooks_ = (std::is_same_v<decltype(&T::Update), Hook> ? Component::kNoUpdate : 0) |
                   (std::is_same_v<decltype(&T::LateUpdate), Hook> ? Component::kNoLateUpdate : 0);
  T& ref = *c;
  AttachComponent(std::move(c));
  return ref;
}

template <class T>
T* Object::GetComponent() const {
  for (const auto& c : components_)
    if (!c->removed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Object* ch : children_) {
    if (!includeInactive && !ch->activeSelf()) continue;
    if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::function<void(const Object*)> walk = [&](const Object* o) {
    if (!includeInactive && !o->activeSelf()) return;
    for (const auto& c : o->components_)
      if (!c->removed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Object* ch : o->children_) walk(ch);
  };
  if (includeInactive || activeInHierarchy()) walk(this);
  return out;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

// Shows or hides what a scene reference points at; a reference to nothing is left alone (scene
// data may leave optional pieces out).
inline void SetShown(const ObjectRef& o, bool shown) {
  if (Object* obj = o.get()) obj->SetActive(shown);
}
template <class T>
void SetShown(const CompRef<T>& c, bool shown) {
  if (T* t = c.get()) t->gameObject().SetActive(shown);
}

}  // namespace engine
