/*
 * Keeps the object tree: parent links, shown state, cached world matrices and attached components.
 * Local transform values are stored; a change marks the object and everything below it dirty, and
 * localToWorld rebuilds the matrix on the next read, parents first. Changes of shown state and of
 * components are reported to the World, and timed routines go to the scheduler reached through it.
 * An ObjectRef holds an index and a generation, and asks the World for the object at each read.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/world.h"

namespace engine {

// A null or already destroyed object gives an empty handle, equal to a default one, since the
// three fields keep their zero values.
ObjectRef::ObjectRef(const Object* o) {
  if (o && !o->destroyed_) {
    world_ = o->world_;
    index_ = o->index_;
    gen_ = o->gen_;
  }
}

Object* ObjectRef::get() const {
  return world_ ? world_->ObjectAt(index_, gen_) : nullptr;
}

Object::Object(World* w, uint32_t index, uint32_t gen, std::string name)
    : world_(w), index_(index), gen_(gen), name_(std::move(name)) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return !destroyed_;
}

void Object::SetActive(bool active) {
  if (destroyed_ || activeSelf_ == active) return;
  // Under a hidden parent the flag changes without a notice, because the object stays hidden
  // either way.
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = active;
  if (parentActive) world_->OnActiveChanged(*this, active);
}

Object* Object::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[static_cast<size_t>(i)];
}

// Takes one name per step, so "a//b" reads like "a/b" and an empty path gives this object. The
// first child with a matching name is followed, without going back to try a namesake.
Object* Object::Find(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Object* next = nullptr;
    for (Object* ch : cur->children_)
      if (ch->name_ == part) {
        next = ch;
        break;
      }
    cur = next;
  }
  return const_cast<Object*>(cur);
}

std::string Object::Path() const {
  std::string p = name_;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

int Object::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

// Puts the object last among the new parent's children, or at the scene root for null.
void Object::SetParent(Object* newParent, bool worldPositionStays) {
  if (newParent == parent_ || destroyed_) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  if (newParent && newParent->destroyed_) {
    // A destroyed subtree is freed at the end of the frame: whatever joins it goes the same way,
    // with its hooks, routines, calls and tweens ended as for any destroyed object.
    world_->Destroy(this);
    return;
  }
  // World values depend on the old parents, so they are read before the links change.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasActive = activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    Quat pr = parent_ ? parent_->rotation() : IdentityQuat();
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    localRotation_ = glm::normalize(glm::inverse(pr) * wr);
    // World scale 6 under a parent scale of 2 gives local 3; an axis the parent flattens to 0 gets
    // 0 instead of a division by zero.
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
  }
  MarkDirty();
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive && activeSelf_) world_->OnActiveChanged(*this, nowActive);
}

void Object::MarkDirty() const {
  // A dirty object has only dirty descendants, so the walk can stop here. Every change to a
  // transform or parent must keep that true, or stale matrices are served.
  if (dirty_) return;
  dirty_ = true;
  for (Object* ch : children_) ch->MarkDirty();
}

void Object::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  dirty_ = true;
  for (Object* ch : children_) ch->MarkDirty();
}

void Object::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  dirty_ = true;
  for (Object* ch : children_) ch->MarkDirty();
}

void Object::SetLocalScale(Vec3 s) {
  localScale_ = s;
  dirty_ = true;
  for (Object* ch : children_) ch->MarkDirty();
}

const Mat4& Object::localToWorld() const {
  if (dirty_) {
    // Scale applies first, then rotation, then translation. Asking the parent for its matrix
    // cleans it before this object, which MarkDirty relies on.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    world_cache_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_cache_;
}

Vec3 Object::position() const {
  if (!parent_) return localPosition_;
  return Vec3(localToWorld()[3]);
}

void Object::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// Multiplies the stored rotations up the chain instead of reading the matrix, where scale is mixed
// in.
Quat Object::rotation() const {
  Quat q = localRotation_;
  for (const Object* o = parent_; o; o = o->parent_) q = o->localRotation_ * q;
  return q;
}

void Object::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 Object::lossyScale() const {
  Vec3 s = localScale_;
  for (const Object* o = parent_; o; o = o->parent_) s *= o->localScale_;
  return s;
}

void Object::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Object::TransformPoint(Vec3 local) const {
  return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
  return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

void Object::LookAt(Vec3 target, Vec3 up) {
  SetRotation(LookRotation(target - position(), up));
}

void Object::Rotate(Vec3 eulerDegrees) {
  // The new turn is multiplied on the right, so it goes around the object's own axes.
  SetLocalRotation(localRotation_ * EulerToQuat(eulerDegrees));
}

bool Object::HasComponent(const Component* c) const {
  for (const auto& p : components_)
    if (p.get() == c) return true;
  return false;
}

Component* Object::ComponentBySerial(uint64_t serial) const {
  // A removed component still in the list counts as absent, so a CompRef to it reads as none.
  for (const auto& p : components_)
    if (p->serial_ == serial) return p->removed_ ? nullptr : p.get();
  return nullptr;
}

Component& Object::AttachComponent(std::unique_ptr<Component> c) {
  // The owner is set before the World hears of the component, since world() and gameObject() go
  // through it. The reference survives the move because only the pointer moves.
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->OnComponentAdded(ref);
  return ref;
}

// ---- Component ----

World& Component::world() const {
  return object_->world();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !removed_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
  // A removed component ignores the call, so no notice goes out for it.
  if (enabled_ == e || removed_) return;
  enabled_ = e;
  object_->world().OnComponentEnabledChanged(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  return StartCoroutine(std::string(), std::move(routine));
}

RoutineHandle Component::StartCoroutine(std::string name, Routine routine) {
  return world().routines().Start(this, std::move(name), std::move(routine));
}

void Component::StopCoroutine(std::string_view name) {
  world().routines().StopByName(this, name);
}
void Component::StopCoroutine(const RoutineHandle& h) {
  // Uses the scheduler named in the handle, not this component's world; a handle without one does
  // nothing.
  if (h.scheduler) h.scheduler->Stop(h.id);
}
void Component::StopAllCoroutines() {
  world().routines().StopAll(this);
}
bool Component::IsRoutineRunning(std::string_view name) const {
  return world().routines().IsRunning(this, name);
}

void Component::Invoke(std::string name, double delay, std::function<void()> fn) {
  // A single call uses the same scheduler entry as a repeating one, with -1.0 in place of the
  // rate.
  world().routines().Invoke(this, std::move(name), delay, -1.0, std::move(fn));
}
void Component::InvokeRepeating(std::string name, double delay, double rate, std::function<void()> fn) {
  world().routines().Invoke(this, std::move(name), delay, rate, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) {
  world().routines().CancelInvoke(this, name);
}
void Component::CancelInvoke() {
  world().routines().CancelInvoke(this, "");
}
bool Component::IsInvoking(std::string_view name) const {
  return world().routines().IsInvoking(this, name);
}

}  // namespace engine
