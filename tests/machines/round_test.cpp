// Table rounds played out on the shipped templates: the luck roll decides, the table shows the
// colour that came up, the stakes are settled and the bet chips handed over.
#include <cmath>

#include "machine_fixture.h"
#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/npc_seat.h"
#include "machines/race_machine.h"
#include "minigames/mini_game_manager.h"
#include "platform/look.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"
#include "state/event_manager.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "state/luck_system.h"

namespace {

const char* kTables = R"(
  {"template":"Roulette Table","name":"Roulette One","position":[10,0,0]},
  {"template":"Dice Table","name":"Dice One","position":[0,0,20]},
  {"template":"Card Table","name":"Card One","position":[20,0,20]},
  {"template":"Horse Track","name":"Horse One","position":[60,0,0]},
  {"template":"Car Track","name":"Car One","position":[60,0,60]})";

class Rounds : public MachineScene {
 protected:
  void SetUp() override {
    MachineScene::SetUp();
    EventManager::OnMiniGameComplete.Subscribe(this, "count", [this] { ++completes; });
  }
  void TearDown() override {
    EventManager::OnMiniGameComplete.Unsubscribe(this, "count");
    MachineScene::TearDown();
  }
  void StartTables(std::vector<std::pair<std::string, int>> seed = {}) {
    for (auto kv : std::vector<std::pair<std::string, int>>{{"IS_FIRST_TIME", 1},
                                                            {"FirstTutTime", 1},
                                                            {"ID_CURRENCY_CURRENT", 5000},
                                                            {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1},
                                                            {"MINIGAME_MACHINE_DICE_UNLOCKED_1", 1},
                                                            {"MINIGAME_MACHINE_CARD_UNLOCKED_1", 1}})
      seed.push_back(kv);
    Start(kTables, Rows(R"({"ChipTime":60,"ChipCapacity":0})"), seed);
    // Level 0 always loses, level 1 (almost) always wins; money factor 1.5.
    auto* gm = GameManager::Instance;
    gm->LuckFactorDatas = {LuckFactorData{}, LuckFactorData{}};
    gm->LuckFactorDatas[0].LuckPercentage = 0.0f;
    gm->LuckFactorDatas[1].LuckPercentage = 99.99f;
    gm->MoneyValueDatas = {MoneyValueData{}};
    gm->MoneyValueDatas[0].ReturnMoneyTimes = 1.5f;
    game->RunFrames(2);
    // The seated customers draw from the same random source; keep them out of the rounds' draws.
    for (const char* t : {"Roulette One", "Dice One", "Card One"})
      for (int i = 0; i < 3; ++i)
        if (auto* s = Get<NPCSeat>(std::string(t) + "/ChairNPC " + std::to_string(i))) s->CancelInvoke();
  }
  void Luck(bool win) {
    store().SetInt("DATA_LUCKFACTORLEVEL_VALUE", win ? 1 : 0);
    LuckSystem::luckGoodCount = LuckSystem::luckBadCount = 0;
  }
  void Stake(int red, int black) {
    MiniGameManager::Instance->redBatAmount = red;
    MiniGameManager::Instance->blackBatAmount = black;
  }
  // Plays one round to its OnMiniGameComplete.
  void Play(MachineBase& m, int maxSeconds = 30) {
    int before = completes;
    m.StartMiniGame();
    ASSERT_TRUE(game->RunUntil([&] { return completes > before; }, maxSeconds * 60));
  }
  int Money() { return store().GetInt("ID_CURRENCY_CURRENT", 0); }
  // The pip count on the face of a die that points up.
  int FaceUp(const engine::Object& die) {
    const std::vector<std::pair<int, engine::Vec3>> faces = {
        {1, {0, 1, 0}}, {6, {0, -1, 0}}, {2, {1, 0, 0}}, {5, {-1, 0, 0}}, {3, {0, 0, 1}}, {4, {0, 0, -1}}};
    int best = 0;
    float up = -2;
    for (const auto& [v, n] : faces)
      if (float y = (die.rotation() * n).y; y > up) up = y, best = v;
    return best;
  }
  bool InList(const engine::Object* o, const std::vector<engine::ObjectRef>& list) {
    for (const auto& r : list)
      if (r.get() == o) return true;
    return false;
  }
  // The pocket the ball lies in, or none.
  const engine::Object* BallPocket(RolleteMachine& r) {
    for (const auto* list : {&r.RedPoints, &r.BlackPoints})
      for (const auto& p : *list) {
        engine::Vec3 d = p->position() - r.Ball->position();
        if (std::hypot(d.x, d.z) < 0.02f) return p.get();
      }
    return nullptr;
  }

  int completes = 0;
};

TEST_F(Rounds, RouletteWinsItsFirstThreeRoundsWhateverTheLuckAndDropsTheBallInTheSettledColour) {
  StartTables();
  auto& r = *Get<RolleteMachine>("Roulette One");
  Luck(false);
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE(round);
    Stake(0, round == 2 ? 10 : 0);  // rounds without stakes count too
    Play(r);
    EXPECT_EQ(r.isRolleteGameWin, round <= 3);
    EXPECT_EQ(store().GetInt("IS_WIN", 0), std::min(round, 3));
    // No stake on red: the player's side is black, so black comes up on a win.
    const engine::Object* pocket = BallPocket(r);
    ASSERT_NE(pocket, nullptr);
    EXPECT_TRUE(InList(pocket, round <= 3 ? r.BlackPoints : r.RedPoints));
    EXPECT_TRUE(Shown("Roulette One/PriceUI"));
  }
  EXPECT_EQ(completes, 4);
}

TEST_F(Rounds, ABallThatNeverMeetsItsPocketIsDroppedIntoItAtTheTimeLimit) {
  StartTables();
  auto& r = *Get<RolleteMachine>("Roulette One");
  // Pockets off the ball's orbit: the ball never passes close enough to stop by itself.
  for (const auto* list : {&r.RedPoints, &r.BlackPoints})
    for (const auto& p : *list) p->SetLocalPosition(p->localPosition() * 0.3f);
  Stake(0, 0);
  Play(r, 40);
  const engine::Object* pocket = BallPocket(r);
  ASSERT_NE(pocket, nullptr);
  EXPECT_TRUE(InList(pocket, r.BlackPoints));  // a forced win for black, the player's side
}

TEST_F(Rounds, EqualStakesCountAsRedAtTheCardAndAsBlackElsewhere) {
  StartTables({{"IS_WIN", 3}});
  auto& card = *Get<CardMachine>("Card One");
  auto& dice = *Get<DiceMachine>("Dice One");
  GameDatabase::AddChips(2000);
  for (bool win : {true, false}) {
    SCOPED_TRACE(win);
    int chips = GameDatabase::CurrentChips(), money = Money();
    Luck(win);
    Stake(500, 500);
    Play(card);
    // Card: the player is red, so red comes up on a win, black on a loss.
    auto* face = Get<engine::MeshRenderer>("Card One/Table/Card");
    EXPECT_EQ(face->materials[0].texture, win ? "cards_red" : "cards_black");
    EXPECT_EQ(GameDatabase::CurrentChips() - chips, win ? 750 : 0);  // ceil(1.5 x 500)
    EXPECT_EQ(Money(), money);                                       // a loss of 500 - 500
    Luck(win);
    Play(dice);
    // Dice: the player is black; the black die is odd exactly when red comes up.
    EXPECT_EQ(FaceUp(*Find("Dice One/Table/Black Die")) % 2 == 1, !win);
  }
}

// A win credits the factor times the stake rounded up, with the factor the decimal the upgrade
// table holds: the float nearest 2.2 lies a little above it and must not round 22 up to 23.
TEST_F(Rounds, AWinPaysTheDecimalFactorTimesTheStakeRoundedUp) {
  StartTables({{"IS_WIN", 3}});
  auto& card = *Get<CardMachine>("Card One");
  GameDatabase::AddChips(100000);
  struct Case {
    float factor;
    int stake, credited;
  };
  for (Case c : {Case{2.2f, 5, 11}, Case{2.2f, 10, 22}, Case{2.7f, 10, 27}, Case{2.9f, 10, 29},
                 Case{2.1f, 10, 21}, Case{3.4f, 5, 17}, Case{3.15f, 20, 63}, Case{3.7f, 10, 37},
                 Case{2.35f, 3, 8}, Case{1.5f, 501, 752}, Case{2.0f, 1000000000, 2000000000}}) {
    SCOPED_TRACE(testing::Message() << c.factor << " x " << c.stake);
    GameManager::Instance->MoneyValueDatas[0].ReturnMoneyTimes = c.factor;
    Luck(true);
    Stake(c.stake, 0);
    int chips = GameDatabase::CurrentChips();
    Play(card);
    EXPECT_EQ(GameDatabase::CurrentChips() - chips, c.credited);
    store().SetInt("ID_CURRENCY_CHIPS_CURRENT", 100000);
  }
}

TEST_F(Rounds, ALostRoundWithdrawsTheDifferenceAndSendsTheCarriedChipsToTheTable) {
  StartTables({{"IS_WIN", 3}});
  auto& card = *Get<CardMachine>("Card One");
  auto* player = Get<PlayerJoyStickController>("Player");
  for (int i = 0; i < 5; ++i) player->AddMachineChip(&world().CreateObject("carried"), false, false);
  for (int i = 0; i < 4; ++i) card.AddChip(&world().CreateObject("bet"));
  Luck(false);
  Stake(1000, 0);
  int money = Money();
  Play(card);
  EXPECT_EQ(money - Money(), 1000);
  EXPECT_EQ(player->VisibleChips(), 0);  // only the five there were
  // Red was the player's side: black comes up.
  EXPECT_EQ(Get<engine::MeshRenderer>("Card One/Table/Card")->materials[2].texture, "cards_black");
  EXPECT_TRUE(card.CollectedChips.empty());  // cleared one every 0.05 s before the end
}

TEST_F(Rounds, TheRedDieAlwaysShowsEvenAndTheBlackDieOddExactlyWhenRedComesUp) {
  StartTables({{"IS_WIN", 3}});
  auto& dice = *Get<DiceMachine>("Dice One");
  struct Case {
    int red, black;
    bool win, blackOdd;
  };
  for (Case c : {Case{20, 0, true, true}, Case{20, 0, false, false}, Case{0, 20, true, false},
                 Case{0, 20, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.red << "/" << c.black << " win " << c.win);
    GameDatabase::AddChips(100);
    Luck(c.win);
    Stake(c.red, c.black);
    Play(dice);
    game->RunSeconds(0.5);
    EXPECT_EQ(FaceUp(*dice.RedDiceTrans.get()) % 2, 0);
    EXPECT_EQ(FaceUp(*dice.BlackDiceTrans.get()) % 2 == 1, c.blackOdd);
  }
}

TEST_F(Rounds, ALostHorseRaceBackingRedLetsBlackWinWhileTheCameraFollowsRed) {
  StartTables();
  auto& h = *Get<HorseMachine>("Horse One");
  Luck(false);
  Stake(20, 0);
  h.StartMiniGame();
  ASSERT_TRUE(game->RunUntil([&] { return h.redDistance > 5.0; }, 600));
  EXPECT_EQ(h.blackSpeed, HorseMachine::kFastSpeed);
  EXPECT_EQ(h.redSpeed, HorseMachine::kSpeed);
  engine::Vec3 cam = h.HorseTrack->position(), p = h.HorsePath->PointAt(h.redDistance);
  EXPECT_NEAR(cam.x, p.x, 1e-3f);
  EXPECT_NEAR(cam.z, p.z, 1e-3f);
  ASSERT_TRUE(game->RunUntil([&] { return completes > 0; }, 1200));
  EXPECT_TRUE(world().log().Contains("RedHorse Lose!!"));
  EXPECT_FALSE(world().log().Contains("RedHorse Win!!"));
  EXPECT_EQ(h.RedHorseTrans->position(), h.redDicOriginalPos);  // back on the start marks
}

TEST_F(Rounds, TheCarRaceFinishesAtTheSameDistanceWhicheverCarWinsWithTheWinnerAhead) {
  StartTables({{"IS_WIN", 3}});
  auto& c = *Get<RaceMachine>("Car One");
  double lap = c.pathCreator1->length();
  EXPECT_NEAR(c.pathCreator2->length(), lap + RaceMachine::kRedRunIn, 1e-3);
  for (bool redWins : {true, false}) {
    SCOPED_TRACE(redWins);
    GameDatabase::AddChips(100);
    Luck(true);
    Stake(redWins ? 20 : 0, redWins ? 0 : 20);
    c.StartMiniGame();
    ASSERT_TRUE(game->RunUntil(
        [&] { return world().log().Contains(redWins ? "Red Car Win!!" : "Black Car Win!!"); }, 1200));
    double winner = redWins ? c.redDistance : c.blackDistance;
    double loser = redWins ? c.blackDistance : c.redDistance;
    EXPECT_NEAR(winner, lap + RaceMachine::kRedRunIn, 0.5);
    EXPECT_GT(winner - loser, 2.0);  // visibly ahead at the line
    ASSERT_TRUE(game->RunUntil([&] { return !c.IsRoutineRunning("TrackGame"); }, 600));
    world().log().Clear();
  }
}

TEST_F(Rounds, StoppingMidRoundRestoresTheTableAndCompletesOnce) {
  StartTables({{"IS_WIN", 3}});
  auto& card = *Get<CardMachine>("Card One");
  auto& horse = *Get<HorseMachine>("Horse One");
  auto& car = *Get<RaceMachine>("Car One");
  auto& roulette = *Get<RolleteMachine>("Roulette One");
  engine::Vec3 cardHome = card.CardTrans->position();
  struct Case {
    MachineBase* m;
    double stopAt;
  };
  for (Case c :
       {Case{&card, 4.2}, Case{&card, 4.2}, Case{&horse, 4.5}, Case{&car, 5.0}, Case{&roulette, 2.0}}) {
    SCOPED_TRACE(c.m->gameObject().name());
    Luck(true);
    Stake(20, 0);
    int before = completes, chips = GameDatabase::CurrentChips();
    c.m->StartMiniGame();
    for (const auto& p : c.m->Particles) p->SetActive(true);  // as if the win effects were showing
    game->RunSeconds(c.stopAt);
    c.m->StopMachine();
    game->RunSeconds(12);
    EXPECT_EQ(completes, before + 1);
    EXPECT_EQ(GameDatabase::CurrentChips(), chips);  // nothing settled
    for (const auto& p : c.m->Particles) EXPECT_FALSE(p->activeSelf());
    if (c.m->PriceUI) {
      EXPECT_TRUE(c.m->PriceUI->activeSelf());
    }
  }
  // Twice stopped mid-slide, the card still rests where it started.
  EXPECT_LT(glm::length(card.CardTrans->position() - cardHome), 1e-4f);
  EXPECT_EQ(horse.RedHorseTrans->position(), horse.redDicOriginalPos);
  EXPECT_EQ(horse.horseAnimator[0]->TriggerCount("HorseIdel"), 1);
  EXPECT_EQ(car.BlackCarTrans->position(), car.blackDicOriginalPos);
}

TEST_F(Rounds, AWonRoundHandsUpToTwoHundredBetChipsOverOnePerFrameAndMoreAtOnce) {
  StartTables({{"IS_WIN", 3}});
  auto& dice = *Get<DiceMachine>("Dice One");
  for (int n : {150, 250}) {
    SCOPED_TRACE(n);
    for (int i = 0; i < n; ++i) dice.AddChip(&world().CreateObject("bet"));
    GameDatabase::AddChips(n);
    Luck(true);
    Stake(n, 0);
    dice.StartMiniGame();
    // The hand-over starts 1 s after the result.
    ASSERT_TRUE(game->RunUntil([&] { return dice.CollectedChips.size() < static_cast<size_t>(n); }, 900));
    EXPECT_EQ(dice.CollectedChips.size(), n > MachineBase::kHandOverAtOnce ? 0u : static_cast<size_t>(n - 1));
    game->RunFrames(n);
    EXPECT_TRUE(dice.CollectedChips.empty());
    EXPECT_EQ(Find("Dice One/Chip Spawn")->childCount(), 0);  // all gone to the player
    ASSERT_TRUE(game->RunUntil([&] { return !dice.IsRoutineRunning("TrackGame"); }, 600));
  }
}

TEST_F(Rounds, PressesAreRefusedOnceTheTableHasReadTheStakesAndOpenAgainAfterTheRound) {
  StartTables();
  // Relative to the table's start, the betting of a room table closes 3.1 s and a frame after
  // it; the roulette's 4.1 s after it.
  struct Case {
    const char* table;
    double earliestRead;
  };
  for (Case c : {Case{"Dice One", 3.12}, Case{"Card One", 3.12}, Case{"Horse One", 3.12},
                 Case{"Car One", 3.12}, Case{"Roulette One", 3.5}}) {
    SCOPED_TRACE(c.table);
    auto* m = Find(c.table)->GetComponent<MachineBase>();
    Stake(0, 0);
    double start = world().time().time;
    m->StartMiniGame();
    ASSERT_TRUE(game->RunUntil([&] { return !m->AcceptsStakes(); }, 900));
    EXPECT_GE(world().time().time - start, c.earliestRead);
    ASSERT_TRUE(game->RunUntil([&] { return m->AcceptsStakes(); }, 1800));
    ASSERT_TRUE(game->RunUntil([&] { return !m->IsRoutineRunning("TrackGame"); }, 600));
  }
}

}  // namespace
