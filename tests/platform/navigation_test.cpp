#include "platform/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "platform/physics.h"
#include "platform/scene_data.h"
#include "platform/world.h"

using namespace engine;

namespace {

float Flat(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// A 20 x 20 floor around the origin; walls and tables are static box colliders.
struct NavScene {
  World w;
  NavMeshSurface* surface = nullptr;

  explicit NavScene(Vec2 size = {20.0f, 20.0f}) {
    Object& floor = w.CreateObject("Floor");
    surface = &floor.AddComponent<NavMeshSurface>();
    surface->size = size;
  }
  Object& Box(const std::string& name, Vec3 center, Vec3 size) {
    Object& o = w.CreateObject(name);
    o.SetPosition(center);
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }
  NavMeshAgent& Agent(const std::string& name, Vec3 at) {
    Object& o = w.CreateObject(name);
    o.SetPosition(at);
    auto& a = o.AddComponent<NavMeshAgent>();
    a.speed = 4.0f;
    a.acceleration = 20.0f;
    return a;
  }
  Navigation& nav() { return w.Service<Navigation>(); }
  // Steps until every agent given has arrived (no path, none pending).
  bool Arrive(std::initializer_list<NavMeshAgent*> agents, int maxFrames = 1200) {
    return w.RunUntil(
        [&] {
          for (auto* a : agents)
            if (a->hasPath() || a->pathPending()) return false;
          return true;
        },
        maxFrames);
  }
};

// Notes its object's position as update (step 3) and late update (step 6) see it.
struct NavProbe : Component {
  std::vector<Vec3> inUpdate, inLate;
  void Update() override { inUpdate.push_back(gameObject().position()); }
  void LateUpdate() override { inLate.push_back(gameObject().position()); }
};

struct Hits : Component {
  std::vector<std::string> log;
  void OnTriggerEnter(Object& o) override {
    log.push_back(o.name() + "@" + std::to_string(world().time().frameCount));
  }
};

bool InBox(Vec3 p, Vec3 center, Vec3 size) {
  return std::fabs(p.x - center.x) < size.x * 0.5f && std::fabs(p.z - center.z) < size.z * 0.5f;
}

}  // namespace

TEST(Navigation, AgentWalksRoundAWallAndStopsWithinItsStoppingDistance) {
  NavScene s;
  const Vec3 wallAt(0, 1, -2), wallSize(0.5f, 2, 16);  // from z = -10 to 6: the way round is at z > 6
  s.Box("Wall", wallAt, wallSize);
  NavMeshAgent& a = s.Agent("Walker", {-5, 0, -5});
  a.stoppingDistance = 1.0f;
  auto& probe = a.gameObject().AddComponent<NavProbe>();
  s.w.Step();  // the agent joins the crowd
  const Vec3 start = a.gameObject().position();
  EXPECT_NEAR(start.y, 0.0f, 1e-5f);

  const Vec3 goal(5, 0, -5);
  // The path query goes round the wall's end too.
  std::vector<Vec3> path = s.nav().FindPath(start, goal);
  ASSERT_GE(path.size(), 3u);
  EXPECT_LT(Flat(path.back(), goal), 0.01f);
  bool round = false;
  for (Vec3 p : path) round = round || p.z > 6.0f;
  EXPECT_TRUE(round);

  ASSERT_TRUE(a.SetDestination(goal));
  EXPECT_TRUE(a.pathPending() || a.hasPath());
  probe.inUpdate.clear();
  probe.inLate.clear();
  s.w.Step();
  // Positions are written in step 5: update still saw the start, late update the first stride.
  ASSERT_EQ(probe.inUpdate.size(), 1u);
  EXPECT_EQ(probe.inUpdate[0], start);
  EXPECT_GT(Flat(probe.inLate[0], start), 0.0f);
  EXPECT_LE(Flat(probe.inLate[0], start), a.speed / 60.0f + 1e-4f);
  ASSERT_TRUE(s.w.RunUntil([&] { return a.hasPath(); }, 30));
  EXPECT_GT(a.remainingDistance(), 14.0f);  // round the wall, not the 10 m straight line

  float maxZ = -100.0f;
  bool throughWall = false;
  Vec3 lastVelocity(0.0f);
  for (int i = 0; i < 1200 && (a.hasPath() || a.pathPending()); ++i) {
    s.w.Step();
    if (glm::length(a.velocity()) > 1.0f) lastVelocity = a.velocity();
    Vec3 p = a.gameObject().position();
    maxZ = std::max(maxZ, p.z);
    throughWall = throughWall || InBox(p, wallAt, wallSize);
    EXPECT_LE(glm::length(a.velocity()), a.speed + 1e-3f);
  }
  EXPECT_FALSE(throughWall);
  EXPECT_GT(maxZ, 6.0f);
  EXPECT_FALSE(a.hasPath());
  const float left = Flat(a.gameObject().position(), goal);
  EXPECT_LE(left, a.stoppingDistance + 1e-3f);
  EXPECT_GT(left, a.stoppingDistance - 0.2f);  // it stopped there, it did not walk on
  EXPECT_EQ(a.velocity(), Vec3(0.0f));
  // Facing follows the walk.
  Vec3 heading = glm::normalize(Vec3(lastVelocity.x, 0.0f, lastVelocity.z));
  EXPECT_GT(glm::dot(a.gameObject().forward(), heading), 0.95f);
  // It stays stopped, also when asked again for the same place.
  Vec3 rest = a.gameObject().position();
  EXPECT_TRUE(a.SetDestination(goal));
  s.w.RunFrames(30);
  EXPECT_EQ(a.gameObject().position(), rest);
}

// A follower re-aimed every frame at someone walking round the wall's end: small moves of the
// destination slide the path's end, larger ones plan again; it never cuts through the wall and
// stops within its stopping distance of where the walk ended.
TEST(Navigation, FollowerReAimedEveryFrameGoesRoundTheWallAndStops) {
  NavScene s;
  const Vec3 wallAt(0, 1, -2), wallSize(0.5f, 2, 16);  // from z = -10 to 6
  s.Box("Wall", wallAt, wallSize);
  NavMeshAgent& a = s.Agent("Follower", {-3, 0, -5});
  a.stoppingDistance = 1.0f;
  s.w.Step();
  // The leader walks at 2 m/s from (-3, 8) east to (3, 8), then south to (3, -5).
  auto leader = [](int frame) {
    float d = 2.0f * static_cast<float>(frame) / 60.0f;
    if (d < 6.0f) return Vec3(-3.0f + d, 0.0f, 8.0f);
    return Vec3(3.0f, 0.0f, std::max(8.0f - (d - 6.0f), -5.0f));
  };
  bool throughWall = false;
  for (int f = 0; f < 60 * 12; ++f) {
    ASSERT_TRUE(a.SetDestination(leader(f))) << "frame " << f;
    s.w.Step();
    throughWall = throughWall || InBox(a.gameObject().position(), wallAt, wallSize);
  }
  EXPECT_FALSE(throughWall);
  const Vec3 end = leader(60 * 12);
  ASSERT_TRUE(s.Arrive({&a}, 60));
  const float left = Flat(a.gameObject().position(), end);
  EXPECT_LE(left, a.stoppingDistance + 1e-3f);
  EXPECT_GT(left, a.stoppingDistance - 0.3f);
  EXPECT_GT(a.gameObject().position().x, 1.0f);  // on the east side of the wall
}

TEST(Navigation, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
  struct Case {
    const char* what;
    Vec3 target;
    Vec3 expect;  // where it ends up
    float tolerance;
    bool partial;
  };
  // A table at (0, 0, 6); a closed room x 4..12, z -1.5..1.5 (walls 0.5 thick); radius 0.4. Edges
  // of the walkable area are exact to two cells (0.5 m).
  const Case cases[] = {
      {"inside a table", {0, 0, 5.8f}, {0, 0, 6 - 1.0f - 0.4f}, 0.5f, false},
      {"past the floor's edge", {-30, 0, -5}, {-10 + 0.4f, 0, -5}, 0.5f, false},
      {"high above the floor", {3, 12, -4}, {3, 0, -4}, 0.1f, false},
      {"in a closed room", {8, 0, -0.5f}, {8, 0, -0.5f}, 5.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavScene s;
    s.Box("Table", {0, 0.5f, 6}, {4, 1, 2});
    s.Box("RoomN", {8, 1, 1.75f}, {8.5f, 2, 0.5f});
    s.Box("RoomS", {8, 1, -1.75f}, {8.5f, 2, 0.5f});
    s.Box("RoomW", {4, 1, 0}, {0.5f, 2, 3.5f});
    s.Box("RoomE", {12, 1, 0}, {0.5f, 2, 3.5f});
    NavMeshAgent& a = s.Agent("Walker", {-5, 0, -5});
    ASSERT_TRUE(a.SetDestination(c.target));
    ASSERT_TRUE(s.Arrive({&a}));
    Vec3 p = a.gameObject().position();
    EXPECT_LT(Flat(p, c.expect), c.tolerance) << p.x << ", " << p.z;
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_FALSE(InBox(p, {8, 0, 0}, {8.5f, 0, 4}));  // never inside the closed room
    EXPECT_EQ(a.pathPartial(), c.partial);
    EXPECT_LT(Flat(a.destination(), p), 0.1f);
    // The headless path query ends at the same place.
    std::vector<Vec3> path = s.nav().FindPath({-5, 0, -5}, c.target);
    ASSERT_FALSE(path.empty());
    EXPECT_LT(Flat(path.back(), p), 0.1f);
  }
}

TEST(Navigation, StartPointOffTheMeshSnapsToTheNearestMeshPoint) {
  struct Case {
    const char* what;
    Vec3 start;
    Vec3 expect;
  };
  const Case cases[] = {
      {"beside the floor", {-14, 0, 3}, {-10 + 0.4f, 0, 3}},
      {"above the floor", {2, 1.5f, 3}, {2, 0, 3}},
      {"inside a table", {0, 0, 6.8f}, {0, 0, 6 + 1 + 0.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavScene s;
    s.Box("Table", {0, 0.5f, 6}, {2, 1, 2});
    NavMeshAgent& a = s.Agent("Walker", c.start);
    s.w.Step();
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_LT(Flat(a.gameObject().position(), c.expect), 0.5f);
    EXPECT_NEAR(a.gameObject().position().y, 0.0f, 1e-5f);
    // Warp places it the same way, and code placing the object is picked up at the next step.
    EXPECT_TRUE(a.Warp({-14, 0, -3}));
    EXPECT_LT(Flat(a.gameObject().position(), {-9.6f, 0, -3}), 0.5f);
    a.gameObject().SetPosition({3, 0, -3});
    s.w.Step();
    EXPECT_LT(Flat(a.gameObject().position(), {3, 0, -3}), 1e-3f);
  }
}

TEST(Navigation, TwoAgentsPassingInACorridorDoNotOverlap) {
  NavScene s;
  // A corridor 3 m wide along x.
  s.Box("North", {0, 1, 2}, {20, 2, 1});
  s.Box("South", {0, 1, -2}, {20, 2, 1});
  NavMeshAgent& a = s.Agent("A", {-8, 0, 0});
  NavMeshAgent& b = s.Agent("B", {8, 0, 0.1f});
  ASSERT_TRUE(a.SetDestination({8, 0, 0}));
  ASSERT_TRUE(b.SetDestination({-8, 0, 0}));
  float closest = 100.0f;
  for (int i = 0; i < 900 && (a.hasPath() || b.hasPath() || a.pathPending() || b.pathPending()); ++i) {
    s.w.Step();
    closest = std::min(closest, Flat(a.gameObject().position(), b.gameObject().position()));
  }
  EXPECT_GE(closest, (a.radius + b.radius) * 0.9f);
  EXPECT_LT(Flat(a.gameObject().position(), {8, 0, 0}), 0.3f);
  EXPECT_LT(Flat(b.gameObject().position(), {-8, 0, 0}), 0.3f);
}

TEST(Navigation, RebuildAfterAnObstacleIsRemovedOpensThePath) {
  NavScene s;
  // A wall right across the floor with a doorway at z = 0 that a door closes.
  s.Box("WallN", {0, 1, 5.75f}, {0.5f, 2, 8.5f});
  s.Box("WallS", {0, 1, -5.75f}, {0.5f, 2, 8.5f});
  Object& door = s.Box("Door", {0, 1, 0}, {0.5f, 2, 3});
  const Vec3 from(-6, 0, 0), to(6, 0, 0);
  EXPECT_GT(Flat(s.nav().FindPath(from, to).back(), to), 5.0f);
  int builds = s.nav().buildCount();

  door.SetActive(false);
  // The mesh is as built until someone asks for a rebuild.
  EXPECT_GT(Flat(s.nav().FindPath(from, to).back(), to), 5.0f);
  s.surface->Rebuild();
  std::vector<Vec3> path = s.nav().FindPath(from, to);
  EXPECT_EQ(s.nav().buildCount(), builds + 1);
  EXPECT_LT(Flat(path.back(), to), 0.01f);
  EXPECT_LT(path.size(), 4u);

  // An agent waiting at the closed door walks through once it opens.
  door.SetActive(true);
  s.surface->Rebuild();
  NavMeshAgent& a = s.Agent("Walker", from);
  ASSERT_TRUE(a.SetDestination(to));
  ASSERT_TRUE(s.Arrive({&a}));
  EXPECT_TRUE(a.pathPartial());
  EXPECT_LT(a.gameObject().position().x, 0.0f);
  ASSERT_TRUE(a.SetDestination(to + Vec3(0, 0, 0.5f)));
  s.w.RunFrames(5);
  door.SetActive(false);
  s.surface->Rebuild();
  ASSERT_TRUE(s.Arrive({&a}));
  EXPECT_LT(Flat(a.gameObject().position(), to + Vec3(0, 0, 0.5f)), 0.1f);
  EXPECT_FALSE(a.pathPartial());
}

TEST(Navigation, AgentsAreBodiesForTriggerVolumes) {
  NavScene s;
  Object& pad = s.w.CreateObject("Pad");
  pad.SetPosition({0, 0.25f, 0});
  auto& box = pad.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {2, 0.5f, 2};
  auto& hits = pad.AddComponent<Hits>();
  NavMeshAgent& a = s.Agent("Walker", {-5, 0, 0});
  ASSERT_TRUE(a.SetDestination({5, 0, 0}));
  ASSERT_TRUE(s.Arrive({&a}));
  ASSERT_EQ(hits.log.size(), 1u);
  EXPECT_EQ(hits.log[0].substr(0, 7), "Walker@");
  // The pad is a trigger: it never blocked the mesh; the agent's own body is no obstacle either.
  EXPECT_LT(Flat(a.gameObject().position(), {5, 0, 0}), 0.1f);
}

TEST(Navigation, RemovingAnAgentMidWalkIsSafe) {
  struct Case {
    const char* what;
    std::function<void(World&, NavMeshAgent&)> act;
    bool comesBack;  // shown or enabled again afterwards, it can walk again
  };
  const Case cases[] = {
      {"destroy the object", [](World& w, NavMeshAgent& a) { w.Destroy(&a.gameObject()); }, false},
      {"destroy the agent", [](World& w, NavMeshAgent& a) { w.Destroy(&a); }, false},
      {"hide the object", [](World&, NavMeshAgent& a) { a.gameObject().SetActive(false); }, true},
      {"disable the agent", [](World&, NavMeshAgent& a) { a.SetEnabled(false); }, true},
      {"destroy the parent", [](World& w, NavMeshAgent& a) { w.Destroy(a.gameObject().parent()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavScene s;
    Object& group = s.w.CreateObject("Group");
    NavMeshAgent& a = s.Agent("A", {-8, 0, -1});
    a.gameObject().SetParent(&group);
    NavMeshAgent& b = s.Agent("B", {-8, 0, 1});
    CompRef<NavMeshAgent> ra(&a);
    ASSERT_TRUE(a.SetDestination({8, 0, -1}));
    ASSERT_TRUE(b.SetDestination({8, 0, 1}));
    s.w.RunFrames(20);
    // Mid-frame, from another component's update, as game code would.
    struct Actor : Component {
      std::function<void()> fn;
      void Update() override {
        if (fn) std::exchange(fn, nullptr)();
      }
    };
    auto& actor = s.w.CreateObject("Actor").AddComponent<Actor>();
    s.w.Step();  // the actor starts
    actor.fn = [&] { c.act(s.w, a); };
    s.w.RunFrames(3);
    ASSERT_TRUE(s.Arrive({&b}));
    EXPECT_LT(Flat(b.gameObject().position(), {8, 0, 1}), 0.1f);
    if (!c.comesBack) {
      EXPECT_FALSE(ra);
      continue;
    }
    ASSERT_TRUE(ra);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath());
    Vec3 held = a.gameObject().position();
    a.gameObject().SetActive(true);
    a.SetEnabled(true);
    EXPECT_EQ(a.gameObject().position(), held);
    ASSERT_TRUE(a.SetDestination({8, 0, -1}));
    ASSERT_TRUE(s.Arrive({&a}));
    EXPECT_LT(Flat(a.gameObject().position(), {8, 0, -1}), 0.1f);
  }
}

TEST(Navigation, NoSurfaceNoMesh) {
  World w;
  Object& o = w.CreateObject("Walker");
  auto& a = o.AddComponent<NavMeshAgent>();
  o.SetPosition({1, 0, 1});
  EXPECT_FALSE(a.SetDestination({5, 0, 5}));
  w.RunFrames(10);
  EXPECT_EQ(o.position(), Vec3(1, 0, 1));
  EXPECT_TRUE(w.Service<Navigation>().FindPath({0, 0, 0}, {5, 0, 5}).empty());
  EXPECT_FALSE(w.Service<Navigation>().HasMesh());
}

TEST(NavigationSceneData, SurfaceAndAgentLoadAndTheRebuildIsWired) {
  World w;
  SceneRegistry registry;
  RegisterPlatformComponents(registry);
  SceneLoader loader(w, registry);
  loader.LoadString(R"({"objects": [
    {"name": "Floor", "position": [10, 0, 0],
     "components": [{"type": "NavMeshSurface", "fields": {"center": [0, 0, 0], "size": [20, 10],
       "cellSize": 0.2, "cellHeight": 0.05, "agentRadius": 0.3, "agentHeight": 1.8, "maxClimb": 0.3,
       "maxSlope": 40}}]},
    {"name": "Door", "position": [10, 1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 2, 10]}}]},
    {"name": "Walker", "position": [2, 0, 0],
     "components": [{"type": "NavMeshAgent", "fields": {"speed": 5, "angularSpeed": 180, "acceleration": 12,
       "stoppingDistance": 0.5, "radius": 0.3, "height": 1.8, "isStopped": false}}]}
  ]})");
  auto* surface = w.Find("Floor")->GetComponent<NavMeshSurface>();
  auto* agent = w.Find("Walker")->GetComponent<NavMeshAgent>();
  ASSERT_TRUE(surface && agent);
  EXPECT_EQ(surface->size, Vec2(20, 10));
  EXPECT_FLOAT_EQ(surface->settings.cellSize, 0.2f);
  EXPECT_FLOAT_EQ(surface->settings.cellHeight, 0.05f);
  EXPECT_FLOAT_EQ(surface->settings.agentRadius, 0.3f);
  EXPECT_FLOAT_EQ(surface->settings.agentHeight, 1.8f);
  EXPECT_FLOAT_EQ(surface->settings.maxClimb, 0.3f);
  EXPECT_FLOAT_EQ(surface->settings.maxSlope, 40.0f);
  EXPECT_FLOAT_EQ(agent->speed, 5.0f);
  EXPECT_FLOAT_EQ(agent->angularSpeed, 180.0f);
  EXPECT_FLOAT_EQ(agent->acceleration, 12.0f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.5f);
  EXPECT_FLOAT_EQ(agent->radius, 0.3f);
  EXPECT_FLOAT_EQ(agent->height, 1.8f);
  // The agent is a body.
  EXPECT_TRUE(w.Find("Walker")->GetComponent<Rigidbody>());

  // The door splits the floor; opening it and calling the wired Rebuild opens the way.
  Navigation& nav = w.Service<Navigation>();
  EXPECT_GT(Flat(nav.FindPath({2, 0, 0}, {18, 0, 0}).back(), {18, 0, 0}), 5.0f);
  const auto* type = registry.Find("NavMeshSurface");
  ASSERT_TRUE(type);
  ASSERT_TRUE(type->ops.count("Rebuild"));
  SceneEvent open;
  open.AddListener(
      {w.Find("Floor"), true, "Floor:NavMeshSurface.Rebuild", {}, [&](Object* o, const EventArg& arg) {
         type->ops.at("Rebuild")(*type->find(*o), arg);
       }});
  w.Find("Door")->SetActive(false);
  open.Invoke();
  EXPECT_LT(Flat(nav.FindPath({2, 0, 0}, {18, 0, 0}).back(), {18, 0, 0}), 0.01f);
}

TEST(NavigationSceneData, BadSettingsAreRefusedAtTheirField) {
  struct Case {
    const char* type;
    const char* fields;
    const char* field;
    const char* found;
  };
  const Case cases[] = {
      {"NavMeshSurface", R"({"cellSize": 0})", "cellSize", "0"},
      {"NavMeshSurface", R"({"size": [10, -1]})", "size", "-1"},
      {"NavMeshSurface", R"({"maxSlope": 95})", "maxSlope", "95"},
      {"NavMeshSurface", R"({"agentHeight": 0})", "agentHeight", "0"},
      {"NavMeshSurface", R"({"cellSize": "fine"})", "cellSize", "text"},
      {"NavMeshAgent", R"({"speed": -1})", "speed", "-1"},
      {"NavMeshAgent", R"({"radius": 3})", "radius", "3"},
      {"NavMeshAgent", R"({"stopingDistance": 1})", "stopingDistance", "unknown field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.fields);
    World w;
    SceneRegistry registry;
    RegisterPlatformComponents(registry);
    SceneLoader loader(w, registry);
    std::string text = std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + c.type +
                       R"(", "fields": )" + c.fields + "}]}]}";
    try {
      loader.LoadString(text, "nav.json");
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      EXPECT_EQ(e.file(), "nav.json");
      EXPECT_EQ(e.jsonPath(), std::string("/objects/0/components/0/fields/") + c.field) << e.what();
      EXPECT_NE(e.found().find(c.found), std::string::npos) << e.what();
    }
    EXPECT_EQ(w.ObjectCount(), 0u);
  }
}
