// The shipped casino's follower agents: three, hidden at start, each in one of three looks a
// player tells apart; overflow brings them in beside the player and they follow its walk.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/input.h"
#include "platform/look.h"
#include "platform/navigation.h"
#include "player/nav_mesh_player.h"
#include "player/player_joystick_controller.h"
#include "state/game_manager.h"

namespace {

using engine::Vec3;

float Flat(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

std::unique_ptr<app::GameContext> Casino(int balance) {
  analytics::SetServices({});
  app::GameOptions o;
  o.store = engine::MakeMemoryStore();
  o.store->SetInt("IS_FIRST_TIME", 1);
  o.store->SetInt("ID_CURRENCY_CURRENT", balance);
  return std::make_unique<app::GameContext>(std::move(o));
}

std::string LookKey(const engine::FigureLook& f) {
  auto c = [](engine::Vec4 v) { return std::to_string(v.x) + std::to_string(v.y) + std::to_string(v.z); };
  return c(f.bodyColor) + c(f.legColor) + c(f.hairColor);
}

TEST(CasinoAgents, ThreeHiddenAgentsEachInOneOfThreeDistinctLooks) {
  auto game = Casino(0);
  GameManager* gm = GameManager::Instance;
  ASSERT_EQ(gm->NavMeshPlayers.size(), 3u);
  for (auto& ref : gm->NavMeshPlayers) {
    NavMeshPlayer* a = ref.get();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->gameObject().activeSelf());
    ASSERT_TRUE(a->Agent);
    ASSERT_TRUE(a->SpawnPoint && a->ChipPoint);
    ASSERT_EQ(a->NPCs.size(), 3u);
    std::set<std::string> looks;
    int shown = 0;
    for (auto& look : a->NPCs) {
      auto* figure = look->GetComponent<engine::FigureLook>();
      ASSERT_NE(figure, nullptr);
      looks.insert(LookKey(*figure));
      if (look->activeSelf()) {
        ++shown;
        EXPECT_EQ(a->GetAnimator(), look->GetComponent<engine::Animator>());
      }
    }
    EXPECT_EQ(looks.size(), 3u) << "looks a player cannot tell apart";
    EXPECT_EQ(shown, 1);
    // The agent's stacks sit where the player's do: bundles behind, chips in front.
    auto* pc = gm->mPlayerJoyStickController.get();
    EXPECT_EQ(a->SpawnPoint->localPosition(), pc->SpawnPoint->localPosition());
    EXPECT_EQ(a->ChipPoint->localPosition(), pc->ChipsPoint->localPosition());
  }
  // The follow points stand behind the player (it faces +x), on the walkable floor.
  engine::Object* player = game->Find("Player");
  ASSERT_EQ(gm->mPlayerJoyStickController->AIPath.size(), 3u);
  for (auto& t : gm->mPlayerJoyStickController->AIPath) {
    ASSERT_TRUE(t);
    EXPECT_LT(t->position().x, player->position().x - 1.0f);
    Vec3 on;
    EXPECT_TRUE(game->world->Service<engine::Navigation>().NearestPoint(t->position(), &on, 0.3f));
  }
}

TEST(CasinoAgents, OverflowBringsTheFirstAgentInAndItFollowsThePlayersWalk) {
  auto game = Casino(6000);  // 120 bundles: 100 on the player, 20 on the first agent
  GameManager* gm = GameManager::Instance;
  auto* pc = gm->mPlayerJoyStickController.get();
  NavMeshPlayer& first = *gm->NavMeshPlayers[0].get();
  game->RunFrames(130);
  EXPECT_EQ(pc->CollectedMoneyBundle.size(), 100u);
  EXPECT_EQ(first.CollectedMoneyBundle.size(), 20u);
  EXPECT_TRUE(first.gameObject().activeSelf());
  EXPECT_FALSE(gm->NavMeshPlayers[1]->gameObject().activeSelf());
  EXPECT_FALSE(gm->NavMeshPlayers[2]->gameObject().activeSelf());
  game->RunSeconds(0.5);
  for (auto& b : first.CollectedMoneyBundle) ASSERT_EQ(b->parent(), first.SpawnPoint.get());

  // Walk up the hall for two seconds: the agent keeps within a few metres, then closes in on its
  // follow point once the player stops.
  engine::Object& player = pc->gameObject();
  Vec3 from = player.position();
  engine::Input::Of(*game->world).HoldStick({0.0f, 1.0f});
  float farthest = 0.0f;
  for (int f = 0; f < 120; ++f) {
    game->RunFrames(1);
    farthest = std::max(farthest, Flat(first.gameObject().position(), player.position()));
  }
  engine::Input::Of(*game->world).ReleaseStick();
  EXPECT_GT(Flat(player.position(), from), 10.0f);
  EXPECT_LT(farthest, 5.0f);
  game->RunSeconds(1.5);
  ASSERT_TRUE(first.Target);
  EXPECT_LT(Flat(first.gameObject().position(), first.Target->position()), 0.5f);
  EXPECT_FLOAT_EQ(first.GetAnimator()->GetFloat("Blend"), 0.0f);
}

TEST(CasinoAgents, EveryoneFullShowsFourHundredAndDiscardsTheRest) {
  auto game = Casino(30000);  // wants 600
  GameManager* gm = GameManager::Instance;
  auto* pc = gm->mPlayerJoyStickController.get();
  game->RunFrames(420);
  EXPECT_EQ(pc->VisibleMoneyBundles(), 400);
  for (auto& a : gm->NavMeshPlayers) {
    EXPECT_TRUE(a->IsMoneyBundleFull());
    EXPECT_TRUE(a->gameObject().activeSelf());
  }
  size_t objects = game->world->ObjectCount();
  game->RunFrames(10);
  EXPECT_EQ(pc->VisibleMoneyBundles(), 400);
  EXPECT_EQ(game->world->ObjectCount(), objects);
}

}  // namespace

namespace {

// The wings' floors join the walkable floor only once the casino star opens them, so agents
// follow the player in (and never path into a locked wing).
TEST(CasinoAgents, AnOpenWingJoinsTheWalkableFloor) {
  auto reachesBar = [](int stars) {
    analytics::SetServices({});
    app::GameOptions o;
    o.store = engine::MakeMemoryStore();
    o.store->SetInt("IS_FIRST_TIME", 1);
    o.store->SetInt("DATA_CASINOSTARLEVEL_VALUE", stars);
    o.store->SetInt("DATA_CASINOSTARLEVELINT_VALUE", stars);
    app::GameContext game(std::move(o));
    game.RunFrames(30);
    const Vec3 inBar(15, 0, 22);
    auto path = game.world->Service<engine::Navigation>().FindPath(game.Find("Player")->position(), inBar);
    return !path.empty() && Flat(path.back(), inBar) < 0.5f;
  };
  EXPECT_FALSE(reachesBar(1));
  EXPECT_TRUE(reachesBar(4));
}

}  // namespace
