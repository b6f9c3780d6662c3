#include "platform/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/scene_data.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Writes every trigger report its object hears as "Self>Report:Other@frame".
struct Recorder : Component {
  std::vector<std::string>* out;
  explicit Recorder(std::vector<std::string>* o) : out(o) {}
  void Note(const char* what, Object& other) {
    out->push_back(gameObject().name() + ">" + what + ":" + other.name() + "@" +
                   std::to_string(world().time().frameCount));
  }
  void OnTriggerEnter(Object& o) override { Note("Enter", o); }
  void OnTriggerStay(Object& o) override { Note("Stay", o); }
  void OnTriggerExit(Object& o) override { Note("Exit", o); }
};

// Runs a callback when its object hears an enter.
struct OnEnter : Component {
  std::function<void(Object&)> fn;
  explicit OnEnter(std::function<void(Object&)> f) : fn(std::move(f)) {}
  void OnTriggerEnter(Object& o) override { fn(o); }
};

struct Scene {
  World w;
  std::vector<std::string> log;

  Object& Trigger(const std::string& name, Vec3 pos, Vec3 size = Vec3(2.0f)) {
    Object& o = w.CreateObject(name);
    o.SetPosition(pos);
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    o.AddComponent<Recorder>(&log);
    return o;
  }
  Object& Body(const std::string& name, Vec3 pos, float radius = 0.5f) {
    Object& o = w.CreateObject(name);
    o.SetPosition(pos);
    o.AddComponent<Rigidbody>();
    o.AddComponent<SphereCollider>().radius = radius;
    o.AddComponent<Recorder>(&log);
    return o;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> r;
    r.swap(log);
    return r;
  }
  size_t Count(const std::string& part) const {
    return static_cast<size_t>(std::count_if(
        log.begin(), log.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; }));
  }
};

using Lines = std::vector<std::string>;

// A body walked straight through a volume, for each kind of body shape.
TEST(PhysicsTriggers, WalkingThroughReportsEnterStayLeaveOnceToBothSides) {
  struct Case {
    const char* name;
    std::function<Object&(World&)> make;
  };
  const Case cases[] = {
      {"sphere body",
       [](World& w) -> Object& {
         Object& o = w.CreateObject("B");
         o.AddComponent<Rigidbody>();
         o.AddComponent<SphereCollider>().radius = 0.5f;
         return o;
       }},
      {"turned box body",
       [](World& w) -> Object& {
         Object& o = w.CreateObject("B");
         o.SetLocalEulerAngles({0, 45, 0});
         o.AddComponent<Rigidbody>();
         // A 45 degree turn makes a 0.7071 cube reach 0.5 along x, like the sphere.
         o.AddComponent<BoxCollider>().size = Vec3(0.70710678f);
         return o;
       }},
      {"character mover",
       [](World& w) -> Object& {
         Object& o = w.CreateObject("B");
         auto& cc = o.AddComponent<CharacterController>();
         cc.radius = 0.5f;
         cc.center = Vec3(0.0f);
         return o;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.Trigger("T", {5, 0, 0});  // spans x 4..6
    Object& b = c.make(s.w);
    b.AddComponent<Recorder>(&s.log);
    // x at frame f's physics step is f - 1: touches from x = 3.5 to x = 6.5 -> frames 5..7 (x 4,5,6).
    for (int f = 1; f <= 12; ++f) {
      b.SetPosition({static_cast<float>(f - 1), 0, 0});
      s.w.Step();
    }
    EXPECT_EQ(s.Take(), (Lines{"T>Enter:B@5", "B>Enter:T@5", "T>Stay:B@6", "B>Stay:T@6", "T>Stay:B@7",
                               "B>Stay:T@7", "T>Exit:B@8", "B>Exit:T@8"}));
  }
}

TEST(PhysicsTriggers, ReportsOnlyTriggerAgainstBody) {
  Scene s;
  s.Trigger("T", {0, 0, 0});
  s.Trigger("T2", {0.5f, 0, 0});            // trigger-trigger: silent
  Object& wall = s.w.CreateObject("Wall");  // static collider, no body
  wall.AddComponent<BoxCollider>();
  wall.AddComponent<Recorder>(&s.log);
  Object& self = s.Trigger("Self", {0, 0, 0});  // a volume on a body's own object: silent
  self.AddComponent<Rigidbody>();
  self.AddComponent<SphereCollider>();
  Object& bare = s.w.CreateObject("Bare");  // a collider but no Rigidbody: not a body
  bare.AddComponent<SphereCollider>();
  bare.AddComponent<Recorder>(&s.log);
  s.w.Step();
  // Only the body on Self touches the other two volumes (and its own is skipped).
  EXPECT_EQ(s.Take(), (Lines{"T>Enter:Self@1", "Self>Enter:T@1", "T2>Enter:Self@1", "Self>Enter:T2@1"}));
}

// Each way a contact can end without the body walking out: no leave, and enter again when undone.
TEST(PhysicsTriggers, ContactsEndedByDisablingHidingOrDestroyingEndSilently) {
  struct Case {
    const char* name;
    std::function<void(Object& t, Object& b)> end;
    std::function<void(Object& t, Object& b)> undo;  // null when it cannot be undone
  };
  const Case cases[] = {
      {"trigger collider disabled",
       [](Object& t, Object&) { t.GetComponent<BoxCollider>()->SetEnabled(false); },
       [](Object& t, Object&) { t.GetComponent<BoxCollider>()->SetEnabled(true); }},
      {"body collider disabled",
       [](Object&, Object& b) { b.GetComponent<SphereCollider>()->SetEnabled(false); },
       [](Object&, Object& b) { b.GetComponent<SphereCollider>()->SetEnabled(true); }},
      {"rigidbody disabled", [](Object&, Object& b) { b.GetComponent<Rigidbody>()->SetEnabled(false); },
       [](Object&, Object& b) { b.GetComponent<Rigidbody>()->SetEnabled(true); }},
      {"trigger hidden", [](Object& t, Object&) { t.SetActive(false); },
       [](Object& t, Object&) { t.SetActive(true); }},
      {"body hidden", [](Object&, Object& b) { b.SetActive(false); },
       [](Object&, Object& b) { b.SetActive(true); }},
      {"trigger parent hidden", [](Object& t, Object&) { t.parent()->SetActive(false); },
       [](Object& t, Object&) { t.parent()->SetActive(true); }},
      {"trigger collider removed",
       [](Object& t, Object&) { t.world().Destroy(t.GetComponent<BoxCollider>()); }, nullptr},
      {"trigger destroyed", [](Object& t, Object&) { t.world().Destroy(&t); }, nullptr},
      {"body destroyed", [](Object&, Object& b) { b.world().Destroy(&b); }, nullptr},
  };
  for (const Case& c : cases) {
    for (bool betweenFrames : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (betweenFrames ? " between frames" : " inside a callback"));
      Scene s;
      Object& parent = s.w.CreateObject("Parent");
      Object& t = s.Trigger("T", {0, 0, 0});
      t.SetParent(&parent);
      Object& b = s.Body("B", {0, 0, 0});
      s.w.Step();
      ASSERT_EQ(s.Take(), (Lines{"T>Enter:B@1", "B>Enter:T@1"}));
      bool done = false;  // outlives the callback's component
      if (betweenFrames) {
        c.end(t, b);
      } else {
        // A later volume's report ends the contact while the step is still dispatching.
        Object& other = s.Trigger("Other", {0, 0, 0});
        other.AddComponent<OnEnter>([&](Object&) {
          if (!done) c.end(t, b);
          done = true;
        });
        s.w.Step();
        // Leaves, enters, stays: the new volume's enter ends T's contact before its stay.
        Lines got = s.Take();
        ASSERT_GE(got.size(), 1u);
        EXPECT_EQ(got[0], "Other>Enter:B@2");
        EXPECT_EQ(std::count_if(got.begin(), got.end(), [](auto& l) { return l.rfind("T>", 0) == 0; }), 0);
      }
      s.w.RunFrames(3);
      EXPECT_EQ(s.Count("T>"), 0u);
      EXPECT_EQ(s.Count(":T@"), 0u);
      s.Take();
      if (!c.undo) continue;
      c.undo(t, b);
      EXPECT_TRUE(s.log.empty());  // not before the next physics step
      s.w.Step();
      int f = static_cast<int>(s.w.time().frameCount);
      EXPECT_EQ(s.Count("T>Enter:B@" + std::to_string(f)), 1u);
      EXPECT_EQ(s.Count("B>Enter:T@" + std::to_string(f)), 1u);
    }
  }
}

TEST(PhysicsTriggers, OrderIsLeavesThenEntersInCreationOrder) {
  Scene s;
  Object& b = s.Body("B", {-10, 0, 0}, 0.25f);
  Object& later = s.Body("C", {0, 10, 0}, 0.25f);
  s.Trigger("T1", {0, 10, 0});  // C sits in T1 from the start
  s.Trigger("T2", {0, 0, 0});
  s.Trigger("T3", {3, 0, 0});
  (void)later;
  s.w.Step();
  EXPECT_EQ(s.Take(), (Lines{"T1>Enter:C@1", "C>Enter:T1@1"}));
  b.SetPosition({0, 0, 0});
  s.w.Step();
  s.Take();
  // Straight from T2 into T3 (created after it): the leave still comes first.
  b.SetPosition({3, 0, 0});
  s.w.Step();
  EXPECT_EQ(s.Take(), (Lines{"T2>Exit:B@3", "B>Exit:T2@3", "T3>Enter:B@3", "B>Enter:T3@3", "T1>Stay:C@3",
                             "C>Stay:T1@3"}));
}

TEST(PhysicsTriggers, CallbacksMayDestroyEitherObjectSafely) {
  Scene s;
  // The volume destroys its own object on enter: the body is never handed a destroyed object.
  Object& chip = s.Trigger("Chip", {0, 0, 0});
  chip.AddComponent<OnEnter>([&](Object&) { s.w.Destroy(&chip); });
  // The body's own reaction to the next volume destroys the body: that volume's side has heard
  // it already; the later volume never reports.
  Object& door = s.Trigger("Door", {0, 0, 0});
  Object& late = s.Trigger("Late", {0, 0, 0});
  (void)late;
  Object& b = s.Body("B", {0, 0, 0});
  b.AddComponent<OnEnter>([&](Object& other) {
    if (&other == &door) s.w.Destroy(&b);
  });
  s.w.Step();
  EXPECT_EQ(s.Take(), (Lines{"Chip>Enter:B@1", "Door>Enter:B@1", "B>Enter:Door@1"}));
  s.w.RunFrames(2);
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ(s.w.physics().contactCount(), 0u);
}

// The broad phase must find exactly what a direct test finds: many volumes of mixed sizes (some
// spanning the whole floor), bodies roaming and volumes moved now and then.
TEST(PhysicsTriggers, BroadPhaseFindsWhatADirectTestFinds) {
  World w;
  uint32_t seed = 12345;
  auto rnd = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<Object*> volumes;
  for (int i = 0; i < 300; ++i) {
    Object& o = w.CreateObject("T" + std::to_string(i));
    o.SetPosition({rnd(-40, 40), rnd(-1, 2), rnd(-40, 40)});
    o.SetLocalEulerAngles({0, rnd(0, 360), 0});
    float size = i % 50 == 0 ? 60.0f : rnd(0.2f, 3.0f);
    if (i % 3 == 0) {
      auto& c = o.AddComponent<SphereCollider>();
      c.isTrigger = true;
      c.radius = size * 0.5f;
    } else {
      auto& c = o.AddComponent<BoxCollider>();
      c.isTrigger = true;
      c.size = {size, rnd(0.2f, 2.0f), rnd(0.2f, 3.0f)};
    }
    volumes.push_back(&o);
  }
  std::vector<SphereCollider*> bodies;
  for (int i = 0; i < 20; ++i) {
    Object& o = w.CreateObject("B" + std::to_string(i));
    o.AddComponent<Rigidbody>();
    auto& c = o.AddComponent<SphereCollider>();
    c.radius = rnd(0.2f, 1.0f);
    bodies.push_back(&c);
  }
  size_t contacts = 0;
  for (int frame = 0; frame < 120; ++frame) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      float a = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
      float r = 2.0f * static_cast<float>(i) + 1.0f;
      bodies[i]->gameObject().SetPosition({r * std::cos(a), 0.5f, r * std::sin(a)});
    }
    if (frame % 10 == 5) volumes[static_cast<size_t>(frame)]->SetPosition({rnd(-40, 40), 0, rnd(-40, 40)});
    w.Step();
    for (SphereCollider* b : bodies) {
      const WorldShape& s = b->worldShape();
      for (Collider* c : w.physics().OverlapSphere(s.center, s.radius, QueryTriggers::Collide)) {
        if (!c->isTrigger) continue;
        ASSERT_TRUE(w.physics().InContact(*c, *b)) << c->gameObject().name() << " " << b->gameObject().name();
        ++contacts;
      }
    }
    size_t expected = 0;
    for (SphereCollider* b : bodies) {
      const WorldShape& s = b->worldShape();
      for (Collider* c : w.physics().OverlapSphere(s.center, s.radius, QueryTriggers::Collide))
        expected += c->isTrigger ? 1 : 0;
    }
    ASSERT_EQ(w.physics().contactCount(), expected) << "frame " << frame;
  }
  EXPECT_GT(contacts, 500u);  // the layout really exercises it
}

// ---- the character mover ----

struct MoverScene {
  World w;
  Object& player;
  CharacterController& cc;
  MoverScene() : player(w.CreateObject("Player")), cc(player.AddComponent<CharacterController>()) {}
  Object& Box(Vec3 pos, Vec3 size, float yaw = 0.0f) {
    Object& o = w.CreateObject("Box");
    o.SetPosition(pos);
    o.SetLocalEulerAngles({0, yaw, 0});
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }
};

TEST(PhysicsMover, FallsUnderGravityAndStandsOnTheFloorOrABoxTop) {
  MoverScene s;
  s.player.SetPosition({0, 3, 0});
  s.w.Step();
  EXPECT_FALSE(s.cc.SimpleMove({0, 0, 0}));
  EXPECT_LT(s.player.position().y, 3.0f);
  int frames = 0;
  while (!s.cc.SimpleMove({0, 0, 0}) && frames < 200) {
    s.w.Step();
    ++frames;
  }
  // About sqrt(2 * 3 / 9.81) = 0.78 s of fall.
  EXPECT_NEAR(frames, 47, 3);
  EXPECT_FLOAT_EQ(s.player.position().y, 0.0f);
  // Standing still keeps it grounded and on the floor; a plain Move has no gravity of its own.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(s.cc.SimpleMove({0, 0, 0}));
  EXPECT_FLOAT_EQ(s.player.position().y, 0.0f);
  s.cc.Move({0, 1, 0});
  EXPECT_FALSE(s.cc.isGrounded());
  EXPECT_FLOAT_EQ(s.player.position().y, 1.0f);
  s.cc.Move({0, -5, 0});
  EXPECT_TRUE(s.cc.isGrounded());
  EXPECT_FLOAT_EQ(s.player.position().y, 0.0f);

  // A box top carries it, turned or not.
  s.Box({5, 0.5f, 0}, {2, 1, 2}, 30.0f);
  s.player.SetPosition({5, 2, 0});
  for (int i = 0; i < 60; ++i) s.cc.SimpleMove({0, 0, 0});
  EXPECT_TRUE(s.cc.isGrounded());
  EXPECT_NEAR(s.player.position().y, 1.0f, 1e-3f);
}

TEST(PhysicsMover, SlidesAlongWallsAndDoesNotPassThem) {
  struct Case {
    const char* name;
    float yaw;
  };
  for (const Case& c : {Case{"square wall", 0.0f}, Case{"turned wall", 30.0f}}) {
    SCOPED_TRACE(c.name);
    MoverScene s;
    // A thin wall across +x, its face at x = 2 before turning about its own centre.
    Object& wall = s.Box({2.1f, 1, 0}, {0.2f, 2, 40}, c.yaw);
    Vec3 normal = -wall.right();  // faces the player
    float face = glm::dot(wall.position() - wall.right() * 0.1f, normal);
    // Diagonal walk into the wall at 10 units per second.
    Vec3 v = glm::normalize(Vec3(1, 0, 1)) * 10.0f;
    float lastZ = 0;
    for (int i = 0; i < 90; ++i) {
      s.w.Step();
      s.cc.SimpleMove(v);
      // Never closer to the wall's plane than the radius.
      ASSERT_GE(glm::dot(s.player.position(), normal) - face, 0.5f - 1e-3f) << "frame " << i;
      lastZ = s.player.position().z;
    }
    EXPECT_NEAR(glm::dot(s.player.position(), normal) - face, 0.5f, 1e-3f);  // resting on it
    EXPECT_GT(lastZ, 8.0f);                                                  // slid along it
    EXPECT_TRUE(s.cc.collisionFlags() & kCollidedSides);
    EXPECT_TRUE(s.cc.isGrounded());
    // A fast step, several radii long, still stops at the wall.
    s.player.SetPosition({0, 0, 0});
    s.cc.Move({6, 0, 0});
    EXPECT_GE(glm::dot(s.player.position(), normal) - face, 0.5f - 1e-3f);
  }
}

TEST(PhysicsMover, NextMoveStartsWhereCodePutTheBody) {
  MoverScene s;
  s.cc.Move({1, 0, 0});
  EXPECT_NEAR(s.player.position().x, 1.0f, 1e-5f);
  s.player.SetPosition({10, 0, 5});  // code, a tween or a parent placed it
  s.cc.Move({0, 0, 1});
  EXPECT_NEAR(glm::distance(s.player.position(), Vec3(10, 0, 6)), 0.0f, 1e-5f);
  // The velocity is that of the move, not of the placement.
  EXPECT_NEAR(glm::distance(s.cc.velocity(), Vec3(0, 0, 60)), 0.0f, 1e-2f);
  // A broken velocity (a division by a zero length upstream) does not carry the body off.
  s.cc.Move({std::nanf(""), 0, 1});
  s.cc.SimpleMove({std::numeric_limits<float>::infinity(), 0, 0});
  EXPECT_NEAR(glm::distance(s.player.position(), Vec3(10, 0, 6)), 0.0f, 1e-5f);
  // Placed inside a box, it is pushed out by the next move.
  s.Box({20, 1, 0}, {2, 2, 2});
  s.player.SetPosition({20.8f, 0, 0});
  s.cc.Move({0, 0, 0});
  EXPECT_NEAR(s.player.position().x, 21.5f, 1e-3f);
}

TEST(PhysicsQueries, RaycastAndOverlapSphereSeeEnabledColliders) {
  World w;
  Object& a = w.CreateObject("A");
  a.SetPosition({5, 0, 0});
  a.AddComponent<BoxCollider>().size = Vec3(2.0f);
  Object& t = w.CreateObject("T");
  t.SetPosition({2, 0, 0});
  auto& tv = t.AddComponent<SphereCollider>();
  tv.isTrigger = true;
  Object& p = w.CreateObject("P");
  p.SetPosition({9, 0, 0});
  auto& cc = p.AddComponent<CharacterController>();
  cc.center = Vec3(0.0f);

  RaycastHit hit;
  ASSERT_TRUE(w.physics().Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, &hit));
  EXPECT_EQ(hit.object, &a);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(hit.normal, Vec3(-1, 0, 0)), 0.0f, 1e-4f);
  ASSERT_TRUE(w.physics().Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, &hit, QueryTriggers::Collide));
  EXPECT_EQ(hit.object, &t);
  EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
  EXPECT_FALSE(w.physics().Raycast({0, 0, 0}, {1, 0, 0}, 3.9f));
  ASSERT_TRUE(w.physics().Raycast({20, 0, 0}, {-1, 0, 0}, 100.0f, &hit));
  EXPECT_EQ(hit.object, &p);
  EXPECT_NEAR(hit.distance, 10.5f, 1e-3f);
  // Starting inside a collider does not hit it.
  ASSERT_TRUE(w.physics().Raycast({5, 0, 0}, {1, 0, 0}, 100.0f, &hit));
  EXPECT_EQ(hit.object, &p);
  a.SetActive(false);
  EXPECT_FALSE(w.physics().Raycast({0, 0, 0}, {1, 0, 0}, 8.0f));

  EXPECT_EQ(w.physics().OverlapSphere({2.5f, 0, 0}, 0.5f, QueryTriggers::Collide),
            (std::vector<Collider*>{&tv}));
  EXPECT_TRUE(w.physics().OverlapSphere({2.5f, 0, 0}, 0.5f).empty());
  a.SetActive(true);
  EXPECT_EQ(w.physics().OverlapSphere({7.0f, 0, 0}, 1.6f).size(), 2u);  // box edge at 6, capsule at 8.5
}

TEST(PhysicsSceneData, CollidersAndBodiesLoadFromTheSceneAndBadSizesAreRefused) {
  World w;
  SceneRegistry registry;
  RegisterPlatformComponents(registry);
  SceneLoader loader(w, registry);
  loader.LoadString(R"({"objects": [
    {"name": "Pad", "position": [3, 0, 0], "rotation": [0, 45, 0],
     "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 0.5, 2]}}]},
    {"name": "Walker", "position": [3, 0, 1.5],
     "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "fields": {"radius": 0.3}}]},
    {"name": "Player", "components": [{"type": "CharacterController",
                                      "fields": {"center": [0, 0.9, 0], "radius": 0.4, "height": 1.8}}]}
  ]})");
  auto* pad = w.Find("Pad")->GetComponent<BoxCollider>();
  auto* walker = w.Find("Walker")->GetComponent<SphereCollider>();
  auto* cc = w.Find("Player")->GetComponent<CharacterController>();
  ASSERT_TRUE(pad && walker && cc);
  EXPECT_TRUE(pad->isTrigger);
  EXPECT_FLOAT_EQ(cc->height, 1.8f);
  w.Step();
  // Square, the pad would end at z = 1; turned 45 degrees its corner reaches z = 1.41, into the walker.
  EXPECT_TRUE(w.physics().InContact(*pad, *walker));
  EXPECT_FALSE(w.physics().InContact(*pad, *cc));

  for (
      const char* bad :
      {R"({"objects": [{"name": "B", "components": [{"type": "BoxCollider", "fields": {"size": [1, -1, 1]}}]}]})",
       R"({"objects": [{"name": "S", "components": [{"type": "SphereCollider", "fields": {"radius": -2}}]}]})"}) {
    SCOPED_TRACE(bad);
    try {
      loader.LoadString(bad, "bad.json");
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      EXPECT_EQ(e.file(), "bad.json");
      EXPECT_NE(e.jsonPath().find("/fields/"), std::string::npos) << e.jsonPath();
      EXPECT_NE(e.expected().find("zero or more"), std::string::npos);
    }
  }
  EXPECT_EQ(w.Find("B"), nullptr);
}

}  // namespace

// A volume that ends its own contact while it is hearing the enter (a pad that disables its
// collider, hides or destroys itself): the body on the other side hears nothing of it, neither
// the enter nor a leave later; undone, the contact reports enter afresh at the next step.
TEST(PhysicsTriggers, VolumeEndingItsContactInItsOwnEnterTellsTheOtherSideNothing) {
  struct Case {
    const char* name;
    std::function<void(Object& pad, Object& body)> end;
    std::function<void(Object& pad)> undo;  // null when it cannot be undone
  };
  const Case cases[] = {
      {"collider disabled", [](Object& p, Object&) { p.GetComponent<BoxCollider>()->SetEnabled(false); },
       [](Object& p) { p.GetComponent<BoxCollider>()->SetEnabled(true); }},
      {"pad hidden", [](Object& p, Object&) { p.SetActive(false); }, [](Object& p) { p.SetActive(true); }},
      {"collider removed", [](Object& p, Object&) { p.world().Destroy(p.GetComponent<BoxCollider>()); },
       nullptr},
      {"pad destroyed", [](Object& p, Object&) { p.world().Destroy(&p); }, nullptr},
      {"body hidden by the pad", [](Object&, Object& b) { b.SetActive(false); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    Object& pad = s.Trigger("Pad", {0, 0, 0});
    Object& b = s.Body("B", {0, 0, 0});
    bool once = false;
    pad.AddComponent<OnEnter>([&](Object& other) {
      if (!once) c.end(pad, other);
      once = true;
    });
    s.w.Step();
    EXPECT_EQ(s.Take(), (Lines{"Pad>Enter:B@1"}));
    s.w.RunFrames(3);
    EXPECT_TRUE(s.Take().empty()) << "no leave, no late enter";
    EXPECT_EQ(s.w.physics().contactCount(), 0u);
    if (!c.undo) continue;
    c.undo(pad);
    s.w.Step();
    EXPECT_EQ(s.Take(), (Lines{"Pad>Enter:B@5", "B>Enter:Pad@5"}));
    (void)b;
  }
}

// Absurd motions: a huge move or one whose length is past float, next to a thin wall. The body
// never passes the wall and stays finite (the length is never cast from an overflowing float).
TEST(PhysicsMover, AbsurdMovesNeitherTunnelNorOverflow) {
  const float huge[] = {100.0f, 1e4f, 1e30f, 3e38f};
  for (float m : huge) {
    SCOPED_TRACE(m);
    MoverScene s;
    s.Box({2.01f, 1, 0}, {0.02f, 2, 40});  // 2 cm thick, its near face at x = 2
    s.cc.Move({m, 0, m * 0.01f});
    Vec3 p = s.player.position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LE(p.x, 1.5f + 1e-3f) << "stopped by the wall";
    EXPECT_TRUE(s.cc.collisionFlags() & kCollidedSides);
    // Several such moves in a row, and walks at absurd speeds, still do not pass it.
    for (int i = 0; i < 3; ++i) s.cc.Move({m, -m, 0});
    s.cc.SimpleMove({m, 0, 0});
    p = s.player.position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LE(p.x, 1.5f + 1e-3f);
  }
  // With nothing in the way an absurd move still goes its way, by a bounded distance.
  MoverScene s;
  s.cc.Move({-1e30f, 0, 0});
  EXPECT_LT(s.player.position().x, -1.0f);
  EXPECT_TRUE(std::isfinite(s.player.position().x));
}
