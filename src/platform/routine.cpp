#include "platform/routine.h"

#include <algorithm>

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

bool RoutineHandle::IsRunning() const { return scheduler && id && scheduler->IsRunning(id); }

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

Routine::Awaiter Routine::promise_type::await_transform(NextFrame) { return MakeAwaiter(state, Scheduler::kNext); }
Routine::Awaiter Routine::promise_type::await_transform(EndOfFrame) { return MakeAwaiter(state, Scheduler::kEnd); }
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
    if (!h.IsRunning()) return false;
    self->child = h.id;
    sch.states_[h.id]->parent = self->id;
    target = h.id;
  }
  sch.Register(self, kind, seconds, std::move(pred), target);
  return true;
}

Scheduler::~Scheduler() {
  for (auto& [id, s] : states_)
    if (s->handle) s->handle.destroy();
}

RoutineHandle Scheduler::Start(Component* owner, std::string name, Routine routine) {
  if (!routine.handle) return {};
  if (owner && !owner->object()->activeInHierarchy()) return {};  // hidden objects run no routines
  auto st = std::make_unique<RoutineState>();
  st->id = nextId_++;
  st->scheduler = this;
  st->owner = owner;
  st->name = std::move(name);
  st->handle = routine.Release();
  st->handle.promise().state = st.get();
  RoutineState* s = st.get();
  uint64_t id = s->id;
  states_.emplace(id, std::move(st));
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
    Destroy(id);
    std::rethrow_exception(e);
  }
  if (s->handle.done()) {
    Finish(id);
  } else if (s->stopRequested) {
    Destroy(id);
  }
}

void Scheduler::Register(RoutineState* s, int kind, double seconds, std::function<bool()> pred, uint64_t target) {
  Wait w{s->id, kind, world_.time().frameCount, 0.0, std::move(pred), target, seq_++};
  switch (kind) {
    case kEnd:
      w.due = world_.time().time;
      endOfFrame_.push_back(std::move(w));
      return;
    case kSeconds:
      w.due = world_.time().time + seconds;
      break;
    default:
      w.due = world_.time().time;
      break;
  }
  waits_.push_back(std::move(w));
}

void Scheduler::RemoveWaits(uint64_t id) {
  auto pred = [id](const Wait& w) { return w.id == id; };
  waits_.erase(std::remove_if(waits_.begin(), waits_.end(), pred), waits_.end());
  endOfFrame_.erase(std::remove_if(endOfFrame_.begin(), endOfFrame_.end(), pred), endOfFrame_.end());
}

void Scheduler::Finish(uint64_t id) {
  auto it = states_.find(id);
  if (it == states_.end()) return;
  std::unique_ptr<RoutineState> s = std::move(it->second);
  states_.erase(it);
  RemoveWaits(id);
  doneAt_[id] = routineStep_;
  if (s->handle) s->handle.destroy();
  if (s->child) Stop(s->child);
}

void Scheduler::Destroy(uint64_t id) { Finish(id); }

void Scheduler::Stop(uint64_t id) {
  auto it = states_.find(id);
  if (it == states_.end()) return;
  RoutineState* s = it->second.get();
  if (s->running) {
    // Never free a frame that is executing: it ends at its next wait.
    s->stopRequested = true;
    if (s->child) Stop(s->child);
    return;
  }
  Finish(id);
}

void Scheduler::StopByName(const Component* owner, std::string_view name) {
  std::vector<uint64_t> ids;
  for (auto& [id, s] : states_)
    if (s->owner == owner && s->name == name) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  for (uint64_t id : ids) Stop(id);
}

void Scheduler::StopAll(const Component* owner) {
  std::vector<uint64_t> ids;
  for (auto& [id, s] : states_)
    if (s->owner == owner) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  for (uint64_t id : ids) Stop(id);
}

bool Scheduler::IsRunning(const Component* owner, std::string_view name) const {
  for (auto& [id, s] : states_)
    if (s->owner == owner && s->name == name && !s->stopRequested) return true;
  return false;
}

void Scheduler::Invoke(Component* owner, std::string name, double delay, double repeat, std::function<void()> fn) {
  calls_.push_back(std::make_shared<Call>(Call{owner, std::move(name), world_.time().time + std::max(0.0, delay),
                                              repeat, world_.time().frameCount, std::move(fn), seq_++}));
}

void Scheduler::After(double delay, std::function<void()> fn) { Invoke(nullptr, std::string(), delay, -1.0, std::move(fn)); }

void Scheduler::CancelInvoke(const Component* owner, std::string_view name) {
  for (auto& c : calls_)
    if (c->owner == owner && (name.empty() || c->name == name)) c->cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
  for (auto& c : calls_)
    if (!c->cancelled && c->owner == owner && (name.empty() || c->name == name)) return true;
  return false;
}

size_t Scheduler::InvokeCount() const {
  size_t n = 0;
  for (auto& c : calls_) n += c->cancelled ? 0 : 1;
  return n;
}

void Scheduler::ResumeDue() {
  ++routineStep_;
  const int64_t frame = world_.time().frameCount;
  const double now = world_.time().time;

  struct Due {
    double at;
    uint64_t seq;
    bool isCall;
    size_t index;
  };
  std::vector<Due> due;
  std::vector<Wait> ready;
  for (size_t i = 0; i < waits_.size();) {
    Wait& w = waits_[i];
    bool isDue = false;
    if (w.frame < frame) {
      switch (w.kind) {
        case kNext: isDue = true; break;
        case kSeconds: isDue = now + kTimeEpsilon >= w.due; break;
        case kUntil: isDue = w.pred(); break;
        case kWhile: isDue = !w.pred(); break;
        case kRoutine: {
          if (!states_.count(w.target)) {
            auto d = doneAt_.find(w.target);
            isDue = d == doneAt_.end() || d->second < routineStep_;
          }
          break;
        }
        default: break;
      }
    }
    if (isDue) {
      ready.push_back(std::move(w));
      waits_.erase(waits_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (size_t i = 0; i < ready.size(); ++i) due.push_back({ready[i].due, ready[i].seq, false, i});
  for (size_t i = 0; i < ready.size(); ++i)
    if (ready[i].kind != kSeconds && ready[i].kind != kNext) due[i].at = now;
  std::vector<std::shared_ptr<Call>> calls;
  for (auto& c : calls_)
    if (!c->cancelled && c->frame < frame && now + kTimeEpsilon >= c->due) {
      due.push_back({c->due, c->seq, true, calls.size()});
      calls.push_back(c);
    }
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    if (a.at != b.at) return a.at < b.at;
    return a.seq < b.seq;
  });
  for (const Due& d : due) {
    if (d.isCall) {
      Call& c = *calls[d.index];
      if (c.cancelled) continue;  // cancelled by something earlier in this step
      if (c.repeat > 0) {
        c.due += c.repeat;
        c.frame = frame;
      } else {
        c.cancelled = true;
      }
      auto fn = c.fn;  // the call may cancel or re-schedule itself
      fn();
    } else {
      auto it = states_.find(ready[d.index].id);
      if (it != states_.end() && !it->second->stopRequested) Resume(it->second.get());
    }
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const auto& c) { return c->cancelled; }),
               calls_.end());
  // Keep the finished-routine record only as long as a waiter could need it.
  if (doneAt_.size() > 4096) {
    for (auto it = doneAt_.begin(); it != doneAt_.end();)
      it = it->second + 2 < routineStep_ ? doneAt_.erase(it) : std::next(it);
  }
}

void Scheduler::ResumeEndOfFrame() {
  std::vector<Wait> batch;
  batch.swap(endOfFrame_);
  inEndOfFrame_ = true;
  for (const Wait& w : batch) {
    auto it = states_.find(w.id);
    if (it != states_.end() && !it->second->stopRequested) Resume(it->second.get());
  }
  inEndOfFrame_ = false;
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
