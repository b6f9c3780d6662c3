/*
 * Exercises the game manager from its first start through play: the opening grant, the pattern of
 * floor chips, spawned chips and bundles, agents brought in, and carried bundles trimmed to fit
 * the balance. The fixture's helpers build the manager, player and agents; the tests then set the
 * balance or script the random numbers and inspect the resulting objects. Since trimming takes
 * from the stacks that agents carry, the last two tests cover those stacks alone in a bare world.
 * Movement and shrinking take time, so frames are run before their results are checked.
 */
#include <array>

#include "platform/animator.h"
#include "state/game_database.h"
#include "state/state_test_support.h"

using GD = GameDatabase;

using GameManagerTest = StateTest;

TEST_F(GameManagerTest, FirstStartGrantsOneThousandOnce) {
  MakeGameManager(/*start=*/true);
  EXPECT_EQ(world->time().targetFrameRate, 60);
  EXPECT_EQ(GD::CurrentBalance(), 1000);
  // Despite the key's name, 1 means that the first start has already happened.
  EXPECT_EQ(store().GetInt("IS_FIRST_TIME"), 1);
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Money"), 1000);
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Money_Last"), 2500);
  // The grant counts as collected money, so it reaches the 1000 mark at once and sends this single
  // event.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Start Cash_Collected_1000"}));

  // A later start on the same save grants nothing.
  MakeGameManager(true);
  EXPECT_EQ(GD::CurrentBalance(), 1000);
  // The recorder still holds the call of the first start, so a size of 1 shows that the second
  // start sent nothing.
  EXPECT_EQ(rec->calls.size(), 1u);
}

// One number drawn at load sets the stride, and chip i shows when i is a multiple of it. Stride 3
// shows chips 0, 3 and 6 of the nine.
TEST_F(GameManagerTest, FloorChipsShowEveryStrideth) {
  struct Case {
    int stride;
    std::string shown;
  };
  for (Case c : {Case{1, "111111111"}, Case{2, "101010101"}, Case{3, "100100100"}}) {
    world.reset();  // one world at a time: the hubs talk to the current one
    world = std::make_unique<engine::World>();
    // Marks the first start as done, so the opening grant stays out of this test.
    store().SetInt("IS_FIRST_TIME", 1);
    // The chips and the scripted stride have to be in place before EndLoad, because the pattern is
    // read right after it with no frame run in between.
    world->BeginLoad();
    GameManager& gm = world->CreateObject("GameManager").AddComponent<GameManager>();
    for (int i = 0; i < 9; ++i) gm.GroundChips.push_back(&world->CreateObject("Chip" + std::to_string(i)));
    world->random().ScriptInts({c.stride});
    world->EndLoad();
    std::string shown;
    for (auto& chip : gm.GroundChips) shown += chip->activeSelf() ? '1' : '0';
    EXPECT_EQ(shown, c.shown) << "stride " << c.stride;
  }
}

TEST_F(GameManagerTest, SpawnsChipsAndBundlesUnderTheirTargets) {
  GameManager& gm = MakeGameManager();
  engine::Object& pile = world->CreateObject("Pile");
  pile.SetPosition({3, 1, 0});
  // Fixes the random pick: 2 gives ChipGreen here, and 0 gives ChipRed further down.
  world->random().ScriptInts({2});
  engine::Object* chip = gm.GenerateChip(&pile);
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->name(), "ChipGreen");
  EXPECT_EQ(chip->parent(), &pile);
  // The pile stands at (3, 1, 0), so a local position of zero shows that the chip was placed
  // relative to its parent, not at the world's origin.
  EXPECT_EQ(chip->localPosition(), engine::Vec3(0));
  EXPECT_EQ(chip->localScale(), engine::Vec3(2.4f));

  engine::Object* bundle = gm.GenerateMoneyBundle(&pile);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->parent(), &pile);
  EXPECT_EQ(bundle->localScale(), engine::Vec3(0.29276f));

  // A bet chip keeps its template's scale; with no family it belongs to no handler.
  world->random().ScriptInts({0});
  engine::Object* bet = gm.SpwnRandomChip(&pile, MiniGameType::None);
  ASSERT_NE(bet, nullptr);
  EXPECT_EQ(bet->name(), "ChipRed");
  EXPECT_EQ(bet->parent(), &pile);
  EXPECT_EQ(bet->localScale(), engine::Vec3(1.0f));

  // No templates: nothing is spawned, nothing breaks.
  gm.ChipsCollection.clear();
  gm.MoneyBundle = nullptr;
  EXPECT_EQ(gm.GenerateChip(&pile), nullptr);
  EXPECT_EQ(gm.SpwnRandomChip(&pile, MiniGameType::DiceGame), nullptr);
  EXPECT_EQ(gm.GenerateMoneyBundle(&pile), nullptr);
  // The three are the chip, the bundle and the bet chip; the calls without templates added none.
  EXPECT_EQ(pile.childCount(), 3);
}

TEST_F(GameManagerTest, RemoveMoneyBundleTrimsAgentsFirstThenThePlayer) {
  struct Case {
    const char* what;
    int balance;
    int player;
    std::array<int, 3> agents;
    int playerAfter;
    std::array<int, 3> agentsAfter;
  };
  // A quarter of the balance is the number of bundles allowed for player and agents together. With
  // 100 in hand 25 may stay, but 10 + 20 + 5 = 35 are carried, so ten go: five from the second
  // agent, which empties it, then five of the first agent's twenty. The player's ten are not
  // touched.
  const Case cases[] = {
      {"400 allows 100: 8 shown stay", 400, 8, {0, 0, 0}, 8, {0, 0, 0}},
      {"balance 0, at most 1000: all three go", 0, 3, {0, 0, 0}, 0, {0, 0, 0}},
      {"8 allows 2: three of five go", 8, 5, {0, 0, 0}, 2, {0, 0, 0}},
      {"40 allows 10: the stack above 10 goes", 40, 15, {0, 0, 0}, 10, {0, 0, 0}},
      {"the last carrying agent is emptied first", 100, 10, {20, 5, 0}, 10, {15, 0, 0}},
      {"2000 allows 500: full agents stay", 2000, 100, {100, 100, 100}, 100, {100, 100, 100}},
  };
  for (const Case& c : cases) {
    world.reset();  // one world at a time: the hubs talk to the current one
    world = std::make_unique<engine::World>();
    GameManager& gm = MakeGameManager();
    PlayerJoyStickController& pc = MakePlayerAndAgents(gm);
    pc.CollectedMoneyBundle = Bundles(pc.SpawnPoint.get(), c.player);
    for (int i = 0; i < 3; ++i) {
      NavMeshPlayer& a = *gm.NavMeshPlayers[i].get();
      a.CollectedMoneyBundle = Bundles(a.SpawnPoint.get(), c.agents[i]);
      // Agents that carry nothing start out of play, so the check on leaving play below concerns
      // only those emptied by the trim.
      a.gameObject().SetActive(c.agents[i] > 0);
    }
    // Taken bundles drop out of the live list, so this copy is what lets the test follow them
    // afterwards.
    std::vector<engine::ObjectRef> before = pc.CollectedMoneyBundle;
    store().SetInt("ID_CURRENCY_CURRENT", c.balance);
    gm.RemoveMoneyBundle(nullptr);
    // The flag is already cleared when the call returns, although the taken bundles go on
    // shrinking in later frames.
    EXPECT_FALSE(gm.isWorking);
    EXPECT_EQ(static_cast<int>(pc.CollectedMoneyBundle.size()), c.playerAfter) << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(static_cast<int>(gm.NavMeshPlayers[i]->CollectedMoneyBundle.size()), c.agentsAfter[i])
          << c.what;
      // An agent emptied of everything leaves play.
      if (c.agents[i] > 0 && c.agentsAfter[i] == 0) {
        EXPECT_FALSE(gm.NavMeshPlayers[i]->gameObject().activeSelf());
      }
    }
    // Taken bundles shrink away over 0.2 s and are then gone; the rest stay.
    if (c.playerAfter < c.player) {
      engine::ObjectRef top = before.back();
      // At 60 frames a second this is 0.1 s, about halfway through the shrinking. The seven frames
      // below bring it to 13, just past 0.2 s.
      world->RunFrames(6);
      ASSERT_TRUE(top);
      EXPECT_LT(top->localScale().x, 0.9f);
      EXPECT_GT(top->localScale().x, 0.0f);
      world->RunFrames(7);
      EXPECT_FALSE(top) << c.what;
      if (c.playerAfter > 0) {
        // Bundles are taken from the top, so the bottom one must survive whenever the player keeps
        // some.
        EXPECT_TRUE(before.front()) << c.what;
      }
    }
  }
}

TEST_F(GameManagerTest, RemoveMoneyBundleNeedsThreeAgentsAndTheStack) {
  GameManager& gm = MakeGameManager();
  gm.RemoveMoneyBundle(nullptr);  // nothing wired: nothing to do
  PlayerJoyStickController& pc = MakePlayerAndAgents(gm);
  pc.CollectedMoneyBundle = Bundles(pc.SpawnPoint.get(), 4);
  // With two agents left the trim does not run at all; otherwise the balance of 0 would take all
  // four bundles.
  gm.NavMeshPlayers.pop_back();
  gm.RemoveMoneyBundle(nullptr);
  EXPECT_EQ(pc.CollectedMoneyBundle.size(), 4u);
  // A bundle object already gone ends the trimming quietly.
  MakePlayerAndAgents(gm);
  // The second wiring adds three agents to the two still listed. Dropping the first two leaves
  // only the new ones.
  gm.NavMeshPlayers.erase(gm.NavMeshPlayers.begin(), gm.NavMeshPlayers.begin() + 2);
  auto& stack = gm.mPlayerJoyStickController->CollectedMoneyBundle;
  stack = Bundles(nullptr, 3);
  // Destroys the top object while its entry stays in the list, which is the state the trim has to
  // cope with.
  world->Destroy(stack.back().get());
  gm.RemoveMoneyBundle(nullptr);
  // A balance of 0 asks for all three to go, but the trim drops the dead entry and ends there.
  EXPECT_EQ(stack.size(), 2u);
  EXPECT_FALSE(gm.isWorking);
}

TEST_F(GameManagerTest, AddAgentBringsAgentsInOneAfterAnother) {
  GameManager& gm = MakeGameManager();
  MakePlayerAndAgents(gm);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    gm.AddAgent();
    NavMeshPlayer* cur = gm.CurrentNavmeshPlayer.get();
    seen.push_back(cur ? cur->gameObject().name() : "none");
  }
  // The fourth call finds no agent after the last one and leaves none current, so the fifth starts
  // over with the first.
  EXPECT_EQ(seen, (std::vector<std::string>{"Agent0", "Agent1", "Agent2", "none", "Agent0"}));
  for (auto& a : gm.NavMeshPlayers) {
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(a->gameObject().position(), engine::Vec3(7, 0, -1));  // player + (2, 0, 2)
  }
  // An agent already in play is not moved.
  gm.CurrentNavmeshPlayer = {};
  gm.NavMeshPlayers[0]->gameObject().SetPosition({0, 0, 0});
  gm.AddAgent();
  EXPECT_EQ(gm.NavMeshPlayers[0]->gameObject().position(), engine::Vec3(0));

  // No agents: nothing changes.
  gm.NavMeshPlayers.clear();
  gm.AddAgent();
  // An empty list leaves the current agent as it was instead of clearing it.
  EXPECT_TRUE(gm.CurrentNavmeshPlayer);
}

TEST(NavMeshPlayerStacks, TakingTheLastItemLeavesPlayOnlyWhenEmpty) {
  engine::World w;
  engine::Object& a = w.CreateObject("Agent");
  engine::Object& body = w.CreateObject("Body", &a);
  auto& anim = body.AddComponent<engine::Animator>();
  auto& agent = a.AddComponent<NavMeshPlayer>();
  agent.ChipPoint = &w.CreateObject("ChipPoint", &a);
  agent.SpawnPoint = &w.CreateObject("SpawnPoint", &a);
  agent.CollectedChip.push_back(&w.CreateObject("Chip", agent.ChipPoint.get()));
  for (int i = 0; i < 5; ++i)
    agent.CollectedMoneyBundle.push_back(&w.CreateObject("Bundle", agent.SpawnPoint.get()));
  // The chip was put into the list directly, not through AddChipOBJ, so the carrying state is set
  // by hand.
  anim.SetInteger("HasChipHand", 1);

  engine::ObjectRef chip = agent.GetLastChipOBJ();
  ASSERT_TRUE(chip);
  EXPECT_EQ(chip->parent(), nullptr);
  EXPECT_EQ(anim.GetInteger("HasChipHand"), 0);
  // The chips are gone, but five bundles still keep the agent in play.
  EXPECT_TRUE(a.activeSelf());
  EXPECT_FALSE(agent.GetLastChipOBJ());

  for (int i = 0; i < 4; ++i) EXPECT_TRUE(agent.GetLastMoneyBundle());
  EXPECT_TRUE(a.activeSelf());
  EXPECT_TRUE(agent.GetLastMoneyBundle());
  // The fifth bundle was the last item of either kind, so the agent goes inactive with it.
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(agent.GetLastMoneyBundle());
}

TEST(NavMeshPlayerStacks, ItemsFlyToTheirSlots) {
  engine::World w;
  engine::Object& a = w.CreateObject("Agent");
  a.AddComponent<engine::Animator>();
  auto& agent = a.AddComponent<NavMeshPlayer>();
  agent.ChipPoint = &w.CreateObject("ChipPoint", &a);
  agent.SpawnPoint = &w.CreateObject("SpawnPoint", &a);
  for (int i = 0; i < 60; ++i) agent.AddMoneyOBJ(&w.CreateObject("Bundle"));
  engine::Object& b61 = w.CreateObject("Bundle 61");
  // Starts away from its slot, so the check fails if the bundle never travels there.
  b61.SetPosition({4, 4, 4});
  agent.AddMoneyOBJ(&b61);
  engine::Object& chip = w.CreateObject("Chip");
  agent.AddChipOBJ(&chip);
  agent.AddChipOBJ(&w.CreateObject("Chip 2"));
  EXPECT_EQ(b61.parent(), agent.SpawnPoint.get());
  EXPECT_EQ(agent.CollectedMoneyBundle.size(), 61u);
  EXPECT_EQ(a.GetComponent<engine::Animator>()->GetInteger("HasChipHand"), 1);
  w.RunSeconds(0.25);
  // The 61st bundle stands in the second column, ten up.
  engine::Vec3 p = b61.localPosition();
  // The 61st bundle has index 60, which is 50 + 10: one full column of fifty, then slot ten of the
  // next, 1.5 high.
  EXPECT_NEAR(p.y, 10 * 0.15f, 1e-4f);
  EXPECT_NEAR(p.z, -0.425f, 1e-4f);
  // The second chip has index 1 and so lies one step of 0.12 up.
  EXPECT_NEAR(agent.CollectedChip[1]->localPosition().y, 0.12f, 1e-5f);
  EXPECT_FALSE(agent.IsMoneyBundleFull());
  EXPECT_FALSE(agent.IsChipFull());
}
