// The carried stacks: chips in front, bundles on the back, the overflow to the agents, and the
// money stack following the balance one bundle per frame.
#include <string>

#include "state/game_database.h"
#include "state/state_test_support.h"

namespace {

using engine::Object;
using engine::Vec3;
using GD = GameDatabase;

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

struct StackTest : StateTest {
  void SetUp() override {
    StateTest::SetUp();
    store().SetInt("IS_FIRST_TIME", 1);  // no first-start grant in these balances
  }
  GameManager* gm = nullptr;
  PlayerJoyStickController* player = nullptr;
  Object* suitCase = nullptr;

  // Without agents the player and its two anchors are built by hand, and the game manager is
  // pointed at them directly. The suitcase is added in both cases.
  void Build(bool agents = true) {
    gm = &MakeGameManager();
    if (agents) {
      player = &MakePlayerAndAgents(*gm);
    } else {
      Object& p = world->CreateObject("Player");
      p.SetPosition({5, 0, -3});
      player = &p.AddComponent<PlayerJoyStickController>();
      player->SpawnPoint = &world->CreateObject("SpawnPoint", &p);
      player->ChipsPoint = &world->CreateObject("ChipsPoint", &p);
      gm->mPlayerJoyStickController = player;
      gm->SetPlayerTrans(&p);
    }
    suitCase = &world->CreateObject("SuitCase", &player->gameObject());
    player->SuitCase = suitCase;
  }
  NavMeshPlayer& Agent(size_t i) { return *gm->NavMeshPlayers[i].get(); }
  Object& Chip(Vec3 at = Vec3(7, 0, 0)) {
    Object& c = world->CreateObject("Chip");
    c.SetPosition(at);
    return c;
  }
  // Counts over the whole agent list, skipping empty references, so it also works on the lists
  // with a missing entry.
  int AgentBundles() {
    int n = 0;
    for (auto& a : gm->NavMeshPlayers)
      if (a) n += static_cast<int>(a->CollectedMoneyBundle.size());
    return n;
  }
};

TEST_F(StackTest, MoneyStackGrowsOneBundlePerFrameIntoTwoColumns) {
  Build();
  // One bundle stands for 50 money, so 1000 wants 20 bundles and takes 20 frames.
  GD::SetCurrentBalance(1000);
  for (int frame = 1; frame <= 20; ++frame) {
    world->RunFrames(1);
    ASSERT_EQ(player->CollectedMoneyBundle.size(), static_cast<size_t>(frame)) << "frame " << frame;
  }
  // Extra frames show that the growth stops at the wanted count.
  world->RunFrames(5);
  EXPECT_EQ(player->CollectedMoneyBundle.size(), 20u);

  // Both columns: the second stands 0.425 behind the first and starts again at the bottom.
  GD::SetCurrentBalance(5000);
  world->RunFrames(80);
  // The wait lets the last bundles finish moving into place before their positions are compared.
  world->RunSeconds(0.5);
  ASSERT_EQ(player->CollectedMoneyBundle.size(), 100u);
  struct Slot {
    int n;
    Vec3 at;
  };
  // Bundles are 0.15 apart and a column holds 50: number 49 is at 49 * 0.15 = 7.35, and number 50
  // starts the second column at height 0.
  for (Slot s : {Slot{0, {0, 0, 0}}, Slot{1, {0, 0.15f, 0}}, Slot{49, {0, 7.35f, 0}},
                 Slot{50, {0, 0, -0.425f}}, Slot{99, {0, 7.35f, -0.425f}}}) {
    Object* b = player->CollectedMoneyBundle[static_cast<size_t>(s.n)].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), player->SpawnPoint.get());
    ExpectNear(b->localPosition(), s.at, "bundle " + std::to_string(s.n));
    ExpectNear(b->localScale(), {0.5f, 0.4f, 0.5f}, "scale");
    ExpectNear(b->localEulerAngles(), {0, 90, 0}, "rotation");
  }
}

TEST_F(StackTest, WantedBundlesRoundHalvesToEvenAndOverflowToTheAgents) {
  struct Case {
    int balance;
    int player, agent0, agent1;
  };
  // Balance over 50, halves to even: 25 gives 0.5 and so 0, 75 gives 1.5 and so 2, 125 gives 2.5
  // and also 2. Above 100 bundles the rest goes to the agents in order: 12500 wants 250, shared as
  // 100, 100 and 50.
  for (Case c : {Case{25, 0, 0, 0}, Case{75, 2, 0, 0}, Case{125, 2, 0, 0}, Case{1000, 20, 0, 0},
                 Case{6000, 100, 20, 0}, Case{12500, 100, 100, 50}}) {
    // Each case gets a fresh world and store. The last SetUp is left open for the test framework's
    // own TearDown.
    TearDown();
    SetUp();
    Build();
    GD::SetCurrentBalance(c.balance);
    // More frames than the largest case's 250 bundles, at one a frame.
    world->RunFrames(300);
    EXPECT_EQ(player->CollectedMoneyBundle.size(), static_cast<size_t>(c.player)) << c.balance;
    EXPECT_EQ(Agent(0).CollectedMoneyBundle.size(), static_cast<size_t>(c.agent0)) << c.balance;
    EXPECT_EQ(Agent(1).CollectedMoneyBundle.size(), static_cast<size_t>(c.agent1)) << c.balance;
    EXPECT_EQ(Agent(0).gameObject().activeSelf(), c.agent0 > 0) << c.balance;
    if (c.agent0 > 0) ExpectNear(Agent(0).gameObject().position(), {7, 0, -1}, "agent 0 beside the player");
  }
}

TEST_F(StackTest, EveryoneFullSpawnsAndDiscardsOneBundleAFrame) {
  Build();
  GD::SetCurrentBalance(30000);  // wants 600
  world->RunFrames(420);
  // Player and three agents hold 100 each, so 400 is the ceiling although 600 are wanted.
  EXPECT_EQ(player->VisibleMoneyBundles(), 400);
  size_t objects = world->ObjectCount();
  world->RunFrames(10);
  EXPECT_EQ(player->VisibleMoneyBundles(), 400);
  // The wanted count is never reached, so spawning goes on each frame; an unchanged object count
  // shows that the surplus does not pile up.
  EXPECT_EQ(world->ObjectCount(), objects);
}

TEST_F(StackTest, FallingBalanceShrinksTheStackOneBundlePerFrame) {
  Build();
  GD::SetCurrentBalance(1000);
  world->RunFrames(25);
  GD::SetCurrentBalance(400);
  for (int frame = 1; frame <= 12; ++frame) {
    world->RunFrames(1);
    // The list shrinks as soon as a bundle is taken, from 20 towards the 8 that 400 money wants.
    ASSERT_EQ(player->CollectedMoneyBundle.size(), static_cast<size_t>(20 - frame)) << "frame " << frame;
  }
  world->RunFrames(5);
  EXPECT_EQ(player->CollectedMoneyBundle.size(), 8u);
  world->RunSeconds(0.25);
  // A taken bundle leaves the list first but stays a child of the anchor while it shrinks, so the
  // children are counted only after a wait.
  EXPECT_EQ(player->SpawnPoint->childCount(), 8);  // the taken ones shrank away and are gone

  // Agents give up theirs first, then leave play.
  GD::SetCurrentBalance(5500);  // 110
  // Growing from 8 to 110 takes 102 frames.
  world->RunFrames(150);
  ASSERT_EQ(Agent(0).CollectedMoneyBundle.size(), 10u);
  GD::SetCurrentBalance(5000);
  // Ten frames for the ten surplus bundles; all come from the agent, and losing the last one
  // deactivates it.
  world->RunFrames(10);
  EXPECT_EQ(Agent(0).CollectedMoneyBundle.size(), 0u);
  EXPECT_FALSE(Agent(0).gameObject().activeSelf());
  EXPECT_EQ(player->CollectedMoneyBundle.size(), 100u);
}

TEST_F(StackTest, PausedPlayerStillFollowsTheBalance) {
  Build();
  // Pausing stops the walking only; the money stack is still updated every frame.
  player->PlayerPause();
  GD::SetCurrentBalance(500);
  world->RunFrames(10);
  EXPECT_EQ(player->CollectedMoneyBundle.size(), 10u);
}

TEST_F(StackTest, FewerThanThreeAgentsAreSafe) {
  struct Case {
    const char* what;
    int agents;
    bool nullEntry;
  };
  for (Case c : {Case{"none", 0, false}, Case{"one", 1, false}, Case{"a missing entry", 1, true}}) {
    TearDown();
    SetUp();
    Build(/*agents=*/c.agents > 0);
    // Cuts the agent list down to the case's length; the empty reference then goes in front, so
    // the one real agent is second.
    gm->NavMeshPlayers.resize(static_cast<size_t>(c.agents));
    if (c.nullEntry) gm->NavMeshPlayers.insert(gm->NavMeshPlayers.begin(), engine::CompRef<NavMeshPlayer>());
    GD::SetCurrentBalance(30000);
    // At most 200 bundles fit here, 100 on the player and 100 on one agent, so 260 frames fill
    // everything.
    world->RunFrames(260);
    EXPECT_EQ(player->CollectedMoneyBundle.size(), 100u) << c.what;
    // A missing entry is passed over: the agent after it still carries the overflow.
    EXPECT_EQ(AgentBundles(), c.agents > 0 ? 100 : 0) << c.what;
    // Chips past the 60th: to the agent with room, else discarded; the list keeps 60.
    for (int i = 0; i < 61; ++i) player->AddMachineChip(&Chip(), false, true);
    EXPECT_EQ(player->CollectedItems.size(), 60u) << c.what;
    // The 61st chip counts towards the balance even where no agent is there to show it.
    EXPECT_EQ(GD::CurrentChips(), 61) << c.what;
    GD::SetCurrentBalance(0);
    world->RunFrames(400);
    EXPECT_EQ(player->VisibleMoneyBundles(), 0) << c.what;
  }
}

TEST_F(StackTest, FloorChipSpinsThenLandsAtItsHeight) {
  Build();
  Object* chips[3];
  for (int i = 0; i < 3; ++i) {
    chips[i] = &Chip(Vec3(7.0f + i, 0, 0));
    // The second argument adds the chip to the balance, which is why three chips are counted below
    // before any has landed.
    player->AddChipItem(chips[i], true);
  }
  EXPECT_EQ(player->CollectedItems.size(), 3u);  // listed at once
  EXPECT_EQ(GD::CurrentChips(), 3);
  world->RunSeconds(0.45);
  EXPECT_EQ(chips[0]->parent(), nullptr);  // still spinning
  EXPECT_NEAR(chips[0]->position().y, 1.0f, 1e-3f);
  EXPECT_TRUE(suitCase->activeSelf());
  world->RunSeconds(0.3);
  // Each chip lands 0.125 above the one before, in the order they were added: 0, 0.125 and 0.25.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(chips[i]->parent(), player->ChipsPoint.get());
    ExpectNear(chips[i]->localPosition(), {0, i * 0.125f, 0}, "chip height");
    ExpectNear(chips[i]->localScale(), {0.5f, 0.6f, 0.5f}, "chip scale");
  }
  EXPECT_FALSE(suitCase->activeSelf());
}

TEST_F(StackTest, MachineChipsStackWithOrWithoutTweenAndTheSixtiethStays) {
  Build();
  Object& placed = Chip();
  placed.SetEulerAngles({0, 45, 0});
  // With both flags off the chip is put in place at once, without a tween and without counting
  // towards the balance. The suitcase stays visible, as it is hidden only once a tweened chip
  // arrives.
  player->AddMachineChip(&placed, false, false);
  ExpectNear(placed.localPosition(), {0, 0, 0}, "placed");
  ExpectNear(placed.localScale(), Vec3(2.37f), "placed scale");
  EXPECT_NEAR(placed.eulerAngles().y, 45.0f, 1e-2f);  // orientation kept
  EXPECT_TRUE(suitCase->activeSelf());
  EXPECT_EQ(GD::CurrentChips(), 0);

  for (int i = 1; i < 60; ++i) player->AddMachineChip(&Chip(), true, true);
  world->RunSeconds(0.5);
  ASSERT_EQ(player->CollectedItems.size(), 60u);
  for (size_t i = 0; i < 60; ++i) ASSERT_TRUE(player->CollectedItems[i]) << "chip " << i << " discarded";
  // The index is 59, so the top chip lies at 59 * 0.125 = 7.375.
  ExpectNear(player->CollectedItems[59]->localPosition(), {0, 59 * 0.125f, 0}, "60th chip");
  EXPECT_FALSE(suitCase->activeSelf());

  // The 61st goes to agent 0, which joins beside the player.
  Object& extra = Chip();
  player->AddChipItem(&extra, true);
  EXPECT_EQ(player->CollectedItems.size(), 60u);
  ASSERT_EQ(Agent(0).CollectedChip.size(), 1u);
  EXPECT_TRUE(Agent(0).gameObject().activeSelf());
  ExpectNear(Agent(0).gameObject().position(), {7, 0, -1}, "agent 0 beside the player");
  world->RunSeconds(0.3);
  ExpectNear(extra.localScale(), {0.6f, 0.65f, 0.6f}, "agent chip scale");
}

TEST_F(StackTest, RemoveChipsSendsAgentsChipsFirstThenTheTopChip) {
  Build();
  Object& target = world->CreateObject("Exchanger");
  target.SetPosition({20, 1, 0});
  Object* own[2] = {&Chip(), &Chip()};
  for (Object* c : own) player->AddMachineChip(c, false, true);
  Object& carried = Chip();
  Agent(1).gameObject().SetActive(true);
  Agent(1).AddChipOBJ(&carried);
  // The agent's chip was handed over without touching the balance, so one is added to make owned
  // and shown agree. Otherwise the balance could reach zero early, which wipes all the chips.
  GD::AddChips(1);  // 3 owned, 3 shown
  // Hidden by hand, since chips placed without a tween leave the suitcase showing.
  suitCase->SetActive(false);

  player->RemoveChips(&target, true);  // the agent's chip goes first, the agent leaves
  EXPECT_EQ(GD::CurrentChips(), 2);
  EXPECT_EQ(player->CollectedItems.size(), 2u);
  EXPECT_FALSE(Agent(1).gameObject().activeSelf());
  // This reference turns empty once the object is destroyed, so it can be tested after frames have
  // run, unlike a raw pointer.
  engine::ObjectRef flying(&carried);
  world->RunSeconds(0.05);
  ASSERT_TRUE(flying);  // on its way to the exchanger
  EXPECT_EQ(flying->parent(), nullptr);
  world->RunSeconds(0.05);
  EXPECT_FALSE(flying);  // arrived and gone

  player->RemoveChips(nullptr, false);  // a lost bet: no target, destroyed at once
  // Chips leave from the top, so the one added last goes first. The raw pointer is read before
  // another frame runs.
  EXPECT_TRUE(own[1]->destroyed());
  // With the second argument false the chip leaves the stack but the balance stays at 2.
  EXPECT_EQ(GD::CurrentChips(), 2);
  EXPECT_FALSE(suitCase->activeSelf());
  player->RemoveChips(&target, false);
  EXPECT_TRUE(player->CollectedItems.empty());
  EXPECT_TRUE(suitCase->activeSelf());  // the last chip of the own stack left
}

TEST_F(StackTest, ChipBalanceReachingZeroWipesEveryVisibleChip) {
  Build();
  Object& target = world->CreateObject("Exchanger");
  std::vector<Object*> shown;
  for (int i = 0; i < 3; ++i) {
    shown.push_back(&Chip());
    player->AddMachineChip(shown.back(), false, false);
  }
  shown.push_back(&Chip());
  // The spin lasts longer than the 0.2 seconds run below, so this chip is still unparented when
  // the wipe comes.
  player->AddChipItem(shown.back(), false);  // still in its spin, listed but not a child yet
  shown.push_back(&Chip());
  Agent(0).gameObject().SetActive(true);
  Agent(0).AddChipOBJ(shown.back());
  world->RunSeconds(0.2);
  suitCase->SetActive(false);
  // Five chips are visible but only this one is owned, so a single removal brings the balance to
  // zero while four would remain on show.
  GD::AddChips(1);

  player->RemoveChips(&target, true);
  EXPECT_EQ(GD::CurrentChips(), 0);
  // Checked before the next frame, while the raw pointers can still be read.
  for (Object* c : shown) EXPECT_TRUE(c->destroyed());
  EXPECT_TRUE(player->CollectedItems.empty());
  EXPECT_TRUE(Agent(0).CollectedChip.empty());
  EXPECT_FALSE(Agent(0).gameObject().activeSelf());
  EXPECT_TRUE(suitCase->activeSelf());
  world->RunSeconds(1.0);
  EXPECT_EQ(player->ChipsPoint->childCount(), 0);  // no spin completes onto the anchor later
}

}  // namespace
