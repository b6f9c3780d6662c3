/*
 * Animates object transforms, look alphas, UI values and callback-fed numbers over time. A factory
 * such as Move fills a slot through Make and returns a small handle, which finds its state again
 * by slot and generation, so a stale handle does nothing. Advance steps the slots in creation
 * order: it waits out the delay, lets Capture read the start value, then eases progress through
 * Evaluate and hands it to Apply. Per-object lists threaded through the slots let KillAll and
 * HasTweens work without a scan. Killed slots stay in the order list until Compact recycles them
 * at the end of Advance.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/look.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine {

namespace {

// Same tolerance as the routine waits, so 0.1 s at 1/60 s per frame is six frames, not seven.
constexpr double kTimeEpsilon = 1e-6;

// Four parabolas that meet at 1, each later one shallower. For t = 0.5 the second applies: 0.5 -
// 1.5/2.75 is about -0.0455, and 7.5625 times its square plus 0.75 gives 0.7656.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

// e is not clamped, so an ease that overshoots 1 carries the result past b.
Vec3 LerpVec(Vec3 a, Vec3 b, float e) {
  return a + (b - a) * e;
}

// The alpha of an object's own look: its first mesh material, figure or UI graphic.
float LookAlpha(const Object& o) {
  for (const auto& c : o.components()) {
    if (c->removed()) continue;
    if (auto* m = dynamic_cast<const MeshRenderer*>(c.get()))
      return m->materials.empty() ? 1.0f : m->materials.front().alpha;
    if (auto* f = dynamic_cast<const FigureLook*>(c.get())) return f->alpha;
    if (auto* g = dynamic_cast<const Graphic*>(c.get())) return g->color.w;
  }
  // An object with no look counts as opaque, so a fade on it still has a start value.
  return 1.0f;
}

// Writes to every look on the object, while LookAlpha reads only the first: looks that began with
// different alphas all take the same value from the first step.
void SetLookAlpha(Object& o, float a) {
  for (const auto& c : o.components()) {
    if (c->removed()) continue;
    if (auto* m = dynamic_cast<MeshRenderer*>(c.get()))
      m->SetAlpha(a);
    else if (auto* f = dynamic_cast<FigureLook*>(c.get()))
      f->alpha = a;
    else if (auto* g = dynamic_cast<Graphic*>(c.get()))
      g->color.w = a;
  }
}

// sin(x) for x in [0, pi/2] to float precision (within 3e-7); libm's general sinf is most of the
// cost of a step of a sine-eased tween.
float SinQuarter(float x) {
  // Taylor terms to x^11, grouped in pairs so the products do not wait on each other.
  const float x2 = x * x;
  const float x4 = x2 * x2;
  const float x8 = x4 * x4;
  const float p0 = 1.0f - x2 * (1.0f / 6.0f);
  const float p1 = 1.0f / 120.0f - x2 * (1.0f / 5040.0f);
  const float p2 = 1.0f / 362880.0f - x2 * (1.0f / 39916800.0f);
  // Accurate only within the quarter turn. Evaluate keeps to it by handling t outside (0, 1)
  // before it gets here.
  return x * (p0 + x4 * p1 + x8 * p2);
}

}  // namespace

// Maps linear progress to eased progress. Only the input is limited to 0..1; the result may leave
// that range in between. The negated test below also sends NaN to 0.
float Evaluate(Ease ease, float t) {
  // Every curve starts at exactly 0 and ends at exactly 1, so a tween lands on its value.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      // Uses cos(a) = sin(pi/2 - a) to stay in SinQuarter's range. At t = 0.5 this is 1 - sin(45
      // degrees), about 0.293.
      return 1.0f - SinQuarter((1.0f - t) * kPi * 0.5f);  // 1 - cos
    case Ease::OutSine:
      return SinQuarter(t * kPi * 0.5f);
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      float u = 1.0f - t;
      return 1.0f - u * u * u * u * u;
    }
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f;
      constexpr float c3 = c1 + 1.0f;
      float u = t - 1.0f;
      // Rises above 1 before settling: at t = 0.5, u is -0.5 and the result is about 1.088.
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // The first half is the bounce mirrored in time and value, the second half the plain bounce,
      // each scaled to half height. t = 0.25 gives (1 - 0.7656) / 2, about 0.117; t = 0.75 gives
      // about 0.883.
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  return t;
}

// ---- handle ----

Tween& Tween::SetEase(Ease ease) {
  if (owner_)
    if (auto* s = owner_->Find(slot_, gen_)) s->ease = ease;
  return *this;
}

// Takes effect only before the start value is captured. The delay is measured against time counted
// since the tween was made, not since this call; negative or NaN input becomes 0.
Tween& Tween::SetDelay(float seconds) {
  if (owner_)
    if (auto* s = owner_->Find(slot_, gen_); s && s->phase == Tweens::Phase::Waiting)
      s->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

// Ignored once the tween runs, because Capture has by then already folded the start value into the
// target.
Tween& Tween::SetRelative(bool relative) {
  if (owner_)
    if (auto* s = owner_->Find(slot_, gen_); s && s->phase == Tweens::Phase::Waiting) s->relative = relative;
  return *this;
}

// Any negative count is stored as -1, which repeats without end, and 0 is treated as one pass. Can
// be changed while the tween runs.
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (owner_)
    if (auto* s = owner_->Find(slot_, gen_)) {
      s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
      s->loopType = type;
    }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (owner_)
    if (owner_->Find(slot_, gen_)) owner_->extra_[slot_].onComplete = std::move(fn);
  return *this;
}

// hasUpdate mirrors whether a callback is set, so Advance can test the flag in the state without
// touching extra_. An empty function clears both.
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (owner_)
    if (auto* s = owner_->Find(slot_, gen_)) {
      s->hasUpdate = static_cast<bool>(fn);
      owner_->extra_[slot_].onUpdate = std::move(fn);
    }
  return *this;
}

bool Tween::IsActive() const {
  return owner_ && owner_->Find(slot_, gen_) != nullptr;
}

// Stops the tween where it is: no jump to the end value and no onComplete.
void Tween::Kill() {
  if (owner_ && owner_->Find(slot_, gen_)) owner_->Kill(slot_);
}

// ---- service ----

Tweens::Tweens(World& world) : world_(world) {}
Tweens::~Tweens() = default;

// Dead and free slots are treated as missing even when the generation matches. The pointer is good
// only until slots_ next grows, so don't hold it across Make or user code.
Tweens::State* Tweens::Find(uint32_t slot, uint32_t gen) {
  if (slot >= slots_.size()) return nullptr;
  State& s = slots_[slot];
  if (s.gen != gen || s.phase == Phase::Free || s.phase == Phase::Dead) return nullptr;
  return &s;
}

const Tweens::State* Tweens::Find(uint32_t slot, uint32_t gen) const {
  return const_cast<Tweens*>(this)->Find(slot, gen);
}

// Sets up a slot shared by all kinds; the factories then add what their kind needs. A destroyed
// object yields a default handle. Targets that are a single number travel in to.x.
Tween Tweens::Make(Kind kind, Object& obj, float duration, Vec3 to) {
  // A destroyed object takes no new tweens.
  if (obj.destroyed()) return {};
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    // slots_ and extra_ grow together, since one index addresses both.
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    extra_.emplace_back();
  }
  State& s = slots_[slot];
  s.phase = Phase::Waiting;
  s.kind = kind;
  s.obj = ObjectRef(obj);
  extra_[slot].objIndex = obj.id();
  s.duration = duration > 0.0f ? duration : 0.0f;
  // Zero for an instant tween; Advance finishes that case before it would use this.
  s.invDuration = s.duration > 0.0f ? 1.0 / static_cast<double>(s.duration) : 0.0;
  s.to = to;
  s.bornFrame = world_.time().frameCount;
  order_.push_back(slot);
  Link(slot);
  ++live_;
  return Tween(this, slot, s.gen);
}

// Pushes the slot on the front of its object's doubly linked list, with -1 as the end mark. heads_
// is indexed by object id and grows on demand: id 5 with two entries resizes it to 6.
void Tweens::Link(uint32_t slot) {
  Extra& s = extra_[slot];
  uint32_t idx = s.objIndex;
  if (idx >= heads_.size()) heads_.resize(idx + 1, -1);
  s.prevOnObj = -1;
  s.nextOnObj = heads_[idx];
  if (s.nextOnObj >= 0) extra_[static_cast<size_t>(s.nextOnObj)].prevOnObj = static_cast<int32_t>(slot);
  heads_[idx] = static_cast<int32_t>(slot);
}

void Tweens::Unlink(uint32_t slot) {
  Extra& s = extra_[slot];
  // No predecessor means the slot is the list head, so the head entry must move on instead.
  if (s.prevOnObj >= 0) {
    extra_[static_cast<size_t>(s.prevOnObj)].nextOnObj = s.nextOnObj;
  } else {
    heads_[s.objIndex] = s.nextOnObj;
  }
  if (s.nextOnObj >= 0) extra_[static_cast<size_t>(s.nextOnObj)].prevOnObj = s.prevOnObj;
  s.prevOnObj = s.nextOnObj = -1;
}

// Raising the generation makes every handle stale at once, but the slot stays in order_ and off
// the free list. Advance can therefore kill while it iterates, and a new tween cannot take the
// slot before Compact. A second call does nothing.
void Tweens::Kill(uint32_t slot) {
  State& s = slots_[slot];
  if (s.phase == Phase::Free || s.phase == Phase::Dead) return;
  Unlink(slot);
  s.phase = Phase::Dead;
  s.gen++;
  --live_;
  ++dead_;
}

// Ends because Kill unlinks the current head each time round. No completion callbacks run.
void Tweens::KillAll(Object* obj) {
  if (!obj) return;
  uint32_t idx = obj->id();
  if (idx >= heads_.size()) return;
  // Every tween on this index belongs to obj: an index is reused only after its object was
  // destroyed, and destruction empties the list.
  while (heads_[idx] >= 0) Kill(static_cast<uint32_t>(heads_[idx]));
}

bool Tweens::HasTweens(const Object* obj) const {
  if (!obj || obj->destroyed()) return false;
  uint32_t idx = obj->id();
  return idx < heads_.size() && heads_[idx] >= 0;
}

Tween Tweens::Move(Object& obj, Vec3 to, float duration) {
  return Make(Kind::Move, obj, duration, to);
}
Tween Tweens::LocalMove(Object& obj, Vec3 to, float duration) {
  return Make(Kind::LocalMove, obj, duration, to);
}
Tween Tweens::MoveY(Object& obj, float y, float duration) {
  return Make(Kind::MoveY, obj, duration, Vec3(y, 0, 0));
}
Tween Tweens::LocalMoveY(Object& obj, float y, float duration) {
  return Make(Kind::LocalMoveY, obj, duration, Vec3(y, 0, 0));
}

// The target's position now is only a first value. Apply refreshes it on every step while the
// target exists.
Tween Tweens::MoveToward(Object& obj, const Object& target, float duration) {
  Tween t = Make(Kind::MoveToward, obj, duration, target.position());
  if (Find(t.slot_, t.gen_)) extra_[t.slot_].other = ObjectRef(target);
  return t;
}

Tween Tweens::Rotate(Object& obj, Vec3 euler, float duration) {
  return Make(Kind::Rotate, obj, duration, euler);
}
Tween Tweens::LocalRotate(Object& obj, Vec3 euler, float duration) {
  return Make(Kind::LocalRotate, obj, duration, euler);
}

Tween Tweens::Spin(Object& obj, Vec3 localAxis, float degrees, float duration) {
  Tween t = Make(Kind::Spin, obj, duration, Vec3(degrees, 0, 0));
  if (Find(t.slot_, t.gen_)) {
    float len = glm::length(localAxis);
    // A zero axis cannot be normalised, so it falls back to the Y axis.
    extra_[t.slot_].axis = len > 0.0f ? localAxis / len : Vec3(0, 1, 0);
  }
  return t;
}

Tween Tweens::Scale(Object& obj, Vec3 to, float duration) {
  return Make(Kind::Scale, obj, duration, to);
}

Tween Tweens::Alpha(Object& obj, float to, float duration) {
  return Make(Kind::Alpha, obj, duration, Vec3(to, 0, 0));
}

// Filed under the group's object, so KillAll on that object stops it too; the component reference
// lets Capture and Apply notice when the group itself is gone.
Tween Tweens::Alpha(CanvasGroup& group, float to, float duration) {
  Tween t = Make(Kind::GroupAlpha, group.gameObject(), duration, Vec3(to, 0, 0));
  if (Find(t.slot_, t.gen_)) extra_[t.slot_].comp = CompRef<Component>(&group);
  return t;
}

Tween Tweens::AnchorPos(RectTransform& rect, Vec2 to, float duration) {
  Tween t = Make(Kind::AnchorPos, rect.gameObject(), duration, Vec3(to, 0));
  if (Find(t.slot_, t.gen_)) extra_[t.slot_].comp = CompRef<Component>(&rect);
  return t;
}

// The start value is given here rather than read at the start. With SetRelative the target still
// shifts by it: from 2, to 5 ends at 7.
Tween Tweens::Value(Object& owner, float from, float to, float duration, std::function<void(float)> onStep) {
  Tween t = Make(Kind::Value, owner, duration, Vec3(to, 0, 0));
  if (State* s = Find(t.slot_, t.gen_)) {
    s->from = Vec3(from, 0, 0);
    extra_[t.slot_].setFloat = std::move(onStep);
  }
  return t;
}

// get is called once, when the delay has passed; set is called on each step.
Tween Tweens::Float(Object& owner, std::function<float()> get, std::function<void(float)> set, float to,
                    float duration) {
  Tween t = Make(Kind::Float, owner, duration, Vec3(to, 0, 0));
  if (Find(t.slot_, t.gen_)) {
    extra_[t.slot_].getFloat = std::move(get);
    extra_[t.slot_].setFloat = std::move(set);
  }
  return t;
}

Tween Tweens::Vector2(Object& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                      float duration) {
  Tween t = Make(Kind::Vector2, owner, duration, Vec3(to, 0));
  if (Find(t.slot_, t.gen_)) {
    extra_[t.slot_].getVec2 = std::move(get);
    extra_[t.slot_].setVec2 = std::move(set);
  }
  return t;
}

// Runs once, after the delay, so the tween starts from wherever the object is by then. Returns
// false when the component it needs no longer exists, and Advance then kills the tween.
bool Tweens::Capture(uint32_t slot, Object& o) {
  State& s = slots_[slot];
  Extra& x = extra_[slot];
  Component* comp = x.comp.get();
  switch (s.kind) {
    case Kind::Move:
    case Kind::MoveToward:
      s.from = o.position();
      break;
    case Kind::LocalMove:
      s.from = o.localPosition();
      break;
    case Kind::MoveY:
      s.from = Vec3(o.position().y, 0, 0);
      break;
    case Kind::LocalMoveY:
      s.from = Vec3(o.localPosition().y, 0, 0);
      break;
    case Kind::Rotate:
      s.from = o.eulerAngles();
      break;
    case Kind::LocalRotate:
      s.from = o.localEulerAngles();
      break;
    case Kind::Spin:
      x.startRot = o.localRotation();
      break;
    case Kind::Scale:
      s.from = o.localScale();
      break;
    case Kind::Alpha:
      s.from = Vec3(LookAlpha(o), 0, 0);
      break;
    case Kind::GroupAlpha:
      if (!comp) return false;
      s.from = Vec3(static_cast<CanvasGroup*>(comp)->alpha, 0, 0);
      break;
    case Kind::AnchorPos:
      if (!comp) return false;
      s.from = Vec3(static_cast<RectTransform*>(comp)->anchoredPosition, 0);
      break;
    case Kind::Value:
      break;
    case Kind::Float:
      if (x.getFloat) {
        float v = x.getFloat();  // user code: may make tweens and move the states
        slots_[slot].from = Vec3(v, 0, 0);
      }
      break;
    case Kind::Vector2:
      if (x.getVec2) {
        Vec2 v = x.getVec2();
        slots_[slot].from = Vec3(v, 0);
      }
      break;
  }
  // Looked up again because a getter may have made tweens and moved the states.
  State& r = slots_[slot];
  // A relative LocalMoveY of 3 starting at y = 2 gets the target 5. MoveToward takes its end from
  // the target object and Spin turns from startRot, so neither adds from.
  if (r.relative && r.kind != Kind::MoveToward && r.kind != Kind::Spin) r.to += r.from;
  return true;
}

// Writes the value for eased progress e, worked out from the start value rather than the last
// step, so errors don't build up. Returns false when the component is gone.
bool Tweens::Apply(uint32_t slot, Object& o, float e) {
  State& s = slots_[slot];
  Extra& x = extra_[slot];
  Component* comp = x.comp.get();
  switch (s.kind) {
    case Kind::Move:
      o.SetPosition(LerpVec(s.from, s.to, e));
      break;
    case Kind::LocalMove:
      o.SetLocalPosition(LerpVec(s.from, s.to, e));
      break;
    case Kind::MoveY: {
      // Reads the current position so that x and z stay as other code or tweens left them.
      Vec3 p = o.position();
      p.y = Lerp(s.from.x, s.to.x, e);
      o.SetPosition(p);
      break;
    }
    case Kind::LocalMoveY: {
      Vec3 p = o.localPosition();
      p.y = Lerp(s.from.x, s.to.x, e);
      o.SetLocalPosition(p);
      break;
    }
    case Kind::MoveToward:
      // If the target vanishes, its last known position stays the destination.
      if (Object* target = x.other.get()) s.to = target->position();
      o.SetPosition(LerpVec(s.from, s.to, e));
      break;
    case Kind::Rotate:
      // Angles blend per component, not by the shortest way: 350 to 10 passes through 180.
      o.SetEulerAngles(LerpVec(s.from, s.to, e));
      break;
    case Kind::LocalRotate:
      o.SetLocalEulerAngles(LerpVec(s.from, s.to, e));
      break;
    case Kind::Spin:
      o.SetLocalRotation(x.startRot * AngleAxis(s.to.x * e, x.axis));
      break;
    case Kind::Scale:
      o.SetLocalScale(LerpVec(s.from, s.to, e));
      break;
    case Kind::Alpha:
      SetLookAlpha(o, Lerp(s.from.x, s.to.x, e));
      break;
    case Kind::GroupAlpha:
      if (!comp) return false;
      static_cast<CanvasGroup*>(comp)->alpha = Lerp(s.from.x, s.to.x, e);
      break;
    case Kind::AnchorPos:
      if (!comp) return false;
      static_cast<RectTransform*>(comp)->anchoredPosition = Vec2(LerpVec(s.from, s.to, e));
      break;
    // User code from here: s may move.
    case Kind::Value:
    case Kind::Float:
      if (x.setFloat) x.setFloat(Lerp(s.from.x, s.to.x, e));
      break;
    case Kind::Vector2:
      if (x.setVec2) x.setVec2(Vec2(LerpVec(s.from, s.to, e)));
      break;
  }
  return true;
}

void Tweens::Advance(float dt) {
  const int64_t frame = world_.time().frameCount;
  // Tweens made while this runs (in callbacks) wait for the next Advance.
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t slot = order_[i];
    {
      State& s = slots_[slot];
      if (s.phase != Phase::Waiting && s.phase != Phase::Running) continue;
    }
    Object* o = slots_[slot].obj.get();
    if (!o) {
      // The object is gone, so the tween ends without its onComplete.
      Kill(slot);
      continue;
    }
    double p = 0.0;
    bool done = false;
    {
      State& s = slots_[slot];
      // A tween made earlier in this frame has not lived through this frame's time yet.
      if (s.stepped || s.bornFrame < frame) s.time += static_cast<double>(dt);
      // From now on every Advance adds its dt, even a second one within the frame the tween was
      // made.
      s.stepped = true;
      if (s.phase == Phase::Waiting && s.time + kTimeEpsilon < static_cast<double>(s.delay)) continue;
    }
    if (slots_[slot].phase == Phase::Waiting) {
      if (!Capture(slot, *o)) {
        Kill(slot);
        continue;
      }
      if (slots_[slot].phase != Phase::Waiting) continue;  // killed by a getter
      slots_[slot].phase = Phase::Running;
    }
    {
      const State& s = slots_[slot];
      // Time past the delay is kept: with a delay of 0.1 and a time of 0.11, the first step is
      // already 0.01 in.
      const double t = s.time - static_cast<double>(s.delay);
      const double d = static_cast<double>(s.duration);
      if (d <= 0.0) {
        // An instant tween completes on its first step at the end value, whatever its loop
        // settings.
        p = 1.0;
        done = true;
      } else if (s.loops > 0 && t + kTimeEpsilon >= d * s.loops) {
        done = true;
        // Odd cycles of a ping-pong run backwards, so an even loop count ends on the start value.
        p = (s.loopType == LoopType::Yoyo && s.loops % 2 == 0) ? 0.0 : 1.0;
      } else {
        const double q = t * s.invDuration;
        // The tolerance is in seconds, so it is scaled to cycles. With d = 0.5 and t = 0.6, q is
        // 1.2: one full cycle and u = 0.2, which a ping-pong turns into 0.8.
        const double cycles = std::floor(q + kTimeEpsilon * s.invDuration);
        // When the tolerance rounds up to the next cycle, q - cycles is slightly negative; the
        // clamp makes it 0.
        const double u = std::clamp(q - cycles, 0.0, 1.0);
        const bool backwards = s.loopType == LoopType::Yoyo && (static_cast<int64_t>(cycles) & 1) != 0;
        p = backwards ? 1.0 - u : u;
      }
      if (!Apply(slot, *o, Evaluate(s.ease, static_cast<float>(p)))) {
        Kill(slot);
        continue;
      }
    }
    // From here on user code runs: re-read the state after each call.
    if (slots_[slot].phase != Phase::Running) continue;  // killed by its own setter
    if (slots_[slot].hasUpdate) {
      // Held outside its slot while it runs, so it may replace itself through the handle.
      std::function<void()> fn = std::move(extra_[slot].onUpdate);
      // A moved-from std::function has no guaranteed state, and the check after the call relies on
      // this being empty unless a new callback was set.
      extra_[slot].onUpdate = nullptr;
      fn();
      if (slots_[slot].phase != Phase::Running) continue;  // killed by its own callback
      // Put back only if the callback neither replaced nor cleared itself.
      if (slots_[slot].hasUpdate && !extra_[slot].onUpdate) extra_[slot].onUpdate = std::move(fn);
    }
    if (done) {
      std::function<void()> fn = std::move(extra_[slot].onComplete);
      extra_[slot].onComplete = nullptr;
      // Killed before the callback runs, so inside it the handle is inactive and HasTweens no
      // longer counts this tween.
      Kill(slot);
      if (fn) fn();
    }
  }
  Compact();
}

// Closes the gaps in place and keeps the update order: 4, 7, 9 with 7 dead becomes 4, 9, and slot
// 7 is free again.
void Tweens::Compact() {
  if (dead_ == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < order_.size(); ++r) {
    const uint32_t slot = order_[r];
    State& s = slots_[slot];
    if (s.phase == Phase::Dead) {
      uint32_t gen = s.gen;
      s = State{};
      // The generation survives the reset; otherwise an old handle could match the slot's next
      // tween.
      s.gen = gen;
      extra_[slot] = Extra{};
      freeSlots_.push_back(slot);
    } else {
      order_[w++] = slot;
    }
  }
  order_.resize(w);
  dead_ = 0;
}

}  // namespace engine
