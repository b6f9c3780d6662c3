// The shipped casino's customers: the walkers' loops keep to the open floor and the open doors
// for minutes of play, the lobby's walkers wait for the lobby, and the drinkers stand at the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "analytics/services.h"
#include "app/game_context.h"
#include "characters/npc_game_play.h"
#include "characters/npc_one.h"
#include "characters/npc_random_drink.h"
#include "platform/look.h"
#include "platform/physics.h"
#include "progression/area_unlocks.h"
#include "state/game_database.h"

namespace {

using engine::Object;
using engine::Vec3;

struct ShippedCustomers : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override { analytics::SetServices({}); }
};

struct Walker {
  Object* object;
  std::vector<engine::ObjectRef> models;
  std::vector<engine::ObjectRef> path;
};

std::vector<Walker> Walkers(engine::World& w) {
  std::vector<Walker> out;
  for (auto* n : w.FindAll<NPCGamePlay>()) out.push_back({&n->gameObject(), n->Players, n->Path});
  for (auto* n : w.FindAll<NPCone>()) out.push_back({&n->gameObject(), n->NPCplayers, n->Path});
  return out;
}

// The open floor: the hall, the lobby and the doorway between them, less a walker's half width
// at the walls.
bool OnOpenFloor(Vec3 p) {
  auto in = [&](float x0, float x1, float z0, float z1) {
    return p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1;
  };
  return in(0.3f, 29.7f, -14.7f, 14.7f) || in(30.3f, 41.7f, -8.7f, 8.7f) || in(29.0f, 31.0f, -1.5f, 1.5f);
}

// Every solid thing a walker could be drawn through: walls, tables (solid or not yet: a locked
// table's body is off), counters shown or not; not the lobby's lock sign, gone before anyone
// passes it.
std::vector<engine::Aabb> Solids(engine::World& w, const Object* except) {
  std::vector<engine::Aabb> out;
  for (auto* c : w.FindAll<engine::Collider>(true)) {
    Object& o = c->gameObject();
    if (c->isTrigger || dynamic_cast<engine::CharacterController*>(c) || o.GetComponent<engine::Rigidbody>())
      continue;
    if (except && (&o == except || o.IsChildOf(except))) continue;
    out.push_back(c->worldShape().bounds);
  }
  return out;
}

float Open(const engine::ObjectRef& leaf) {
  float y = leaf->localEulerAngles().y;
  return std::fabs(y > 180.0f ? y - 360.0f : y);
}

TEST_F(ShippedCustomers, WalkersKeepToTheOpenFloorAndTheOpenDoorsForMinutes) {
  app::GameContext game;
  engine::World& w = *game.world;
  LobbyUnlock* lobby = w.FindFirst<LobbyUnlock>();
  ASSERT_NE(lobby, nullptr);
  std::vector<Walker> walkers = Walkers(w);
  ASSERT_GE(walkers.size(), 5u);

  std::set<const Object*> lobbyNPCs;
  for (const auto& n : lobby->NPCs) lobbyNPCs.insert(n.get());
  int inLobby = 0;
  for (const Walker& wk : walkers) {
    SCOPED_TRACE(wk.object->Path());
    // Several looks each, told apart by their colours.
    ASSERT_GE(wk.models.size(), 3u);
    std::set<std::vector<float>> colours;
    for (const auto& m : wk.models) {
      auto* look = m->GetComponent<engine::FigureLook>();
      ASSERT_NE(look, nullptr);
      colours.insert({look->bodyColor.x, look->bodyColor.y, look->bodyColor.z});
    }
    EXPECT_EQ(colours.size(), wk.models.size());
    ASSERT_FALSE(wk.path.empty());
    // Walkers move by their own code: one whose loop enters the lobby is the lobby's, hidden
    // until it opens.
    bool enters =
        std::any_of(wk.path.begin(), wk.path.end(), [](const auto& p) { return p->position().x > 30.0f; });
    if (enters) {
      ++inLobby;
      EXPECT_TRUE(lobbyNPCs.count(wk.object)) << "walks into the lobby but is not among its NPCs";
      EXPECT_FALSE(wk.object->activeInHierarchy());
    }
    for (const auto& p : wk.path)
      EXPECT_FLOAT_EQ(p->position().y, wk.object->position().y) << "at the walkers' height";
  }
  EXPECT_GE(inLobby, 1);

  const std::vector<engine::Aabb> solids = Solids(w, lobby->LockOBJ.get());
  auto check = [&](bool lobbyOpen) {
    for (const Walker& wk : walkers) {
      if (!wk.object->activeInHierarchy()) continue;
      Vec3 p = wk.object->position();
      ASSERT_TRUE(OnOpenFloor(p)) << wk.object->Path() << " at " << p.x << ", " << p.z;
      ASSERT_TRUE(lobbyOpen || p.x <= 29.7f) << wk.object->Path() << " beyond the locked doors";
      // The figure's half width around its feet-to-head column.
      engine::Aabb body{p + Vec3(-0.3f, 0.1f, -0.3f), p + Vec3(0.3f, 1.7f, 0.3f)};
      for (const auto& s : solids)
        ASSERT_FALSE(s.Intersects(body)) << wk.object->Path() << " inside a solid at " << p.x << ", " << p.z;
    }
  };

  // A minute with the lobby closed.
  for (int f = 0; f < 60 * 60; ++f) {
    game.RunFrames(1);
    check(false);
    if (HasFatalFailure()) return;
  }
  const DoorHandler* entrance = lobby->door1.get();
  const DoorHandler* dice = lobby->door2.get();
  ASSERT_TRUE(entrance && dice);
  EXPECT_EQ(Open(entrance->DoorRight), 0.0f);

  // Three more with it open: its walkers come out and the entrance swings for them; the dice
  // room's doors, which no loop reaches, never move.
  GameDatabase::SetLobbyUnlock(true);
  lobby->RefreshDoors();
  float entranceMost = 0.0f, diceMost = 0.0f;
  int closedAgain = 0;
  bool wasOpen = false;
  for (int f = 0; f < 180 * 60; ++f) {
    game.RunFrames(1);
    check(true);
    if (HasFatalFailure()) return;
    float open = Open(entrance->DoorRight);
    entranceMost = std::max(entranceMost, open);
    diceMost = std::max(diceMost, Open(dice->DoorRight));
    if (open > 60.0f) wasOpen = true;
    if (wasOpen && open < 1.0f) {
      ++closedAgain;
      wasOpen = false;
    }
  }
  for (const Walker& wk : walkers) EXPECT_TRUE(wk.object->activeInHierarchy()) << wk.object->Path();
  EXPECT_GT(entranceMost, 60.0f);
  EXPECT_EQ(diceMost, 0.0f);
  EXPECT_GE(closedAgain, 2) << "the doors close behind the walkers";
}

// The doorway the lobby's walkers take is the swing doors: walls reach the hinges, the lock sign
// bars all of it while the lobby is closed (nobody slips past beside it), nothing solid once open.
TEST_F(ShippedCustomers, TheLobbyDoorwayIsTheDoorsAndShutWhileLocked) {
  app::GameContext game;
  LobbyUnlock* lobby = game.world->FindFirst<LobbyUnlock>();
  ASSERT_NE(lobby, nullptr);
  const engine::Physics& physics = game.world->physics();
  auto through = [&](float z) { return !physics.Raycast({26, 1, z}, {1, 0, 0}, 8.0f); };
  game.RunFrames(1);
  for (int i = -29; i <= 29; i += 2)
    EXPECT_FALSE(through(0.1f * i)) << "a way into the locked lobby at z " << 0.1f * i;
  GameDatabase::SetLobbyUnlock(true);
  lobby->RefreshDoors();
  game.RunSeconds(1.0);
  for (int i = -12; i <= 12; i += 2)
    EXPECT_TRUE(through(0.1f * i)) << "the open doorway blocked at z " << 0.1f * i;
  for (float z : {-2.5f, -1.8f, 1.8f, 2.5f}) EXPECT_FALSE(through(z)) << "beside the doors at z " << z;
}

TEST_F(ShippedCustomers, DrinkersStandAtTheBarOnceItOpens) {
  app::GameContext game;
  engine::World& w = *game.world;
  std::vector<NPCRandomDrink*> drinkers = w.FindAll<NPCRandomDrink>();
  ASSERT_GE(drinkers.size(), 4u);
  std::vector<engine::ObjectRef> refs;
  for (auto* d : drinkers) {
    ASSERT_GE(d->NPCCollection.size(), 3u);
    EXPECT_FALSE(d->gameObject().activeInHierarchy()) << "the bar opens at four stars";
    refs.push_back(d->gameObject());
  }
  Object* wing = game.Find("Casino/Bar Wing");
  ASSERT_NE(wing, nullptr);
  wing->SetActive(true);
  game.RunSeconds(10.0);
  int present = 0, drank = 0;
  for (const auto& r : refs) {
    if (!r) continue;
    ++present;
    auto* d = r->GetComponent<NPCRandomDrink>();
    ASSERT_NE(d->animator.get(), nullptr);
    drank += d->animator->TriggerCount("NPCDrink") > 0;
    Vec3 p = r->position();
    EXPECT_LT(glm::distance(Vec3(p.x, 0, p.z), Vec3(12, 0, 25)), 4.0f) << r->Path() << " away from the bar";
  }
  EXPECT_GE(present, 1);
  EXPECT_EQ(drank, present) << "every drinker present lifts its glass within 10 s";
}

}  // namespace
