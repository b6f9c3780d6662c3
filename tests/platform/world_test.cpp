#include "platform/world.h"

#include <gtest/gtest.h>

#include "platform/physics.h"

using namespace engine;

namespace {

// Records every hook with its object's name and the frame it ran in.
struct WorldProbe : Component {
  std::vector<std::string>* out;
  explicit WorldProbe(std::vector<std::string>* o) : out(o) {}
  void Note(const char* what) {
    out->push_back(gameObject().name() + ":" + what + "@" + std::to_string(world().time().frameCount));
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

TEST(World, LoadRunsAllCreationHooksBeforeEnableAndStart) {
  std::vector<std::string> log;  // outlives the world: hooks write to it at teardown
  World w;
  w.BeginLoad();
  Object& a = w.CreateObject("A");
  a.AddComponent<WorldProbe>(&log);
  Object& b = w.CreateObject("B");
  b.SetActive(false);
  b.AddComponent<WorldProbe>(&log);
  Object& c = w.CreateObject("C");
  c.AddComponent<WorldProbe>(&log);
  w.EndLoad();
  EXPECT_EQ(log, (std::vector<std::string>{"A:Awake@0", "B:Awake@0", "C:Awake@0", "A:OnEnable@0",
                                           "C:OnEnable@0", "A:Start@0", "C:Start@0"}));
  log.clear();
  w.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"A:Update@1", "C:Update@1", "A:LateUpdate@1", "C:LateUpdate@1"}));

  // The hidden object's component wakes when first shown: enable now, start before its first update.
  log.clear();
  b.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"B:OnEnable@1"}));
  log.clear();
  w.Step();
  EXPECT_EQ(log.front(), "B:Start@2");
  EXPECT_EQ(log[1], "A:Update@2");

  // Hiding disables; showing again enables without a second Start.
  log.clear();
  b.SetActive(false);
  b.SetActive(true);
  w.Step();
  EXPECT_EQ(log[0], "B:OnDisable@2");
  EXPECT_EQ(log[1], "B:OnEnable@2");
  EXPECT_EQ(std::count(log.begin(), log.end(), "B:Start@3"), 0);
}

TEST(World, HidingParentDisablesSubtreeAndDestroyRunsHooksOnce) {
  std::vector<std::string> log;  // outlives the world: hooks write to it at teardown
  World w;
  Object& p = w.CreateObject("P");
  Object& ch = w.CreateObject("Ch", &p);
  ch.AddComponent<WorldProbe>(&log);
  ASSERT_EQ(log, (std::vector<std::string>{"Ch:Awake@0", "Ch:OnEnable@0"}));
  log.clear();
  p.SetActive(false);
  EXPECT_FALSE(ch.activeInHierarchy());
  EXPECT_TRUE(ch.activeSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"Ch:OnDisable@0"}));
  log.clear();
  ObjectRef ref = ch;
  w.Destroy(&p);
  EXPECT_FALSE(ref);  // reads as none at once
  EXPECT_EQ(log, (std::vector<std::string>{"Ch:OnDestroy@0"}));
  w.Step();
  EXPECT_EQ(w.ObjectCount(), 0u);
  EXPECT_EQ(w.Find("P"), nullptr);
}

TEST(World, SpawnedObjectStartsBeforeItsFirstUpdate) {
  std::vector<std::string> log;  // outlives the world: hooks write to it at teardown
  World w;
  Template tpl{"T", [&](World& wd) -> Object& {
                 Object& o = wd.CreateObject("S");
                 o.AddComponent<WorldProbe>(&log);
                 return o;
               }};
  Object& parent = w.CreateObject("Parent");
  parent.SetLocalPosition({10, 0, 0});
  Object& s = w.Spawn(tpl, &parent);
  EXPECT_EQ(s.parent(), &parent);
  EXPECT_EQ(s.position(), Vec3(10, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"S:Awake@0", "S:OnEnable@0"}));
  w.Step();
  EXPECT_EQ(log[2], "S:Start@1");
  EXPECT_EQ(log[3], "S:Update@1");
}

TEST(World, DelayedDestroyAndHandleReuse) {
  World w;
  Object& a = w.CreateObject("A");
  ObjectRef ra = a;
  w.Destroy(&a, 0.05);
  w.RunFrames(2);
  EXPECT_TRUE(ra);
  w.RunFrames(1);
  EXPECT_FALSE(ra);
  w.Step();
  Object& b = w.CreateObject("B");  // may reuse the slot
  EXPECT_FALSE(ra);
  EXPECT_TRUE(ObjectRef(b));
}

TEST(Transform, ParentingKeepsWorldPositionAndEulerOrder) {
  World w;
  Object& p = w.CreateObject("P");
  p.SetLocalPosition({1, 2, 3});
  p.SetLocalEulerAngles({0, 90, 0});
  p.SetLocalScale(2.0f);
  Object& c = w.CreateObject("C");
  c.SetPosition({5, 0, 0});
  c.SetParent(&p);
  EXPECT_NEAR(glm::distance(c.position(), Vec3(5, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(c.localPosition(), Vec3(1.5f, -1.0f, 2.0f)), 0.0f, 1e-5f);
  c.SetParent(nullptr);
  EXPECT_NEAR(glm::distance(c.position(), Vec3(5, 0, 0)), 0.0f, 1e-5f);
  // Forward of a 90 degree yaw is +x (left-handed world).
  EXPECT_NEAR(glm::distance(p.forward(), Vec3(1, 0, 0)), 0.0f, 1e-5f);
  // z, then x, then y.
  Vec3 e{30, 45, 60};
  Quat q = EulerToQuat(e);
  Quat expect = AngleAxis(45, {0, 1, 0}) * AngleAxis(30, {1, 0, 0}) * AngleAxis(60, {0, 0, 1});
  EXPECT_NEAR(std::fabs(glm::dot(q, expect)), 1.0f, 1e-5f);
  Vec3 back = QuatToEuler(q);
  EXPECT_NEAR(back.x, 30, 1e-3f);
  EXPECT_NEAR(back.y, 45, 1e-3f);
  EXPECT_NEAR(back.z, 60, 1e-3f);
  EXPECT_NEAR(QuatToEuler(EulerToQuat({-10, 0, 0})).x, 350, 1e-3f);
}

TEST(World, FindByPathAndComponentsAmongChildren) {
  std::vector<std::string> log;  // outlives the world: hooks write to it at teardown
  World w;
  Object& root = w.CreateObject("Casino");
  Object& hall = w.CreateObject("Hall", &root);
  Object& t = w.CreateObject("Table", &hall);
  t.AddComponent<WorldProbe>(&log);
  EXPECT_EQ(w.Find("Casino/Hall/Table"), &t);
  EXPECT_EQ(root.Find("Hall/Table"), &t);
  EXPECT_EQ(w.Find("Casino/Nope"), nullptr);
  EXPECT_EQ(t.Path(), "Casino/Hall/Table");
  EXPECT_NE(root.GetComponentInChildren<WorldProbe>(), nullptr);
  hall.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<WorldProbe>(), nullptr);
  EXPECT_NE(root.GetComponentInChildren<WorldProbe>(true), nullptr);
  EXPECT_NE(w.FindFirst<WorldProbe>(), nullptr);
  WorldProbe* pr = t.GetComponent<WorldProbe>();
  CompRef<WorldProbe> cref = pr;
  w.Destroy(pr);
  EXPECT_EQ(t.GetComponent<WorldProbe>(), nullptr);
  EXPECT_FALSE(cref);
  w.Step();
  EXPECT_TRUE(t.components().empty());
}

}  // namespace

namespace {
TEST(World, CurrentIsTheNewestWorldAliveWhateverOrderTheyEnd) {
  auto a = std::make_unique<World>();
  auto b = std::make_unique<World>();
  EXPECT_EQ(World::Current(), b.get());
  a.reset();  // the older one ends first
  EXPECT_EQ(World::Current(), b.get());
  auto c = std::make_unique<World>();
  c.reset();
  EXPECT_EQ(World::Current(), b.get());
  b.reset();
  EXPECT_EQ(World::Current(), nullptr);
}
}  // namespace

namespace {
// Notes its first-active hook and the trigger reports its object hears.
struct PadProbe : Component {
  std::vector<std::string>* out;
  explicit PadProbe(std::vector<std::string>* o) : out(o) {}
  void Note(const char* what) {
    out->push_back(std::string(what) + "@" + std::to_string(world().time().frameCount));
  }
  void Start() override { Note("Start"); }
  void OnTriggerEnter(Object&) override { Note("Enter"); }
};

// Spawns or shows the pad mid-frame: from a routine (step 4 of frame 2) or an update (step 3 of
// frame 1).
struct Bringer : Component {
  const Template* tpl = nullptr;
  Object* hidden = nullptr;
  Routine SpawnNextFrame() {
    co_await NextFrame{};
    world().Spawn(*tpl, Vec3(0.0f), IdentityQuat());
  }
  void Start() override {
    if (tpl) StartCoroutine(SpawnNextFrame());
  }
  void Update() override {
    if (hidden && world().time().frameCount == 1) hidden->SetActive(true);
  }
};

TEST(World, ObjectsSpawnedOrShownMidFrameStartBeforeTheyHearATrigger) {
  for (bool spawn : {true, false}) {
    std::vector<std::string> log;  // outlives the world
    World w;
    Object& body = w.CreateObject("Body");
    body.AddComponent<Rigidbody>();
    body.AddComponent<SphereCollider>();
    Template pad{"Pad", [&](World& wd) -> Object& {
                   Object& o = wd.CreateObject("Pad");
                   o.AddComponent<BoxCollider>().isTrigger = true;
                   o.AddComponent<PadProbe>(&log);
                   return o;
                 }};
    auto& bringer = w.CreateObject("Bringer").AddComponent<Bringer>();
    if (spawn) {
      bringer.tpl = &pad;
    } else {
      Object& o = w.Spawn(pad, nullptr);
      o.SetActive(false);
      bringer.hidden = &o;
    }
    w.RunFrames(4);
    // Spawned in frame 2's routine step, shown in frame 1's updates: both start first next frame.
    const std::string next = spawn ? "@3" : "@2";
    EXPECT_EQ(log, (std::vector<std::string>{"Start" + next, "Enter" + next}))
        << (spawn ? "spawned" : "shown");
  }
}
}  // namespace
