// Destroy paths, each with a component whose member routines and scheduled calls capture
// `this`, the way game components work. Under the sanitizer preset any touch of freed memory
// fails the row.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Outlives the world: hooks and routines count here.
struct Counters {
  int awakes = 0;
  int destroys = 0;
  int ticks = 0;  // routine steps and scheduled calls of live victims
  // Stays -1 until a destroy hook runs, which tells "never destroyed" apart from "destroyed after
  // 0 ticks".
  int ticksAtDestroy = -1;
  int late = 0;  // anything that ran after its component's destroy hook
  bool pokeInDestroy = false;
};

// Every kind of pending work here ends in Tick, so one place sees it all. The counts live behind
// k, outside the component, and can still be read once the component is freed.
struct Victim : Component {
  Counters* k;
  std::function<void(Victim&)> onEnter;
  bool destroyed = false;
  explicit Victim(Counters* c) : k(c) {}

  // Never finishes by itself, so only the destroy path can end it. The suspended frame holds
  // `this`, and resuming it after the free would touch freed memory.
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      Tick();
    }
  }
  // The wait is still pending when the case destroys the victim. At 60 frames a second 0.5 s is 30
  // frames, within the 40 the test runs, so a wait that survived would show up.
  Routine LongWait() {
    co_await WaitSeconds{0.5};
    Tick();
  }
  // Counts before it looks at the flag, so a late call raises both ticks and late. Reading the
  // member `destroyed` is itself the touch the sanitizer reports if the component is already
  // freed.
  void Tick() {
    ++k->ticks;
    if (destroyed) ++k->late;
  }
  // What a held pointer does later: schedule and start work on this component.
  void Poke() {
    Invoke("Late", 0.0, [this] { Tick(); });
    InvokeRepeating("LateRepeat", 0.0, 1.0 / 60.0, [this] { Tick(); });
    StartCoroutine("Late", Loop());
    StartCoroutine(LongWait());
  }

  void Awake() override { ++k->awakes; }
  // Leaves a named routine, an unnamed routine and a repeating call outstanding, so each way of
  // scheduling work has something to cancel.
  void OnEnable() override {
    StartCoroutine("Loop", Loop());
    StartCoroutine(LongWait());
    InvokeRepeating("Tick", 1.0 / 60.0, 1.0 / 60.0, [this] { Tick(); });
  }
  // The order matters: the tick count is saved and the flag set before Poke, so anything Poke
  // manages to run counts as late and lifts ticks above ticksAtDestroy.
  void OnDestroy() override {
    ++k->destroys;
    k->ticksAtDestroy = k->ticks;
    destroyed = true;
    if (k->pokeInDestroy) Poke();
  }
  void OnTriggerEnter(Object&) override {
    if (onEnter) onEnter(*this);
  }
};

// Runs fn in its Update at a given frame.
struct AtFrame : Component {
  int64_t frame;
  std::function<void()> fn;
  AtFrame(int64_t f, std::function<void()> g) : frame(f), fn(std::move(g)) {}
  void Update() override {
    // Equality, not "at or after", keeps fn to a single frame.
    if (world().time().frameCount == frame) fn();
  }
};

// Members are destroyed in reverse order: the event, then the world, then the counters, so hooks
// that run while the world goes still have a valid k. The raw pointers may dangle once the victim
// is freed; use them only in the frame that destroys it.
struct Rig {
  Counters k;  // first: outlives the world
  World w;
  Event<> event;
  Object* parent = nullptr;
  Object* victimObj = nullptr;
  Victim* victim = nullptr;
  int woke = 1;              // components expected to wake
  bool objectStays = false;  // only the component is removed

  Object& MakeVictim(Object* under = nullptr) {
    Object& o = w.CreateObject("V", under);
    victim = &o.AddComponent<Victim>(&k);
    victimObj = &o;
    return o;
  }
  // The build function records nothing in victim or victimObj; the case that spawns it has to fill
  // them from the object returned.
  Template VictimTemplate() {
    return Template{"V", [this](World& wd) -> Object& {
                      Object& o = wd.CreateObject("V");
                      o.AddComponent<Victim>(&k);
                      return o;
                    }};
  }
  // The driver is a root object of its own, so destroying the victim or its parent does not take
  // it along. It stays to the end, and the leftover check allows its name.
  void Later(int64_t frame, std::function<void()> fn) {
    w.CreateObject("Driver").AddComponent<AtFrame>(frame, std::move(fn));
  }
};

struct DestroyPath {
  const char* name;
  std::function<void(Rig&)> arrange;
};

const DestroyPath kPaths[] = {
    {"during update",
     [](Rig& r) {
       r.MakeVictim();
       // The lambda captures the rig, not the pointer, so victimObj is read at frame 3 when the
       // lambda runs.
       r.Later(3, [&r] { r.w.Destroy(r.victimObj); });
     }},
    {"in its own trigger callback",
     [](Rig& r) {
       Object& v = r.MakeVictim();
       v.AddComponent<BoxCollider>().isTrigger = true;
       r.victim->onEnter = [](Victim& self) {
         // Destroy does not free at once, so self can still be used for the rest of the callback.
         self.world().Destroy(&self.gameObject());
         self.Poke();  // later in the same callback, through the held pointer
       };
       // Neither object is given a position, so the body starts inside the victim's trigger box
       // and sets off the callback without any movement.
       Object& body = r.w.CreateObject("Body");
       body.AddComponent<Rigidbody>();
       body.AddComponent<SphereCollider>();
     }},
    {"in a tween completion",
     [](Rig& r) {
       Object& v = r.MakeVictim();
       r.w.tweens().Move(v, Vec3(1, 0, 0), 0.05f).OnComplete([&r] {
         r.w.Destroy(r.victimObj);
         r.victim->Poke();
       });
     }},
    {"in an event raise, then its own handler runs",
     [](Rig& r) {
       r.MakeVictim();
       // The killer subscribes first so that the victim's handler comes after the destroy within
       // the same raise.
       r.event.Subscribe(&r, "killer", [&r] { r.w.Destroy(r.victimObj); });
       r.event.Subscribe(r.victim, "victim", [v = r.victim] { v->Poke(); });
       r.Later(2, [&r] { r.event.Raise(); });
     }},
    {"parent destroyed while the child's routines wait",
     [](Rig& r) {
       r.parent = &r.w.CreateObject("P");
       r.MakeVictim(r.parent);
       r.Later(2, [&r] { r.w.Destroy(r.parent); });
     }},
    {"re-parented into a destroyed subtree",
     [](Rig& r) {
       r.parent = &r.w.CreateObject("P");
       Object& mid = r.w.CreateObject("Mid", r.parent);
       r.MakeVictim();
       // The victim is outside P's subtree when P is destroyed and joins it later in the same
       // frame, so a destroy that only marked the children present at the call would miss it.
       r.Later(2, [&r, &mid] {
         r.w.Destroy(r.parent);
         r.victimObj->SetParent(&mid);
       });
     }},
    {"made under a destroyed parent",
     [](Rig& r) {
       r.parent = &r.w.CreateObject("P");
       r.w.Destroy(r.parent);
       r.woke = 0;  // never wakes: it is destroyed as it is made
       r.MakeVictim(r.parent);
     }},
    {"spawned under a destroyed parent",
     [](Rig& r) {
       r.parent = &r.w.CreateObject("P");
       r.Later(2, [&r] {
         r.w.Destroy(r.parent);
         Template tpl = r.VictimTemplate();
         r.victimObj = &r.w.Spawn(tpl, r.parent);
         r.victim = r.victimObj->GetComponent<Victim>();
       });
       // Set while arranging, before any frame runs: the component spawned at frame 2 is expected
       // never to wake, hence to get no destroy hook either.
       r.woke = 0;
     }},
    {"schedules and starts work from its destroy hook",
     [](Rig& r) {
       r.k.pokeInDestroy = true;
       r.MakeVictim();
       r.Later(2, [&r] { r.w.Destroy(r.victimObj); });
     }},
    {"component removed; schedules and starts work from its destroy hook",
     [](Rig& r) {
       r.k.pokeInDestroy = true;
       r.objectStays = true;
       r.MakeVictim();
       // Passing the component instead of the object removes just that component; objectStays
       // switches the final checks to match.
       r.Later(2, [&r] { r.w.Destroy(r.victim); });
     }},
    {"component removed, then a held pointer schedules and starts work",
     [](Rig& r) {
       r.objectStays = true;
       r.MakeVictim();
       r.Later(2, [&r] {
         r.w.Destroy(r.victim);
         r.victim->Poke();
       });
     }},
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const DestroyPath& p, std::ostream* os) {
  *os << p.name;
}

class DestroyPaths : public ::testing::TestWithParam<DestroyPath> {};

TEST_P(DestroyPaths, EndEverythingOfTheVictimOnceAndTouchNoFreedMemory) {
  Rig r;
  GetParam().arrange(r);
  // Taken before any frame runs, as victimObj may dangle afterwards. In the spawning case it is
  // still null here, and the search for "V" by name below is what looks for that object.
  ObjectRef ref = r.victimObj;
  r.w.RunFrames(40);  // past every wait and call the victim had
  EXPECT_EQ(r.k.awakes, r.woke);
  EXPECT_EQ(r.k.destroys, r.k.awakes) << "every component that woke gets one destroy hook";
  EXPECT_EQ(r.k.late, 0) << "nothing of the victim runs after its destroy hook";
  // Skipped for the cases where nothing woke, since ticksAtDestroy is then still -1.
  if (r.k.ticksAtDestroy >= 0) {
    EXPECT_EQ(r.k.ticks, r.k.ticksAtDestroy);
  }
  EXPECT_EQ(r.w.routines().RunningCount(), 0u);
  EXPECT_EQ(r.w.routines().InvokeCount(), 0u);
  EXPECT_EQ(r.w.Find("P"), nullptr);
  if (r.objectStays) {
    // An assert, not an expect, because the next line dereferences ref.
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->components().empty());
    return;
  }
  EXPECT_FALSE(ref);
  EXPECT_EQ(r.w.Find("V"), nullptr);
  // Catches objects cut loose from a destroyed parent, such as a "Mid" that became a root, which
  // the searches by name would miss.
  for (Object* root : r.w.Roots())
    EXPECT_TRUE(root->name() == "Driver" || root->name() == "Body") << "left behind: " << root->Path();
}

// Test names may hold only letters, digits and underscores, so "during update" becomes
// "during_update". The cast keeps isalnum defined for negative char values. Two cases must not map
// to the same name.
INSTANTIATE_TEST_SUITE_P(Lifetime, DestroyPaths, ::testing::ValuesIn(kPaths), [](const auto& info) {
  std::string n;
  for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

// Components that share one block of memory, so a removed one's address is reused at once even
// under the sanitizer (which otherwise keeps freed memory out of use).
struct Recycled {
  // Recycled is not a template, so all the types deriving from it share this one block; that is
  // how a First's address can pass to a Second.
  alignas(std::max_align_t) static inline unsigned char block[512];
  static inline bool used = false;
  static void* operator new(size_t n) {
    // A request that is too big, or made while the block is taken, goes to the heap. The tests
    // therefore assert the address before they rely on reuse.
    if (!used && n <= sizeof(block)) {
      used = true;
      return block;
    }
    return ::operator new(n);
  }
  static void operator delete(void* p) {
    if (p == block)
      used = false;
    else
      ::operator delete(p);
  }
};
// The using lines put Recycled's operators in the class's own scope. Component's destructor is
// virtual, so deleting through a Component pointer reaches this delete too and releases the block.
struct First : Component, Recycled {
  using Recycled::operator new;
  using Recycled::operator delete;
};
struct Second : Component, Recycled {
  using Recycled::operator new;
  using Recycled::operator delete;
};
struct RecycledGroup : CanvasGroup, Recycled {
  using Recycled::operator new;
  using Recycled::operator delete;
};

TEST(CompRef, NeverReturnsTheComponentThatReusedARemovedOnesMemory) {
  World w;
  Object& o = w.CreateObject("O");
  First& a = o.AddComponent<First>();
  // Made while the First is alive. Afterwards the address is valid again but belongs to another
  // component, so comparing addresses alone could not tell that this reference is stale.
  CompRef<First> ra = &a;
  w.Destroy(&a);
  w.Step();  // freed
  Second& b = o.AddComponent<Second>();
  ASSERT_EQ(static_cast<void*>(&b), static_cast<void*>(Recycled::block)) << "the memory was reused";
  EXPECT_EQ(ra.get(), nullptr);
  EXPECT_EQ(CompRef<Second>(&b).get(), &b);
  w.Destroy(&b);
  w.Step();
}

// Removes a component in its late update (after the tween step), so it is freed before the
// tweens look at it again.
struct RemoveInLateUpdate : Component {
  Component* target = nullptr;
  void LateUpdate() override {
    // Clearing target in the same step as the call keeps later frames from destroying a freed
    // component.
    if (target) world().Destroy(std::exchange(target, nullptr));
  }
};

TEST(CompRef, APanelGroupTweenNeverWritesTheGroupThatReusedItsMemory) {
  World w;
  Object& o = w.CreateObject("Panel");
  auto& g1 = o.AddComponent<RecycledGroup>();
  ASSERT_EQ(static_cast<void*>(&g1), static_cast<void*>(Recycled::block));
  // Lasts 1 s, about 60 frames, so it is far from done when the second group takes the address. If
  // it still wrote there, g2.alpha would fall below 1 within the three frames run.
  w.tweens().Alpha(g1, 0.0f, 1.0f);
  w.Step();
  o.AddComponent<RemoveInLateUpdate>().target = &g1;
  w.Step();  // removed at step 6, freed at step 9
  auto& g2 = o.AddComponent<RecycledGroup>();
  ASSERT_EQ(static_cast<void*>(&g2), static_cast<void*>(Recycled::block));
  g2.alpha = 1.0f;
  w.RunFrames(3);
  EXPECT_EQ(g2.alpha, 1.0f);
  EXPECT_EQ(w.tweens().Count(), 0u);
  w.Destroy(&g2);
  w.Step();
}

struct LifetimeProbe : Component {
  std::vector<std::string>* out;
  explicit LifetimeProbe(std::vector<std::string>* o) : out(o) {}
  void Awake() override { out->push_back(gameObject().name() + ":Awake"); }
  void Start() override { out->push_back(gameObject().name() + ":Start"); }
  void OnDestroy() override { out->push_back(gameObject().name() + ":OnDestroy"); }
};

TEST(Spawn, ABuildThatThrowsLeavesNothingBehindAndEndsTheLoad) {
  // Declared before the world so that it outlives every probe holding its address.
  std::vector<std::string> log;
  World w;
  Template inner{"Inner", [&](World& wd) -> Object& {
                   Object& o = wd.CreateObject("Inner");
                   o.AddComponent<LifetimeProbe>(&log);
                   return o;
                 }};
  Template broken{"Broken", [&](World& wd) -> Object& {
                    Object& o = wd.CreateObject("Half");
                    o.AddComponent<LifetimeProbe>(&log);
                    wd.CreateObject("HalfChild", &o).AddComponent<LifetimeProbe>(&log);
                    wd.Spawn(inner, nullptr);  // a nested spawn that succeeded
                    throw std::runtime_error("bad template");
                  }};
  // Both forms of Spawn are tried, under a parent and at a position, since each has to undo a
  // failed build.
  EXPECT_THROW(w.Spawn(broken, nullptr), std::runtime_error);
  EXPECT_THROW(w.Spawn(broken, Vec3(1, 0, 0), IdentityQuat()), std::runtime_error);
  EXPECT_FALSE(w.loading());
  EXPECT_EQ(w.ObjectCount(), 0u);
  EXPECT_TRUE(w.Roots().empty());
  // Not loading any more: a new component wakes at once.
  w.CreateObject("After").AddComponent<LifetimeProbe>(&log);
  // The two failed spawns made six probes (Half, HalfChild and Inner, twice). A single entry shows
  // that none of them woke or got a destroy hook.
  EXPECT_EQ(log, std::vector<std::string>{"After:Awake"});
  w.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"After:Awake", "After:Start"}));
}

// A local of a routine that touches the world's services when the routine's frame goes.
struct TouchesTheWorld {
  World* w;
  Object* obj;
  int* seen;
  // Runs when the routine's frame is destroyed, and needs the tweens, routines and physics still
  // to exist then. It adds at least 1 to seen, even with both counts at zero.
  ~TouchesTheWorld() {
    w->tweens().KillAll(obj);
    *seen += static_cast<int>(w->routines().RunningCount() + w->routines().InvokeCount() + 1);
    w->physics();
  }
};

Routine Suspended(World* w, Object* obj, int* seen) {
  TouchesTheWorld local{w, obj, seen};
  co_await WaitSeconds{100};
}

// Holds handles into the services and lets them go in its destructor.
struct Holder : Component {
  int* seen;
  Tween tween;
  RoutineHandle routine;
  explicit Holder(int* s) : seen(s) {}
  Routine Member() {
    TouchesTheWorld local{&world(), &gameObject(), seen};
    co_await WaitSeconds{100};
  }
  // Everything started here lasts 100 s, so after three frames it is all still pending and
  // teardown has to deal with it.
  void Start() override {
    tween = world().tweens().Move(gameObject(), Vec3(5, 0, 0), 100.0f);
    routine = StartCoroutine(Member());
    Invoke("Never", 100.0, [this] { ++*seen; });
  }
  // Each call reaches into a service, so components must be destroyed before the services. The
  // count goes up last, showing that the calls before it returned.
  ~Holder() override {
    tween.Kill();
    StopCoroutine(routine);
    CancelInvoke();
    ++*seen;
  }
};

TEST(Teardown, RoutineFramesAndComponentsGoWhileTheServicesTheyTouchExist) {
  int seen = 0;
  {
    auto w = std::make_unique<World>();
    Object& o = w->CreateObject("Holder");
    o.AddComponent<Holder>(&seen);
    // Started with no owner, so it is the world's teardown and not the end of an object that must
    // destroy this frame.
    w->routines().Start(nullptr, "world-level", Suspended(w.get(), &o, &seen));
    w->RunFrames(3);
    ASSERT_EQ(w->routines().RunningCount(), 2u);
  }
  // Two routine locals add at least 1 each and the destructor adds 1. It is a lower bound because
  // a local adds more if other work is still counted when it goes.
  EXPECT_GE(seen, 3) << "both routine locals and the component destructor ran";
}

}  // namespace
