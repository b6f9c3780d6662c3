// The follower agents: following the player's follow points over the navigation mesh, joining
// beside the player on the walkable floor, giving up what they carry, and being destroyed mid-walk.
#include <cmath>
#include <string>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "player/custom_joystick.h"
#include "state/game_database.h"
#include "state/state_test_support.h"

namespace {

using engine::Object;
using engine::Vec3;
using GD = GameDatabase;

float FlatGap(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// A 30 x 30 floor round the origin, the player with a stick and follow points, three agents that
// walk the mesh.
struct AgentTest : StateTest {
  GameManager* gm = nullptr;
  PlayerJoyStickController* player = nullptr;
  std::vector<NavMeshPlayer*> agents;

  void SetUp() override {
    StateTest::SetUp();
    store().SetInt("IS_FIRST_TIME", 1);
  }

  // follow: the follow points in the player's space.
  void Build(std::vector<Vec3> follow = {{-1.2f, 0, -1.6f}, {1.2f, 0, -1.6f}, {0, 0, -2.6f}},
             Vec3 playerAt = {0, 0, 0}, bool lastAgentMissesALook = false) {
    gm = &MakeGameManager();
    world->BeginLoad();
    Object& floor = world->CreateObject("Floor");
    floor.AddComponent<engine::NavMeshSurface>().size = {30.0f, 30.0f};
    Object& p = world->CreateObject("Player");
    p.SetPosition(playerAt);
    player = &p.AddComponent<PlayerJoyStickController>();
    player->m_CustomJoystick = &world->CreateObject("Joystick").AddComponent<CustomJoystick>();
    player->SpawnPoint = &world->CreateObject("SpawnPoint", &p);
    player->ChipsPoint = &world->CreateObject("ChipsPoint", &p);
    for (size_t i = 0; i < follow.size(); ++i) {
      Object& t = world->CreateObject("AI Path " + std::to_string(i), &p);
      t.SetLocalPosition(follow[i]);
      player->AIPath.push_back(&t);
    }
    gm->mPlayerJoyStickController = player;
    gm->SetPlayerTrans(&p);
    for (int i = 0; i < 3; ++i) {
      Object& a = world->CreateObject("Agent" + std::to_string(i));
      // As the shipped agents walk.
      auto& nav = a.AddComponent<engine::NavMeshAgent>();
      nav.speed = 11.0f;
      nav.acceleration = 40.0f;
      nav.angularSpeed = 720.0f;
      nav.stoppingDistance = 0.1f;
      auto& agent = a.AddComponent<NavMeshPlayer>();
      agent.SpawnPoint = &world->CreateObject("SpawnPoint", &a);
      agent.ChipPoint = &world->CreateObject("ChipPoint", &a);
      for (int k = 0; k < 3; ++k) {
        Object& look = world->CreateObject("Look " + std::to_string(k), &a);
        look.AddComponent<engine::Animator>();
        agent.NPCs.push_back(&look);
      }
      if (lastAgentMissesALook && i == 2) agent.NPCs[1] = {};
      a.SetActive(false);
      gm->NavMeshPlayers.push_back(&agent);
      agents.push_back(&agent);
    }
    world->EndLoad();
  }
  Object& PlayerObject() { return player->gameObject(); }
  Object& Box(Vec3 center, Vec3 size) {
    Object& o = world->CreateObject("Wall");
    o.SetPosition(center);
    o.AddComponent<engine::BoxCollider>().size = size;
    world->Service<engine::Navigation>().Rebuild();
    return o;
  }
  engine::Animator& ShownAnimator(NavMeshPlayer& a) { return *a.GetAnimator(); }
};

TEST_F(AgentTest, JoinsBesideThePlayerFollowsItsPointsAndBlendsWalkAndIdle) {
  Build();
  GD::SetCurrentBalance(5500);  // 110 bundles: 100 on the player, 10 on agent 0
  world->RunFrames(130);
  NavMeshPlayer& a = *agents[0];
  ASSERT_TRUE(a.gameObject().activeSelf());
  EXPECT_EQ(a.CollectedMoneyBundle.size(), 10u);
  EXPECT_FALSE(agents[1]->gameObject().activeSelf());
  // Standing still it walks to the first follow point and rests there.
  world->RunSeconds(2);
  EXPECT_EQ(a.Target, player->AIPath[0]);
  EXPECT_LT(FlatGap(a.gameObject().position(), player->AIPath[0]->position()), 0.3f);
  EXPECT_FLOAT_EQ(ShownAnimator(a).GetFloat("Blend"), 0.0f);

  // The player walks off along +x with the stick held: the agent keeps up and picks the nearest
  // follow point, and its walk shows in "Blend" (its speed).
  engine::Input& in = engine::Input::Of(*world);
  in.HoldStick({0.0f, 1.0f});
  float maxBlend = 0.0f;
  for (int f = 0; f < 120; ++f) {
    PlayerObject().SetPosition(PlayerObject().position() + Vec3(8.0f / 60.0f, 0, 0));  // 8 m/s
    world->RunFrames(1);
    maxBlend = std::max(maxBlend, ShownAnimator(a).GetFloat("Blend"));
  }
  EXPECT_GT(maxBlend, 6.0f);
  EXPECT_FLOAT_EQ(a.speed, ShownAnimator(a).GetFloat("Blend"));
  EXPECT_LT(FlatGap(a.gameObject().position(), a.Target->position()), 3.0f);
  in.ReleaseStick();
  world->RunSeconds(1.5);
  EXPECT_LT(FlatGap(a.gameObject().position(), a.Target->position()), 0.3f);
  EXPECT_FLOAT_EQ(ShownAnimator(a).GetFloat("Blend"), 0.0f);
}

TEST_F(AgentTest, FollowPointIsTheNearestOneWhileTheStickMovesTiesTakeTheFirst) {
  struct Case {
    const char* what;
    std::vector<Vec3> follow;  // in the player's space; the player stands at the origin facing +z
    Vec3 agentAt;
    size_t want;
  };
  const Case cases[] = {
      {"nearest", {{-3, 0, 0}, {3, 0, 0}}, {4, 0, 0}, 1},
      {"tie: the first listed", {{-3, 0, 0}, {3, 0, 0}}, {0, 0, 5}, 0},
      {"tie, listed the other way", {{3, 0, 0}, {-3, 0, 0}}, {0, 0, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    agents.clear();
    Build(c.follow);
    NavMeshPlayer& a = *agents[0];
    a.JoinBeside(PlayerObject());
    a.gameObject().SetPosition(c.agentAt);
    world->RunFrames(1);
    EXPECT_EQ(a.Target, player->AIPath[0]);  // standing: the first follow point
    // Past the agents' 0.01 but inside the player's dead zone: the player does not turn.
    engine::Input::Of(*world).HoldStick({0.05f, 0.0f});
    world->RunFrames(1);
    EXPECT_EQ(a.Target, player->AIPath[c.want]);
  }
}

TEST_F(AgentTest, StandingPlayerKeepsTheLastFollowPoint) {
  Build({{-3, 0, 0}, {3, 0, 0}});
  NavMeshPlayer& a = *agents[0];
  a.JoinBeside(PlayerObject());
  world->RunFrames(1);
  ASSERT_EQ(a.Target, player->AIPath[0]);
  a.gameObject().SetPosition({6, 0, 0});  // much nearer the second point
  world->RunSeconds(2);
  EXPECT_EQ(a.Target, player->AIPath[0]);
  EXPECT_LT(FlatGap(a.gameObject().position(), player->AIPath[0]->position()), 0.3f);
}

TEST_F(AgentTest, NoFollowPointsLeavesItStandingWithOneLogLine) {
  Build({});
  NavMeshPlayer& a = *agents[0];
  a.JoinBeside(PlayerObject());
  Vec3 at = a.gameObject().position();
  engine::Input::Of(*world).HoldStick({0.0f, 1.0f});
  world->RunSeconds(1);
  EXPECT_FALSE(a.Target);
  EXPECT_EQ(a.gameObject().position(), at);
  int lines = 0;
  for (const std::string& l : world->log().Lines())
    if (l.find("Agent0 has no follow point") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  // A follow point that goes away mid-walk is replaced by the nearest one left.
  TearDown();
  SetUp();
  agents.clear();
  Build();
  NavMeshPlayer& b = *agents[1];
  b.JoinBeside(PlayerObject());
  world->RunFrames(2);
  world->Destroy(player->AIPath[0].get());
  world->RunFrames(2);
  EXPECT_TRUE(b.Target);
  EXPECT_NE(b.Target, player->AIPath[0]);
}

TEST_F(AgentTest, JoiningOffTheMeshSnapsToTheWalkableFloorBesideThePlayer) {
  struct Case {
    const char* what;
    Vec3 playerAt;
    Vec3 wall, wallSize;  // wallSize 0: none
    Vec3 want;
    float within;
  };
  const Case cases[] = {
      // Player + (2, 0, 2) is on open floor: exactly there.
      {"open floor", {0, 0, 0}, {}, {}, {2, 0, 2}, 0.05f},
      // Past the floor's edge (z 15): the nearest walkable point, kept off the edge.
      {"off the floor", {0, 0, 14}, {}, {}, {2, 0, 14.3f}, 0.3f},
      // Inside a table: next to it.
      {"inside a table", {0, 0, 0}, {2, 0.5f, 2}, {1.4f, 1, 1.4f}, {2, 0, 1.3f - 0.1f}, 0.5f},
      // Beyond a long wall: not round the far side but at the player's own spot.
      {"beyond a wall", {0, 0, 0}, {0, 1, 1.2f}, {30, 2, 0.4f}, {0, 0, 0}, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    agents.clear();
    Build({{0, 0, -2}}, c.playerAt);
    if (c.wallSize.x > 0) Box(c.wall, c.wallSize);
    NavMeshPlayer& a = *agents[0];
    a.JoinBeside(PlayerObject());
    Vec3 at = a.gameObject().position();
    Vec3 onMesh;
    ASSERT_TRUE(world->Service<engine::Navigation>().NearestPoint(at, &onMesh, 0.5f));
    EXPECT_LT(FlatGap(at, onMesh), 0.02f) << "off the mesh at " << at.x << "," << at.z;
    if (std::string(c.what) == "inside a table")
      EXPECT_GT(FlatGap(at, {2, 0, 2}), 0.7f + 0.2f);  // outside the table, kept off its edge
    else
      EXPECT_LT(FlatGap(at, c.want), c.within) << at.x << "," << at.z;
  }
}

TEST_F(AgentTest, GivingUpTheLastItemLeavesPlayOnlyWhenNothingIsLeft) {
  struct Case {
    const char* what;
    int chips, bundles;
    bool giveChip;
    bool staysInPlay;
    int hand;  // "HasChipHand" after
  };
  const Case cases[] = {
      {"1 chip and 5 bundles give the chip", 1, 5, true, true, 0},
      {"only 1 chip gives it", 1, 0, true, false, 1},
      {"only 1 bundle gives it", 0, 1, false, false, 0},
      {"2 chips give one", 2, 0, true, true, 1},
      {"a chip and 1 bundle give the bundle", 1, 1, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    agents.clear();
    Build();
    NavMeshPlayer& a = *agents[0];
    a.JoinBeside(PlayerObject());
    for (int i = 0; i < c.chips; ++i) a.AddChipOBJ(&world->CreateObject("Chip"));
    for (int i = 0; i < c.bundles; ++i) a.AddMoneyOBJ(&world->CreateObject("Bundle"));
    engine::ObjectRef given = c.giveChip ? a.GetLastChipOBJ() : a.GetLastMoneyBundle();
    ASSERT_TRUE(given);
    EXPECT_EQ(given->parent(), nullptr);
    EXPECT_EQ(a.gameObject().activeSelf(), c.staysInPlay);
    EXPECT_EQ(ShownAnimator(a).GetInteger("HasChipHand"), c.hand);
  }
}

TEST_F(AgentTest, OneLookOfThreeIsShownAndKeptAcrossJoiningAndLeaving) {
  Build({{0, 0, -2}}, {0, 0, 0}, /*lastAgentMissesALook=*/true);
  for (NavMeshPlayer* a : agents) {
    int shown = 0;
    for (auto& look : a->NPCs) shown += look && look->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);  // also when an entry is missing
    if (a == agents[2]) continue;
    // The hand pose goes to the shown look's animator.
    a->JoinBeside(PlayerObject());
    a->AddChipOBJ(&world->CreateObject("Chip"));
    for (auto& look : a->NPCs)
      EXPECT_EQ(look->GetComponent<engine::Animator>()->GetInteger("HasChipHand"),
                look->activeSelf() ? 1 : 0);
    std::vector<bool> before;
    for (auto& look : a->NPCs) before.push_back(look->activeSelf());
    a->GetLastChipOBJ();
    EXPECT_FALSE(a->gameObject().activeSelf());
    a->JoinBeside(PlayerObject());
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(a->NPCs[k]->activeSelf(), before[k]);
  }
}

TEST_F(AgentTest, AnAgentDestroyedWhileWalkingOrWhileBundlesFlyToItIsPassedOver) {
  Build();
  GD::SetCurrentBalance(5250);  // 105: agent 0 gets 5
  world->RunFrames(103);        // the last bundles are still flying onto agent 0
  NavMeshPlayer& first = *agents[0];
  ASSERT_GE(first.CollectedMoneyBundle.size(), 1u);
  engine::ObjectRef flying = first.CollectedMoneyBundle.back();
  engine::Input::Of(*world).HoldStick({0.0f, 1.0f});
  world->RunFrames(2);
  ASSERT_GT(first.speed, 0.0f);  // walking
  world->Destroy(&first.gameObject());
  world->RunFrames(1);
  EXPECT_FALSE(flying);
  EXPECT_FALSE(gm->NavMeshPlayers[0]);
  // The money stack wants its 5 back: they go to the next agent.
  world->RunFrames(30);
  EXPECT_EQ(player->VisibleMoneyBundles(), 105);
  EXPECT_EQ(agents[1]->CollectedMoneyBundle.size(), 5u);
  EXPECT_TRUE(agents[1]->gameObject().activeSelf());
  // And the second destroyed while walking: the third takes over.
  world->RunFrames(10);
  world->Destroy(&agents[1]->gameObject());
  world->RunFrames(30);
  EXPECT_EQ(agents[2]->CollectedMoneyBundle.size(), 5u);
  GD::SetCurrentBalance(0);
  world->RunFrames(200);
  EXPECT_EQ(player->VisibleMoneyBundles(), 0);
  EXPECT_FALSE(agents[2]->gameObject().activeSelf());
}

}  // namespace
