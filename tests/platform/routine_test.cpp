/*
 * Checks on which frame, and at which point within it, coroutines and scheduled calls owned by a
 * component run, and what stopping, hiding or destroying their owner does to them. The routines
 * append "what@frame" entries to a shared Marks through a pointer, while the test advances a World
 * frame by frame and compares the whole list, so order counts as much as timing. The frame count
 * is 0 until the first step, so anything a routine does before its first wait is marked @0 if it
 * starts before then. Expected frames rest on a step of 1/60 s, which makes 0.05 s three frames.
 */
#include <gtest/gtest.h>

#include "platform/world.h"

using namespace engine;

namespace {

// Adds no behaviour of its own; the tests just need a component that can own routines and
// scheduled calls.
struct Host : Component {};

// Records the frame and step at which each mark is reached.
struct Marks {
  std::vector<std::string> v;
  void Add(World& w, const std::string& what) {
    v.push_back(what + "@" + std::to_string(w.time().frameCount));
  }
};

Routine WaitThenMark(World* w, Marks* m, double s) {
  m->Add(*w, "start");
  co_await WaitSeconds{s};
  m->Add(*w, "done");
}

// Mixes the two kinds of wait to show that a timed wait begun at a frame's end counts whole frames
// from there, and that a frame end awaited after it is still reached in the same frame.
Routine EndFrameHalfSecondEndFrame(World* w, Marks* m) {
  co_await EndOfFrame{};
  m->Add(*w, "eof1");
  co_await WaitSeconds{0.5};
  m->Add(*w, "wait");
  co_await EndOfFrame{};
  m->Add(*w, "eof2");
}

struct Fixture : ::testing::Test {
  World w;
  // Built from w, so w has to stay declared above it: members are initialised in declaration
  // order.
  Host* host = &w.CreateObject("Host").AddComponent<Host>();
  Marks m;
};

TEST_F(Fixture, SecondsWaitsResumeOnTheRightFrame) {
  // (duration, frame it ends on when started before the first frame)
  const std::pair<double, int> cases[] = {{0.0, 1}, {0.025, 2}, {1.0 / 60.0, 1}, {0.5, 30}, {0.51, 31}};
  // A wait ends on the first frame that reaches its length: 0.025 s is 1.5 frames, so frame 2, and
  // 0.51 s is 30.6, so frame 31. Exactly one frame must not slip to frame 2 through rounding, and
  // a zero wait still suspends until frame 1.
  for (auto [secs, frame] : cases) {
    World wd;
    auto& h = wd.CreateObject("H").AddComponent<Host>();
    Marks mk;
    h.StartCoroutine(WaitThenMark(&wd, &mk, secs));
    ASSERT_EQ(mk.v, std::vector<std::string>{"start@0"}) << "runs at once up to its first wait";
    wd.RunUntil([&] { return mk.v.size() == 2; }, 100);
    EXPECT_EQ(mk.v[1], "done@" + std::to_string(frame)) << "wait of " << secs;
  }
}

TEST_F(Fixture, EndOfFrameThenHalfSecondSpansThirtyFrames) {
  // Moves to frame 1 first, so the routine's first frame end is that of frame 2 and the 30 frames
  // of waiting end on frame 32.
  w.Step();
  host->StartCoroutine(EndFrameHalfSecondEndFrame(&w, &m));
  EXPECT_TRUE(m.v.empty());
  w.RunFrames(40);
  // Thirty frames plus one frame end.
  EXPECT_EQ(m.v, (std::vector<std::string>{"eof1@2", "wait@32", "eof2@32"}));
}

Routine NextFrames(World* w, Marks* m, int n) {
  for (int i = 0; i < n; ++i) {
    co_await NextFrame{};
    m->Add(*w, "tick");
  }
}

struct EndOfFrameFromEndOfFrame : Component {
  Marks* m;
  static Routine Inner(World* w, Marks* m) {
    co_await EndOfFrame{};
    m->Add(*w, "outer");
    co_await EndOfFrame{};  // awaited while frame ends run: the next frame's end
    m->Add(*w, "inner");
  }
};

TEST_F(Fixture, EndOfFrameAwaitedDuringFrameEndMeansNextFrame) {
  // Inner is static and touches only its parameters, so Host can run it without an object of the
  // enclosing type.
  host->StartCoroutine(EndOfFrameFromEndOfFrame::Inner(&w, &m));
  w.RunFrames(3);
  EXPECT_EQ(m.v, (std::vector<std::string>{"outer@1", "inner@2"}));
}

TEST_F(Fixture, StopByNameHandleAndHidingFreeSuspendedRoutines) {
  // One routine is started under a name and one without, so each way of stopping can be seen to
  // leave the other alone: two frames of both give 4 ticks, and one more frame of the survivor
  // gives 5.
  host->StartCoroutine("IETick", NextFrames(&w, &m, 100));
  RoutineHandle h = host->StartCoroutine(NextFrames(&w, &m, 100));
  w.RunFrames(2);
  EXPECT_EQ(m.v.size(), 4u);
  host->StopCoroutine("IETick");
  EXPECT_FALSE(host->IsRoutineRunning("IETick"));
  w.RunFrames(1);
  EXPECT_EQ(m.v.size(), 5u);
  host->StopCoroutine(h);
  EXPECT_FALSE(h.IsRunning());
  host->StartCoroutine("IETick", NextFrames(&w, &m, 100));
  // Hiding must drop the suspended routine at once, before another frame runs, hence the count of
  // zero straight after it.
  host->gameObject().SetActive(false);
  EXPECT_EQ(w.routines().RunningCount(), 0u);
  w.RunFrames(2);
  EXPECT_EQ(m.v.size(), 5u);
  // A hidden object runs no routines.
  EXPECT_FALSE(host->StartCoroutine(NextFrames(&w, &m, 1)).IsRunning());
}

// The routine is the one running when it hides its owner, so it carries on to its next co_await
// and is dropped there; the last mark is never reached.
Routine HideSelfThenContinue(Component* c, Marks* m) {
  co_await NextFrame{};
  c->gameObject().SetActive(false);  // stops this routine at its next wait, not now
  m->Add(c->world(), "after-hide");
  co_await NextFrame{};
  m->Add(c->world(), "never");
}

Routine DestroySelf(Component* c, Marks* m) {
  co_await NextFrame{};
  c->world().Destroy(&c->gameObject());
  m->Add(c->world(), "after-destroy");
  co_await WaitSeconds{0.1};
  m->Add(c->world(), "never");
}

TEST_F(Fixture, RoutineThatHidesOrDestroysItsObjectStopsAtItsNextWait) {
  host->StartCoroutine(HideSelfThenContinue(host, &m));
  auto& other = w.CreateObject("Other").AddComponent<Host>();
  // Uses a second object, because the first one is hidden in the same frame and can run no
  // routines afterwards.
  other.StartCoroutine(DestroySelf(&other, &m));
  w.RunFrames(10);
  EXPECT_EQ(m.v, (std::vector<std::string>{"after-hide@1", "after-destroy@1"}));
  EXPECT_EQ(w.routines().RunningCount(), 0u);
}

Routine Child(World* w, Marks* m) {
  m->Add(*w, "child-start");
  co_await WaitSeconds{0.05};
  m->Add(*w, "child-end");
}

// Awaiting the Routine directly runs the child inside the parent: the child's first mark lands at
// frame 0, and the parent goes on in the very step in which the child ends.
Routine Parent(Component* c, Marks* m) {
  co_await Child(&c->world(), m);
  m->Add(c->world(), "parent-after");
}

Routine WaitFor(World* w, Marks* m, RoutineHandle h) {
  co_await h;
  m->Add(*w, "waited");
}

TEST_F(Fixture, WaitingForRoutines) {
  host->StartCoroutine(Parent(host, &m));
  w.RunFrames(5);
  EXPECT_EQ(m.v, (std::vector<std::string>{"child-start@0", "child-end@3", "parent-after@3"}));

  // Waiting for a stopped routine resumes at the next routine step.
  m.v.clear();
  // Five frames have run by now, so the next step is frame 6. The target is stopped before it can
  // tick, which leaves the waiter's mark alone in the list.
  RoutineHandle target = host->StartCoroutine(NextFrames(&w, &m, 1000));
  host->StartCoroutine(WaitFor(&w, &m, target));
  host->StopCoroutine(target);
  w.Step();
  EXPECT_EQ(m.v, (std::vector<std::string>{"waited@6"}));
  // ... and for an already finished one likewise.
  m.v.clear();
  host->StartCoroutine(WaitFor(&w, &m, target));
  EXPECT_TRUE(m.v.empty());
  w.Step();
  EXPECT_EQ(m.v, (std::vector<std::string>{"waited@7"}));
}

TEST_F(Fixture, SameStepResumesFirstInFirstOut) {
  for (int i = 0; i < 3; ++i) {
    struct L {
      // State is passed as parameters because a coroutine copies those into its own frame;
      // captures of a lambda coroutine would live only as long as the lambda object.
      static Routine R(World* w, Marks* m, int i) {
        co_await WaitSeconds{0.1};
        m->Add(*w, "r" + std::to_string(i));
      }
    };
    host->StartCoroutine(L::R(&w, &m, i));
  }
  // A wait of 0.1 s is six frames, so all three come due on frame 6, and the seventh frame shows
  // that nothing resumes twice.
  w.RunFrames(7);
  EXPECT_EQ(m.v, (std::vector<std::string>{"r0@6", "r1@6", "r2@6"}));
}

TEST_F(Fixture, WaitUntilChecksFromTheNextFrame) {
  bool flag = false;
  struct L {
    static Routine R(World* w, Marks* m, bool* f) {
      // The condition reads the flag through a pointer, so a change made by the test after the
      // routine has suspended is seen at the next check.
      co_await WaitUntil{[f] { return *f; }};
      m->Add(*w, "until");
    }
  };
  host->StartCoroutine(L::R(&w, &m, &flag));
  w.RunFrames(3);
  EXPECT_TRUE(m.v.empty());
  flag = true;
  w.Step();
  EXPECT_EQ(m.v, (std::vector<std::string>{"until@4"}));
}

TEST_F(Fixture, ScheduledCallsRunByNameAndCancel) {
  int a = 0, b = 0;
  host->Invoke("A", 0.05, [&] { ++a; });
  host->Invoke("B", 0.05, [&] { ++b; });
  EXPECT_TRUE(host->IsInvoking("A"));
  host->CancelInvoke("B");
  // The delay of 0.05 s is three frames: after two nothing has run, and the third runs A but not
  // the cancelled B.
  w.RunFrames(2);
  EXPECT_EQ(a, 0);
  w.RunFrames(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  // Hiding keeps scheduled calls; destroying cancels them.
  host->Invoke("A", 0.0, [&] { ++a; });
  host->gameObject().SetActive(false);
  w.Step();
  EXPECT_EQ(a, 2);
  // Started while the object is still hidden. With no delay and a period of one frame it runs on
  // each of the next three frames, and the count must then stand still once the object is
  // destroyed.
  host->InvokeRepeating("R", 0.0, 1.0 / 60.0, [&] { ++b; });
  w.RunFrames(3);
  EXPECT_EQ(b, 3);
  w.Destroy(&host->gameObject());
  w.RunFrames(3);
  EXPECT_EQ(b, 3);
}

TEST(MainQueue, DeliversAtTheRoutineStepOfItsFrame) {
  World w;
  int got = 0;
  // Posted for frame 5: four frames leave got at 0, and the fifth stores its own frame number.
  w.mainQueue().Post([&] { got = static_cast<int>(w.time().frameCount); }, 5);
  w.RunFrames(4);
  EXPECT_EQ(got, 0);
  w.Step();
  EXPECT_EQ(got, 5);
}

}  // namespace

namespace {

// The routine awaited in the timing cases: how it ends is the row.
Routine Awaited(World* w, Marks* m, int how) {
  if (how == 0) co_await WaitSeconds{0.05};
  if (how == 1) co_await EndOfFrame{};
  m->Add(*w, "ended");
}

Routine Nests(World* w, Marks* m, int how) {
  co_await Awaited(w, m, how);
  m->Add(*w, "nested-waiter");
}

Routine ByHandle(World* w, Marks* m, RoutineHandle h) {
  co_await h;
  m->Add(*w, "handle-waiter");
}

TEST(RoutineWaits, NestedAndByHandleBothResumeInTheStepTheAwaitedRoutineEnds) {
  struct Case {
    const char* what;
    int how;
    std::vector<std::string> marks;
  };
  const Case cases[] = {
      // Ends in the routine step of frame 3: both waiters resume there, right after it.
      {"a 0.05 s wait", 0, {"ended@3", "nested-waiter@3", "ended@3", "handle-waiter@3"}},
      // Ends in the end-of-frame step of frame 1: so do both waiters.
      {"an end-of-frame wait", 1, {"ended@1", "nested-waiter@1", "ended@1", "handle-waiter@1"}},
  };
  for (const Case& c : cases) {
    World w;
    auto& h = w.CreateObject("H").AddComponent<Host>();
    Marks m;
    // The nested pair starts first and the handle pair second, which fixes the expected order:
    // each "ended" is followed by its own waiter before the other pair goes on.
    h.StartCoroutine(Nests(&w, &m, c.how));
    RoutineHandle target = h.StartCoroutine(Awaited(&w, &m, c.how));
    h.StartCoroutine(ByHandle(&w, &m, target));
    w.RunFrames(5);
    EXPECT_EQ(m.v, c.marks) << c.what;
  }
}

// Stops a routine from its Update at a given frame.
struct StopAt : Component {
  int64_t frame = 0;
  RoutineHandle target;
  Marks* m = nullptr;
  void Update() override {
    // Tests for one exact frame, so the stop and its mark happen once.
    if (world().time().frameCount != frame) return;
    StopCoroutine(target);
    m->Add(world(), "stopped");
  }
};

TEST(RoutineWaits, AWaiterOfARoutineStoppedByAnUpdateResumesInThatFramesRoutineStep) {
  World w;
  auto& h = w.CreateObject("H").AddComponent<Host>();
  Marks m;
  RoutineHandle target = h.StartCoroutine(NextFrames(&w, &m, 1000));
  h.StartCoroutine(ByHandle(&w, &m, target));
  auto& stopper = w.CreateObject("Stopper").AddComponent<StopAt>();
  // On frame 2 the Update comes before the routine step: the target has ticked on frame 1 but gets
  // no tick@2, and its waiter still resumes within frame 2.
  stopper.frame = 2;
  stopper.target = target;
  stopper.m = &m;
  w.RunFrames(3);
  EXPECT_EQ(m.v, (std::vector<std::string>{"tick@1", "stopped@2", "handle-waiter@2"}));
}

// A routine that nests a child; the child ends the parent in the way of the row.
struct Nester : Component {
  Marks* m = nullptr;
  int how = 0;
  Routine Outer() {
    m->Add(world(), "outer-start");
    co_await Inner();
    m->Add(world(), "outer-after-child");  // never: the child stopped this routine
    co_await NextFrame{};
    m->Add(world(), "outer-never");
  }
  Routine Inner() {
    if (how == 3) co_await NextFrame{};
    // Stopping from inside the running child does not cut it short, so "child-end" is still
    // marked; the stop shows when control would return to Outer, which must not go on.
    if (how == 0 || how == 3) StopAllCoroutines();
    if (how == 1) gameObject().SetActive(false);
    if (how == 2) world().Destroy(&gameObject());
    m->Add(world(), "child-end");
  }
};

TEST(RoutineWaits, AStoppedRoutineRunsNoFurtherStatementAfterItsNestedChild) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"child stops all routines without suspending", {"outer-start@0", "child-end@0"}},
      {"child hides the object without suspending", {"outer-start@0", "child-end@0"}},
      {"child destroys the object without suspending", {"outer-start@0", "child-end@0"}},
      {"child stops all routines after a wait", {"outer-start@0", "child-end@1"}},
  };
  int how = 0;
  for (const auto& [what, marks] : cases) {
    World w;
    auto& n = w.CreateObject("N").AddComponent<Nester>();
    Marks m;
    n.m = &m;
    // The row's position is the value Inner switches on, so the rows must keep the order of its
    // branches, 0 to 3.
    n.how = how++;
    n.StartCoroutine("IEOuter", n.Outer());
    w.RunFrames(3);
    EXPECT_EQ(m.v, marks) << what;
    // The marks alone would not show a routine left suspended for good, so the running count is
    // checked too.
    EXPECT_EQ(w.routines().RunningCount(), 0u) << what;
  }
}

}  // namespace
