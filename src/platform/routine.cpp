#include "platform/routine.h"

#include <algorithm>
#include <utility>

#include "platform/scene.h"
#include "platform/world.h"

namespace engine {

namespace {
// Clock comparisons allow for the rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

static Routine::Awaiter MakeAwaiter(RoutineState* s, int kind) {
  Routine::Awaiter a;
  a.self = s;
  a.kind = kind;
  return a;
}

bool RoutineHandle::IsRunning() const {
  return scheduler && id && scheduler->IsRunning(id);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle) handle.destroy();
    handle = o.handle;
    o.handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle) handle.destroy();
}

Routine::Awaiter Routine::promise_type::await_transform(NextFrame) {
  return MakeAwaiter(state, Scheduler::kNext);
}
Routine::Awaiter Routine::promise_type::await_transform(EndOfFrame) {
  return MakeAwaiter(state, Scheduler::kEnd);
}
Routine::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
  Awaiter a = MakeAwaiter(state, Scheduler::kSeconds);
  a.seconds = w.seconds;
  return a;
}
Routine::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  Awaiter a = MakeAwaiter(state, Scheduler::kUntil);
  a.pred = std::move(w.predicate);
  return a;
}
Routine::Awaiter Routine::promise_type::await_transform(WaitWhile w) {
  Awaiter a = MakeAwaiter(state, Scheduler::kWhile);
  a.pred = std::move(w.predicate);
  return a;
}
Routine::Awaiter Routine::promise_type::await_transform(RoutineHandle h) {
  Awaiter a = MakeAwaiter(state, Scheduler::kRoutine);
  a.target = h.id;
  return a;
}
Routine::Awaiter Routine::promise_type::await_transform(Routine&& nested) {
  Awaiter a = MakeAwaiter(state, Scheduler::kRoutine);
  a.child = std::make_unique<Routine>(std::move(nested));
  return a;
}

bool Routine::Awaiter::await_suspend(co::coroutine_handle<>) noexcept {
  Scheduler& sch = *self->scheduler;
  if (self->stopRequested) return true;  // the resumer frees the frame
  if (child) {
    // Run the nested routine at once (no stack growth at -O0); wait only if it did not finish.
    RoutineHandle h = sch.Start(self->owner, std::string(), std::move(*child));
    child.reset();
    // The child may have stopped this routine (stopping its component's routines, hiding or
    // destroying the object): then not one more statement runs; the resumer frees the frame.
    if (self->stopRequested) return true;
    if (!h.IsRunning()) return false;
    self->child = h.id;
    sch.Lookup(h.id)->parent = self->id;
    target = h.id;
  }
  sch.Register(self, kind, seconds, std::move(pred), target);
  return true;
}

Scheduler::~Scheduler() {
  Shutdown();
}

void Scheduler::Shutdown() {
  shutDown_ = true;
  // Locals' destructors may stop routines or cancel calls: work on what is left each pass.
  for (auto& s : slots_)
    if (s.id && !s.running) Finish(s.id, false);
  std::vector<std::shared_ptr<Call>> calls;
  calls.swap(calls_);
  calls.clear();
  waits_.clear();
  endOfFrame_.clear();
  awaiting_.clear();
}

RoutineState* Scheduler::Lookup(uint64_t id) const {
  uint64_t slot = id & 0xffffffffu;
  if (id == 0 || slot >= slots_.size()) return nullptr;
  const RoutineState& s = slots_[slot];
  return s.id == id ? const_cast<RoutineState*>(&s) : nullptr;
}

RoutineHandle Scheduler::Start(Component* owner, std::string name, Routine routine) {
  if (!routine.handle || shutDown_) return {};
  // Hidden or destroyed objects and removed components run no routines.
  if (owner && (owner->removed() || !owner->object()->activeInHierarchy())) return {};
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    gens_.push_back(1);
  }
  RoutineState* st = &slots_[slot];
  *st = RoutineState{};
  st->id = (static_cast<uint64_t>(gens_[slot]) << 32) | slot;
  st->scheduler = this;
  st->owner = owner;
  st->name = std::move(name);
  st->handle = routine.Release();
  st->handle.promise().state = st;
  RoutineState* s = st;
  uint64_t id = s->id;
  ++running_;
  if (owner) byOwner_[owner].push_back(id);
  Resume(s);
  return RoutineHandle{this, id};
}

void Scheduler::Resume(RoutineState* s) {
  uint64_t id = s->id;
  s->running = true;
  s->handle.resume();
  s->running = false;
  auto& promise = s->handle.promise();
  if (promise.error) {
    std::exception_ptr e = promise.error;
    Finish(id, false);
    std::rethrow_exception(e);
  }
  if (s->handle.done()) {
    // Hands control straight back to the routine that awaited it (Finish wakes the waiters).
    Finish(id);
  } else if (s->stopRequested) {
    Destroy(id);
  }
}

void Scheduler::Register(RoutineState* s, int kind, double seconds, std::function<bool()>&& pred,
                         uint64_t target) {
  s->waitSeq = ++seq_;
  s->waitKind = kind;
  s->waitFrame = world_.time().frameCount;
  s->waitDue = world_.time().time + (kind == kSeconds ? seconds : 0.0);
  s->waitTarget = target;
  if (pred || s->waitPred) s->waitPred = std::move(pred);
  (kind == kEnd ? endOfFrame_ : waits_).push_back(Wait{s, s->waitSeq});
  // Woken when the awaited routine ends; one already gone is found due at the next step.
  if (kind == kRoutine && Lookup(target)) awaiting_[target].push_back(Wait{s, s->waitSeq});
}

bool Scheduler::IsCurrent(const Wait& w) const {
  return w.state->id != 0 && w.state->waitSeq == w.seq && !w.state->stopRequested;
}

Scheduler::Due Scheduler::Check(RoutineState* s, int64_t frame, double now, bool& isDue) {
  isDue = false;
  Due d{s->waitDue, s->waitSeq, s, 0, s->id};
  if (s->waitFrame >= frame) return d;
  switch (s->waitKind) {
    case kNext:
      isDue = true;
      break;
    case kSeconds:
      isDue = now + kTimeEpsilon >= s->waitDue;
      break;
    case kUntil:
      isDue = s->waitPred();
      d.at = now;
      break;
    case kWhile:
      isDue = !s->waitPred();
      d.at = now;
      break;
    case kRoutine:
      // Normally woken when the routine ends; this catches a routine already gone at the wait.
      if (!Lookup(s->waitTarget)) {
        isDue = true;
        d.at = now;
      }
      break;
    default:
      break;
  }
  return d;
}

void Scheduler::Finish(uint64_t id, bool wake) {
  RoutineState* found = Lookup(id);
  if (!found) return;
  uint32_t slot = static_cast<uint32_t>(id & 0xffffffffu);
  // Copy out what is still needed, then free the slot before the frame's locals are destroyed
  // (their destructors may start routines).
  struct {
    Component* owner;
    Routine::Handle handle;
    uint64_t child;
  } s_{found->owner, found->handle, found->child}, *s = &s_;
  *found = RoutineState{};
  ++gens_[slot];
  freeSlots_.push_back(slot);
  --running_;
  if (s->owner) {
    auto ow = byOwner_.find(s->owner);
    if (ow != byOwner_.end()) {
      auto& ids = ow->second;
      ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
      if (ids.empty()) byOwner_.erase(ow);
    }
  }
  if (s->handle) s->handle.destroy();
  if (s->child) Stop(s->child);
  // Whoever waited for it (the routine that nested it first) resumes in this same routine step.
  // Stopped outside the routine steps (by an update, a hook, a tween), it ends there; its waiters
  // are then found due at the next routine step, as routines only ever resume in those.
  auto aw = awaiting_.find(id);
  if (aw == awaiting_.end()) return;
  std::vector<Wait> waiters = std::move(aw->second);
  awaiting_.erase(aw);
  if (!wake || shutDown_ || !inRoutineStep_) return;
  for (const Wait& w : waiters) {
    RoutineState* r = w.state;
    if (!IsCurrent(w) || r->running) continue;
    r->waitSeq = 0;
    if (r->child == id) r->child = 0;
    Resume(r);
  }
}

void Scheduler::Destroy(uint64_t id) {
  Finish(id);
}

void Scheduler::Stop(uint64_t id) {
  RoutineState* s = Lookup(id);
  if (!s) return;
  if (s->running) {
    // Never free a frame that is executing: it ends at its next wait.
    s->stopRequested = true;
    if (s->child) Stop(s->child);
    return;
  }
  Finish(id);
}

void Scheduler::StopByName(const Component* owner, std::string_view name) {
  auto ow = byOwner_.find(owner);
  if (ow == byOwner_.end()) return;
  std::vector<uint64_t> ids;
  for (uint64_t id : ow->second)
    if (RoutineState* s = Lookup(id); s && s->name == name) ids.push_back(id);
  for (uint64_t id : ids) Stop(id);
}

void Scheduler::StopAll(const Component* owner) {
  auto ow = byOwner_.find(owner);
  if (ow == byOwner_.end()) return;
  std::vector<uint64_t> ids = ow->second;  // in start order
  for (uint64_t id : ids) Stop(id);
}

bool Scheduler::IsRunning(const Component* owner, std::string_view name) const {
  auto ow = byOwner_.find(owner);
  if (ow == byOwner_.end()) return false;
  for (uint64_t id : ow->second)
    if (RoutineState* s = Lookup(id); s && s->name == name && !s->stopRequested) return true;
  return false;
}

void Scheduler::Invoke(Component* owner, std::string name, double delay, double repeat,
                       std::function<void()> fn) {
  // A removed component or destroyed object takes no calls: they would fire on freed memory.
  if (shutDown_ || (owner && (owner->removed() || owner->object()->destroyed()))) return;
  calls_.push_back(std::make_shared<Call>(Call{CompRef<Component>(owner), owner ? owner->serial() : 0,
                                               std::move(name), world_.time().time + std::max(0.0, delay),
                                               repeat, world_.time().frameCount, std::move(fn), seq_++}));
}

void Scheduler::After(double delay, std::function<void()> fn) {
  Invoke(nullptr, std::string(), delay, -1.0, std::move(fn));
}

void Scheduler::CancelInvoke(const Component* owner, std::string_view name) {
  if (!owner) return;
  for (auto& c : calls_)
    if (c->ownerSerial == owner->serial() && (name.empty() || c->name == name)) c->cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
  if (!owner) return false;
  for (auto& c : calls_)
    if (!c->cancelled && c->ownerSerial == owner->serial() && (name.empty() || c->name == name)) return true;
  return false;
}

size_t Scheduler::InvokeCount() const {
  size_t n = 0;
  for (auto& c : calls_) n += c->cancelled ? 0 : 1;
  return n;
}

void Scheduler::ResumeDue() {
  struct InStep {
    bool& flag;
    bool was;
    ~InStep() { flag = was; }
  } inStep{inRoutineStep_, std::exchange(inRoutineStep_, true)};
  const int64_t frame = world_.time().frameCount;
  const double now = world_.time().time;

  std::vector<Due>& due = due_;
  std::vector<Wait>& keep = keep_;
  std::vector<Wait>& pending = pending_;
  due.clear();
  keep.clear();
  pending.clear();
  pending.swap(waits_);
  for (const Wait& w : pending) {
    RoutineState* s = w.state;
    if (!IsCurrent(w)) continue;  // stale
    bool isDue;
    double at = s->waitDue;
    // The two common waits decided inline; the rest in Check.
    if (s->waitFrame >= frame)
      isDue = false;
    else if (s->waitKind == kNext)
      isDue = true;
    else if (s->waitKind == kSeconds)
      isDue = now + kTimeEpsilon >= s->waitDue;
    else
      at = Check(s, frame, now, isDue).at;
    if (isDue) {
      s->waitSeq = 0;  // claimed: nothing else may resume it for this wait
      due.push_back(Due{at, w.seq, s, 0, s->id});
    } else {
      keep.push_back(w);
    }
  }
  // Predicates may have started routines (and so registered waits): keep those too.
  for (const Wait& w : waits_) keep.push_back(w);
  waits_.swap(keep);

  std::vector<std::shared_ptr<Call>> calls;
  for (auto& c : calls_)
    if (!c->cancelled && c->frame < frame && now + kTimeEpsilon >= c->due) {
      due.push_back({c->due, c->seq, nullptr, calls.size(), 0});
      calls.push_back(c);
    }
  auto earlier = [](const Due& a, const Due& b) {
    if (a.at != b.at) return a.at < b.at;
    return a.seq < b.seq;
  };
  if (!std::is_sorted(due.begin(), due.end(), earlier)) std::sort(due.begin(), due.end(), earlier);
  // Resuming may re-enter nothing of this step, but keep a private copy: routines started now
  // must not reuse the buffer under our feet.
  std::vector<Due> batch;
  batch.swap(due);
  for (const Due& d : batch) {
    if (!d.state) {
      Call& c = *calls[d.call];
      if (c.cancelled) continue;  // cancelled by something earlier in this step
      if (c.ownerSerial != 0 && !c.owner) {
        c.cancelled = true;  // its component went away without cancelling it
        continue;
      }
      if (c.repeat > 0) {
        c.due += c.repeat;
        c.frame = frame;
      } else {
        c.cancelled = true;
      }
      auto fn = c.fn;  // the call may cancel or re-schedule itself
      fn();
    } else {
      // Claimed above (waitSeq 0) and neither ended nor stopped since: ids change when a slot is
      // reused, and a reused slot's new routine has a non-zero waitSeq or a different id.
      RoutineState* s = d.state;
      if (s->id != 0 && s->id == d.id && !s->stopRequested && s->waitSeq == 0) {
        Resume(s);
      }
    }
  }
  batch.clear();
  due.swap(batch);  // keep the capacity for the next frame
  if (!calls.empty())
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const auto& c) { return c->cancelled; }),
                 calls_.end());
}

void Scheduler::ResumeEndOfFrame() {
  std::vector<Wait> batch;
  batch.swap(endOfFrame_);
  inEndOfFrame_ = true;
  bool wasInStep = std::exchange(inRoutineStep_, true);
  for (const Wait& w : batch) {
    RoutineState* s = w.state;
    if (IsCurrent(w)) {
      s->waitSeq = 0;
      Resume(s);
    }
  }
  inEndOfFrame_ = false;
  inRoutineStep_ = wasInStep;
}

void MainThreadQueue::Post(std::function<void()> fn, int64_t notBeforeFrame) {
  std::lock_guard<std::mutex> lock(mu_);
  items_.emplace_back(notBeforeFrame, std::move(fn));
}

void MainThreadQueue::Drain(int64_t frame) {
  std::vector<std::function<void()>> run;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = items_.begin(); it != items_.end();) {
      if (it->first <= frame) {
        run.push_back(std::move(it->second));
        it = items_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& f : run) f();
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard<std::mutex> lock(mu_);
  return items_.size();
}

}  // namespace engine
