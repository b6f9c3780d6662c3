#pragma once
// Timed routines on C++20 coroutines, plus scheduled calls and the main-thread queue.
//
// Timing (the game's rules depend on it): a routine started during a frame runs at once up to
// its first wait. NextFrame resumes in the routine step of the next frame; WaitSeconds in the
// routine step of the first frame whose time has reached start + duration, and never before the
// next frame; EndOfFrame at the end of the current frame (or the next one when awaited while
// frame ends are running). A routine waiting for another (nested or by handle) resumes in the step
// in which that one ends, right after it; waiting for one already stopped or finished resumes at
// the next routine step. Routines due in the same step resume in the order they became due.
// A stopped routine runs no further statement, also when a nested routine it awaited ended
// without suspending. Routines never start, and calls are never scheduled, for a removed
// component or a destroyed object.
//
// Routine bodies must take their inputs as by-value parameters: a capturing lambda used as a
// routine dies while the routine is suspended.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::co
#endif

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene.h"

namespace engine {

class Component;
class Scheduler;
struct RoutineState;

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
  double seconds;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

// Refers to a started routine; reads as not running once it has ended or been stopped.
struct RoutineHandle {
  Scheduler* scheduler = nullptr;
  uint64_t id = 0;
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
};

struct Routine {
  struct promise_type;
  using Handle = co::coroutine_handle<promise_type>;

  struct Awaiter {
    RoutineState* self = nullptr;
    int kind = 0;
    double seconds = 0;
    std::function<bool()> pred;
    uint64_t target = 0;
    std::unique_ptr<Routine> child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(co::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(EndOfFrame);
    Awaiter await_transform(WaitSeconds w);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(WaitWhile w);
    Awaiter await_transform(RoutineHandle h);
    Awaiter await_transform(Routine&& nested);  // runs a nested routine and waits for it
  };

  Routine() = default;
  explicit Routine(Handle h) : handle(h) {}
  Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();
  Handle Release() {
    Handle h = handle;
    handle = {};
    return h;
  }
  Handle handle{};
};

struct RoutineState {
  // What every frame's routine step reads comes first (one cache line).
  uint64_t id = 0;
  uint64_t waitSeq = 0;  // the wait entry that may resume it; older entries are stale
  Routine::Handle handle{};
  int64_t waitFrame = 0;  // frame at registration
  double waitDue = 0.0;
  Scheduler* scheduler = nullptr;
  int waitKind = 0;
  bool running = false;
  bool stopRequested = false;
  uint64_t waitTarget = 0;
  // The rest.
  Component* owner = nullptr;  // may be null for world-level routines
  uint64_t parent = 0;         // nested routines stop with their parent
  uint64_t child = 0;
  std::function<bool()> waitPred;
  std::string name;
};

class Scheduler {
 public:
  explicit Scheduler(class World& world) : world_(world) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineHandle Start(Component* owner, std::string name, Routine routine);
  void Stop(uint64_t id);
  void StopByName(const Component* owner, std::string_view name);
  void StopAll(const Component* owner);
  bool IsRunning(uint64_t id) const { return Lookup(id) != nullptr; }
  bool IsRunning(const Component* owner, std::string_view name) const;
  size_t RunningCount() const { return running_; }

  // Scheduled calls.
  void Invoke(Component* owner, std::string name, double delay, double repeat, std::function<void()> fn);
  void CancelInvoke(const Component* owner, std::string_view name);  // empty name: all of owner's
  bool IsInvoking(const Component* owner, std::string_view name) const;
  size_t InvokeCount() const;
  // World-level delayed action (delayed destroy) keyed by nothing; cannot be cancelled by name.
  void After(double delay, std::function<void()> fn);

  // Frame steps called by World.
  void ResumeDue();         // step 4
  void ResumeEndOfFrame();  // step 8
  // World teardown: ends every routine (their locals are destroyed now, while the world's
  // services still exist) and drops every scheduled call; nothing starts afterwards.
  void Shutdown();

 private:
  friend struct Routine;
  enum Kind { kNext, kEnd, kSeconds, kUntil, kWhile, kRoutine };
  // A queued wait; its details live in the routine's state (a routine waits on one thing at a time).
  struct Wait {
    RoutineState* state;  // slots never move; the state may since hold another routine
    uint64_t seq;         // stale unless it equals the state's waitSeq (sequences are never reused)
  };
  struct Call {
    CompRef<Component> owner;  // checked when the call fires
    uint64_t ownerSerial;      // 0 for world-level calls
    std::string name;
    double due;
    double repeat;
    int64_t frame;
    std::function<void()> fn;
    uint64_t seq;
    bool cancelled = false;
  };

  RoutineState* Lookup(uint64_t id) const;
  void Register(RoutineState* s, int kind, double seconds, std::function<bool()>&& pred, uint64_t target);
  void Resume(RoutineState* s);
  // Frees a routine's slot and frame; wake: resume the routines waiting for it.
  void Finish(uint64_t id, bool wake = true);
  void Destroy(uint64_t id);
  bool IsCurrent(const Wait& w) const;
  struct Due;
  Due Check(RoutineState* s, int64_t frame, double now, bool& isDue);

  World& world_;
  // Routine states in slots; an id is (generation << 32 | slot) so stale ids never match.
  std::deque<RoutineState> slots_;  // stable addresses: promises point at their state
  std::vector<uint32_t> gens_;
  std::vector<uint32_t> freeSlots_;
  size_t running_ = 0;
  std::unordered_map<const Component*, std::vector<uint64_t>> byOwner_;
  struct Due {
    double at;
    uint64_t seq;
    RoutineState* state;  // null for a scheduled call
    size_t call;          // index into the due calls
    uint64_t id;          // the routine that was due (its slot may be reused before it resumes)
  };
  std::vector<Wait> keep_, pending_;
  std::vector<Due> due_;
  std::vector<Wait> waits_;
  std::vector<Wait> endOfFrame_;
  std::vector<std::shared_ptr<Call>> calls_;
  // Routines waiting for a routine (by id), in the order they began to wait: woken when it ends.
  std::unordered_map<uint64_t, std::vector<Wait>> awaiting_;
  uint64_t seq_ = 0;
  bool inEndOfFrame_ = false;
  bool shutDown_ = false;
  bool inRoutineStep_ = false;  // steps 4 and 8 are running
};

// Results of background work reach the main thread here; the host drains it once a frame.
// An item posted with a frame number waits until that frame (deterministic headless runs).
class MainThreadQueue {
 public:
  void Post(std::function<void()> fn, int64_t notBeforeFrame = 0);
  void Drain(int64_t frame);
  size_t Pending() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::pair<int64_t, std::function<void()>>> items_;
};

}  // namespace engine
