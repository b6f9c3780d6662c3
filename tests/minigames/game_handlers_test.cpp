// The five family handlers: rounds started at the chosen table (and refused at a locked one),
// stakes, stops, and the four rooms bought on their pads.
#include "minigames/game_handlers.h"

#include <string>

#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/camera.h"
#include "platform/format.h"
#include "platform/ui.h"
#include "player/player_interaction.h"
#include "progression/area_unlocks.h"
#include "state/event_manager.h"
#include "state/game_database.h"
#include "state/state_test_support.h"
#include "ui/camera_handler.h"

namespace {

using engine::Object;
using engine::Vec3;
using GD = GameDatabase;

// A table whose round is only recorded: the handlers are tested apart from the table rounds.
// Its stop raises OnMiniGameComplete, as a table's stop does.
template <class Base>
struct Recorded : Base {
  int starts = 0;
  int stops = 0;
  int64_t startFrame = -1;
  void StartMiniGame() override {
    ++starts;
    startFrame = this->world().time().frameCount;
  }
  void StopMachine() override {
    ++stops;
    EventManager::Event_OnMiniGameComplete();
  }
};

// What the tests need to know of a family.
template <class H>
struct Family;
// The roulette has no key, price, open check or camera here, because it is not bought as a room.
// Tests that use those run on the four room families.
template <>
struct Family<RolleteGameHandler> {
  using M = RolleteMachine;
  static constexpr const char* stem = "ROLLETE";
  static constexpr MiniGameType type = MiniGameType::RolleteGame;
  static auto& Tables(RolleteGameHandler& h) { return h.RolleteMachines; }
  static auto& Handler(MiniGameManager& m) { return m.m_RolleteGame; }
};
// For the rooms, key is where the money paid so far is stored, unlocked is the last call recorded
// when the room opens, and Price returns a reference so that a test can set it before the handler
// starts.
template <>
struct Family<DiceGame> {
  using M = DiceMachine;
  static constexpr const char* stem = "DICE";
  static constexpr const char* key = "PREF_DICE_VALUE";
  static constexpr const char* unlocked = "Complete DiceGame_Unlocked";
  static constexpr MiniGameType type = MiniGameType::DiceGame;
  static auto& Tables(DiceGame& h) { return h.DiceMachinesCollection; }
  static auto& Handler(MiniGameManager& m) { return m.m_DiceGame; }
  static int& Price(DiceGame& h) { return h.MAXSCORE_DICEGAME; }
  static bool Open() { return GD::DiceGameUnlocked(); }
  static engine::CompRef<engine::VirtualCamera>& Camera(CameraHandler& c) { return c.virtualCamera2; }
};
template <>
struct Family<CardGame> {
  using M = CardMachine;
  static constexpr const char* stem = "CARD";
  static constexpr const char* key = "PREF_CARD_VALUE";
  static constexpr const char* unlocked = "Complete CardGame_Unlocked";
  static constexpr MiniGameType type = MiniGameType::CardGame;
  static auto& Tables(CardGame& h) { return h.CardMachines; }
  static auto& Handler(MiniGameManager& m) { return m.m_CardGame; }
  static int& Price(CardGame& h) { return h.MAXSCORE_CARDGAME; }
  static bool Open() { return GD::CardGameUnlocked(); }
  static engine::CompRef<engine::VirtualCamera>& Camera(CameraHandler& c) { return c.virtualCamera2; }
};
template <>
struct Family<HorseGame> {
  using M = HorseMachine;
  static constexpr const char* stem = "HORSE";
  static constexpr const char* key = "PREF_HORSE_VALUE";
  static constexpr const char* unlocked = "Complete HorseGame_Unlocked";
  static constexpr MiniGameType type = MiniGameType::HorseGame;
  static auto& Tables(HorseGame& h) { return h.HorseMachinesCollection; }
  static auto& Handler(MiniGameManager& m) { return m.m_HorseGame; }
  static int& Price(HorseGame& h) { return h.MAXSCORE_HORSERACEGAME; }
  static bool Open() { return GD::HorseGameUnlocked(); }
  static engine::CompRef<engine::VirtualCamera>& Camera(CameraHandler& c) { return c.virtualCamera3; }
};
// This family mixes two names: its tables and handler say Race, while its stored key, price field
// and open check say Car. Tests should take them from here, as a key built from the class name
// would miss.
template <>
struct Family<RaceGame> {
  using M = RaceMachine;
  static constexpr const char* stem = "RACE";
  static constexpr const char* key = "PREF_CAR_VALUE";
  static constexpr const char* unlocked = "Complete RaceGame_Unlocked";
  static constexpr MiniGameType type = MiniGameType::RaceGame;
  static auto& Tables(RaceGame& h) { return h.RaceMachinesCollection; }
  static auto& Handler(MiniGameManager& m) { return m.m_RaceGame; }
  static int& Price(RaceGame& h) { return h.MAXSCORE_CARRACEGAME; }
  static bool Open() { return GD::CarGameUnlocked(); }
  static engine::CompRef<engine::VirtualCamera>& Camera(CameraHandler& c) { return c.virtualCamera4; }
};

// A scene of one family: the registry with its handler, the player at the origin, the cameras,
// and the family's tables in list order (each open or locked, at its distance along +x).
template <class H>
struct HandlerScene : StateTest {
  using F = Family<H>;
  using Table = Recorded<typename F::M>;

  // x is the distance from the player, who stands at the origin, and batCharge is the number of
  // chips one press stakes.
  struct TableSpec {
    float x;
    bool open;
    int batCharge = 10;
  };

  using StateTest::rec;
  using StateTest::store;
  using StateTest::world;

  H* handler = nullptr;
  MiniGameManager* manager = nullptr;
  CameraHandler* cameras = nullptr;
  PlayerInteraction* interaction = nullptr;
  std::vector<Table*> tables;
  // Counts OnMiniGameComplete, whether it came from a table's stop or, for a refused round, from
  // the handler itself.
  int completions = 0;

  void SetUp() override {
    StateTest::SetUp();
    // A case table runs SetUp again on the same fixture: nothing of the last world stays.
    handler = nullptr;
    manager = nullptr;
    cameras = nullptr;
    interaction = nullptr;
    tables.clear();
    completions = 0;
    store().SetInt("IS_FIRST_TIME", 1);
    EventManager::OnMiniGameComplete.Subscribe(this, "test", [this] { ++completions; });
  }
  void TearDown() override {
    // Removes the same pair that SetUp subscribed. A test with several cases runs SetUp again on
    // this fixture, and a leftover subscription would count one completion twice.
    EventManager::OnMiniGameComplete.Unsubscribe(this, "test");
    StateTest::TearDown();
  }

  // Store keys that the handler or a table reads at start must be written before this call, apart
  // from the lock states, which come from specs. The configure callback runs after the tables are
  // listed and before the load ends, so it is the place to set prices and scene references.
  void Build(const std::vector<TableSpec>& specs, const std::function<void(H&)>& configure = nullptr) {
    GameManager& gm = MakeGameManager(false);
    world->BeginLoad();
    Object& player = world->CreateObject("Player");
    player.tag = "Player";
    gm.SetPlayerTrans(&player);
    interaction = &player.AddComponent<PlayerInteraction>();

    Object& cams = world->CreateObject("Cameras");
    cameras = &cams.AddComponent<CameraHandler>();
    cameras->virtualCamera = &world->CreateObject("CM Player", &cams).AddComponent<engine::VirtualCamera>();
    for (auto* slot : {&cameras->virtualCamera2, &cameras->virtualCamera3, &cameras->virtualCamera4}) {
      auto& cam = world->CreateObject("CM", &cams).AddComponent<engine::VirtualCamera>();
      // The room cameras start at priority 0, so a later 10 shows that the handler has turned to
      // one of them.
      cam.Priority = 0;
      *slot = &cam;
    }

    Object& registry = world->CreateObject("Mini Games");
    manager = &registry.AddComponent<MiniGameManager>();
    handler = &world->CreateObject("Handler", &registry).AddComponent<H>();
    F::Handler(*manager) = handler;
    for (size_t i = 0; i < specs.size(); ++i) {
      Object& o = world->CreateObject("Table " + std::to_string(i));
      o.SetPosition(Vec3(specs[i].x, 0.0f, 0.0f));
      Table& t = o.AddComponent<Table>();
      // The enum counts from 1, so the first table is number One. The number is part of the
      // table's store key, which is why it is set before UnlockKey is asked for below.
      t.MachineNoEnum = static_cast<MachineNo>(i + 1);
      t.BatCharge = specs[i].batCharge;
      t.chipSpwnPoint = &world->CreateObject("Chip Spawn", &o);
      t.ChipCollectDatas = {ChipCollectData{&world->CreateObject("Pile", &o), 0.0f, {}}};
      store().SetInt(t.UnlockKey(), specs[i].open ? 1 : 0);
      F::Tables(*handler).push_back(&t);
      tables.push_back(&t);
    }
    if (configure) configure(*handler);
    world->EndLoad();
    world->RunFrames(1);
  }

  int BetChips(size_t table) const { return static_cast<int>(tables[table]->CollectedChips.size()); }
  bool LoggedOutOfMoney() const { return world->log().Contains("Out of Money!!"); }
};

using RouletteScene = HandlerScene<RolleteGameHandler>;
using DiceScene = HandlerScene<DiceGame>;
using RaceScene = HandlerScene<RaceGame>;

// A typed suite is named after the template it is given, so each suite needs its own alias of the
// same scene. This one runs on all five families; the aliases further down cover the rooms and the
// two race rooms.
template <class H>
using AnyHandler = HandlerScene<H>;
using AllHandlers = ::testing::Types<RolleteGameHandler, DiceGame, CardGame, HorseGame, RaceGame>;
TYPED_TEST_SUITE(AnyHandler, AllHandlers);

TYPED_TEST(AnyHandler, StakesMoveBatChargeChipsToTheirSideAndOntoTheTable) {
  this->Build({{4.0f, true, 10}});
  // 49 chips pay four presses of 10 and leave 9, so the refused press further down is short by a
  // single chip.
  GD::AddChips(49);
  TypeParam& h = *this->handler;
  h.PlayMachine();
  for (SelectButton side : {SelectButton::Red, SelectButton::Red, SelectButton::Red, SelectButton::Black})
    h.AddAmount(side);
  EXPECT_EQ(this->manager->redBatAmount, 30);
  EXPECT_EQ(this->manager->blackBatAmount, 10);
  EXPECT_EQ(GD::CurrentChips(), 9);
  ASSERT_EQ(this->BetChips(0), 40);
  for (const auto& chip : this->tables[0]->CollectedChips)
    EXPECT_EQ(chip->parent(), this->tables[0]->chipSpwnPoint.get());

  // 9 chips do not pay a charge of 10: nothing moves, and all but the car race say so in the log.
  h.AddAmount(SelectButton::Red);
  EXPECT_EQ(GD::CurrentChips(), 9);
  EXPECT_EQ(this->manager->redBatAmount, 30);
  EXPECT_EQ(this->BetChips(0), 40);
  EXPECT_EQ(this->LoggedOutOfMoney(), Family<TypeParam>::type != MiniGameType::RaceGame);
  // Logs carry plain text: the line has no colour markup.
  for (const std::string& line : this->world->log().Lines())
    EXPECT_EQ(line.find("<color"), std::string::npos) << line;
}

// The player stands by its own open table, but the locked one is chosen (nearer, or first for
// the car race): no table plays, no press takes chips, and the close frees the player.
TYPED_TEST(AnyHandler, ARoundAtALockedTableIsRefusedAndItsCloseFreesThePlayer) {
  // The locked table comes first in the list and is also the nearer one (3 against 6), so both
  // ways of choosing a table land on it.
  this->Build({{3.0f, false}, {6.0f, true}});
  GD::AddChips(100);
  TypeParam& h = *this->handler;
  h.PlayMachine();
  EXPECT_EQ(h.SelectedMachine.get(), this->tables[0]);
  EXPECT_EQ(h.round.state, HandlerRound::State::Refused);
  h.AddAmount(SelectButton::Red);
  h.AddAmount(SelectButton::Black);
  // Longer than the 2.5 s a room takes from the call to its table's start, so a start that was
  // only delayed would be seen as well.
  this->world->RunSeconds(4.0);
  EXPECT_EQ(GD::CurrentChips(), 100);
  EXPECT_EQ(this->manager->redBatAmount + this->manager->blackBatAmount, 0);
  EXPECT_EQ(this->BetChips(0), 0);
  for (auto* t : this->tables) EXPECT_EQ(t->starts, 0);

  h.StopGame();
  // The completion comes from the handler here, because the table is not stopped. Without it
  // nothing would tell the player that the round is over.
  EXPECT_EQ(this->completions, 1);
  EXPECT_EQ(this->tables[0]->stops, 0);  // the locked table is left as it is
  // Back at None, the second stop below does nothing and raises no further completion.
  EXPECT_EQ(h.round.state, HandlerRound::State::None);
  h.StopGame();  // nothing left to stop
  EXPECT_EQ(this->completions, 1);
}

TYPED_TEST(AnyHandler, AStopBeforeAnyStakeEndsTheRoundAndOneAfterAStakeLetsItSettle) {
  this->Build({{4.0f, true}});
  GD::AddChips(100);
  TypeParam& h = *this->handler;
  auto& table = *this->tables[0];

  h.PlayMachine();
  // With nothing staked the stop is passed on to the table, whose StopMachine raises the
  // completion.
  h.StopGame();
  EXPECT_EQ(table.stops, 1);
  EXPECT_EQ(this->completions, 1);
  int startsAfterStop = table.starts;  // the roulette starts at once; the rooms never do now
  // This outlasts the 2.5 s start of a room, so it proves that the stop also cancelled the waiting
  // round start.
  this->world->RunSeconds(3.0);
  EXPECT_EQ(table.starts, startsAfterStop);
  EXPECT_EQ(table.starts, Family<TypeParam>::type == MiniGameType::RolleteGame ? 1 : 0);

  h.PlayMachine();
  h.AddAmount(SelectButton::Black);
  // After a stake the same call leaves the table alone. Both counters keep the 1 from the first
  // round, as this round goes on until the table settles it.
  h.StopGame();
  EXPECT_EQ(table.stops, 1);
  EXPECT_EQ(this->completions, 1);
  this->world->RunSeconds(3.0);
  EXPECT_EQ(table.starts, startsAfterStop + 1);  // the staked round plays on
  // 100 minus one press of 10: the first round cost nothing, and stopping the second does not give
  // the stake back.
  EXPECT_EQ(GD::CurrentChips(), 90);
}

TEST_F(RouletteScene, NoTableAtAllRefusesTheRoundAndTheCloseStillFreesThePlayer) {
  Build({});
  // With an empty list there is no table to select, so the press and the close below must both
  // manage without one.
  handler->PlayMachine();
  handler->AddAmount(SelectButton::Red);
  handler->StopGame();
  EXPECT_EQ(completions, 1);
}

TEST_F(DiceScene, PressesThatWouldStakeNothingOrMintChipsAreRefused) {
  struct Case {
    int batCharge;
    SelectButton side;
    bool panelClosedBetting;
  };
  // In turn: a charge of 0 stakes nothing, a charge of -5 would add 5 chips to the purse, None
  // names no side, and the last press comes while the red button is switched off.
  for (Case c : {Case{0, SelectButton::Red, false}, Case{-5, SelectButton::Black, false},
                 Case{10, SelectButton::None, false}, Case{10, SelectButton::Red, true}}) {
    // The test framework has already run SetUp, so each case first tears that world down and then
    // begins a new one; the framework's own TearDown closes the last.
    TearDown();
    SetUp();
    Build({{4.0f, true, c.batCharge}});
    Object& panel = world->CreateObject("Betting Panel");
    MiniGameUI& ui = panel.AddComponent<MiniGameUI>();
    MiniGameUI::Instance = &ui;
    auto& red = world->CreateObject("Red", &panel).AddComponent<engine::Button>();
    red.interactable = !c.panelClosedBetting;
    ui.Casino_RedButton = &red;
    GD::AddChips(100);
    handler->PlayMachine();
    handler->AddAmount(c.side);
    EXPECT_EQ(GD::CurrentChips(), 100) << c.batCharge;
    EXPECT_EQ(manager->redBatAmount + manager->blackBatAmount, 0) << c.batCharge;
    EXPECT_EQ(BetChips(0), 0) << c.batCharge;
    // The static pointer refers to an object of this case's world, so it is cleared before the
    // next TearDown takes that world away.
    MiniGameUI::Instance = nullptr;
  }
}

// ---- round start timing ----

template <class H>
using RoomHandler = HandlerScene<H>;
using RoomHandlers = ::testing::Types<DiceGame, CardGame, HorseGame, RaceGame>;
TYPED_TEST_SUITE(RoomHandler, RoomHandlers);

// The camera turns to the table 0.5 s after the frame end that follows the set-up, the table
// starts 2 s later and the countdown follows at that frame's end (the round-start routine ends).
TYPED_TEST(RoomHandler, TheRoundStartsWithTheCameraThenTheTableThenTheCountdown) {
  this->Build({{4.0f, true}});
  TypeParam& h = *this->handler;
  engine::VirtualCamera& cam = *Family<TypeParam>::Camera(*this->cameras).get();
  int64_t setUp = this->world->time().frameCount;
  h.PlayMachine();
  ASSERT_TRUE(h.PlayWheelIE.IsRunning());
  ASSERT_TRUE(this->world->RunUntil([&] { return cam.Priority == 10; }, 200));
  // One frame to reach the frame end, then 30 frames for 0.5 s at 60 frames a second.
  EXPECT_EQ(this->world->time().frameCount - setUp, 31);
  EXPECT_EQ(this->tables[0]->starts, 0);
  // 2 s are 120 frames: after 119 the table has not started, and the single frame below both
  // starts it and ends the routine.
  this->world->RunFrames(119);
  EXPECT_EQ(this->tables[0]->starts, 0);
  EXPECT_TRUE(h.PlayWheelIE.IsRunning());
  this->world->RunFrames(1);
  EXPECT_EQ(this->tables[0]->starts, 1);
  EXPECT_FALSE(h.PlayWheelIE.IsRunning());
}

TEST_F(RouletteScene, TheRouletteStartsItsTableAtOnce) {
  Build({{4.0f, true}});
  handler->PlayMachine();
  EXPECT_EQ(tables[0]->starts, 1);
  EXPECT_EQ(tables[0]->startFrame, world->time().frameCount);
}

// ---- rooms ----

TYPED_TEST(RoomHandler, ARoomOfPrice2500OpensOnTheTwentyFifthStepOf100) {
  using F = Family<TypeParam>;
  Object* lock = nullptr;
  this->Build({{4.0f, true}}, [&](TypeParam& h) {
    // Set before the load ends, so the first label the handler writes already reads 2500.
    F::Price(h) = 2500;
    Object& l = this->world->CreateObject("Lock");
    this->world->CreateObject("Shackle", &l);
    lock = &l;
    h.LockOBJ = &l;
    h.Cash_Sprite = &this->world->CreateObject("Cash");
    h.TMP_Value = &this->world->CreateObject("Price").template AddComponent<engine::Text>();
    h.EntryDoorHandler = &this->world->CreateObject("Door").template AddComponent<DoorHandler>();
  });
  TypeParam& h = *this->handler;
  EXPECT_EQ(h.TMP_Value->text, "2500");
  EXPECT_FALSE(h.EntryDoorHandler->HasUnlocked);
  GD::SetCurrentBalance(10000);
  for (int step = 1; step <= 25; ++step) {
    // Checked before each payment, so it also covers the steps already made: on the 25th pass 2400
    // is paid and the room is still closed.
    EXPECT_FALSE(F::Open()) << step;
    h.CheckToUnlock(100);
    EXPECT_EQ(h.TMP_Value->text, std::to_string(2500 - 100 * step)) << step;
  }
  EXPECT_TRUE(F::Open());
  EXPECT_EQ(this->store().GetInt(F::key), 2500);
  EXPECT_EQ(GD::CurrentBalance(), 7500);
  EXPECT_EQ(this->rec->calls.back(), F::unlocked);
  EXPECT_TRUE(h.EntryDoorHandler->HasUnlocked);
  EXPECT_FALSE(h.Cash_Sprite->activeSelf());
  EXPECT_FALSE(h.TMP_Value->gameObject().activeSelf());
  EXPECT_TRUE(lock->activeSelf());
  this->world->RunSeconds(0.4);
  EXPECT_FALSE(lock->activeSelf());  // faded out, then hidden

  // An open room ends the player's pay-in and takes nothing more.
  this->interaction->isMiniUnlocking = true;
  this->interaction->unlockTrigger1 =
      &this->world->CreateObject("Pad").template AddComponent<MiniGameUnlockTrigger>();
  h.CheckToUnlock(100);
  EXPECT_EQ(GD::CurrentBalance(), 7500);
  EXPECT_FALSE(this->interaction->isMiniUnlocking);
  EXPECT_FALSE(this->interaction->unlockTrigger1);
}

TYPED_TEST(RoomHandler, AStepPaysNoMoreThanThePurseOrWhatIsMissing) {
  using F = Family<TypeParam>;
  struct Case {
    int paidBefore, balance;
    int paid, label;
    bool open;
  };
  // A purse of 30 pays 30 and leaves 2470 missing, and an empty purse pays nothing. With 2450
  // paid, just the missing 50 of the 100 are taken, which opens the room and leaves 950.
  for (Case c : {Case{0, 30, 30, 2470, false}, Case{0, 0, 0, 2500, false}, Case{2450, 1000, 2500, 0, true}}) {
    this->TearDown();
    this->SetUp();
    this->store().SetInt(F::key, c.paidBefore);
    // No lock, door or cash object is set, so the last case also opens a room that lacks them.
    this->Build({{4.0f, true}}, [&](TypeParam& h) {
      F::Price(h) = 2500;
      h.TMP_Value = &this->world->CreateObject("Price").template AddComponent<engine::Text>();
    });
    GD::SetCurrentBalance(c.balance);
    this->handler->CheckToUnlock(100);
    EXPECT_EQ(this->store().GetInt(F::key), c.paid) << c.paidBefore << "/" << c.balance;
    EXPECT_EQ(GD::CurrentBalance(), c.balance - (c.paid - c.paidBefore)) << c.paidBefore << "/" << c.balance;
    EXPECT_EQ(this->handler->TMP_Value->text, std::to_string(c.label));
    EXPECT_EQ(F::Open(), c.open);
  }
}

// A total paid in an earlier run shows as the money still missing once the room starts.
TYPED_TEST(RoomHandler, AStoredTotalShowsAsTheRemainingPriceAtStart) {
  using F = Family<TypeParam>;
  // Stored before Build, because the handler reads the total while it starts.
  this->store().SetInt(F::key, 700);
  this->Build({{4.0f, true}}, [&](TypeParam& h) {
    h.TMP_Value = &this->world->CreateObject("Price").template AddComponent<engine::Text>();
  });
  EXPECT_EQ(this->handler->TMP_Value->text, std::to_string(F::Price(*this->handler) - 700));
  EXPECT_TRUE(this->handler->TMP_Value->gameObject().activeSelf());
}

template <class H>
using RaceRoomHandler = HandlerScene<H>;
using RaceRoomHandlers = ::testing::Types<HorseGame, RaceGame>;
TYPED_TEST_SUITE(RaceRoomHandler, RaceRoomHandlers);

// The race rooms show their characters and start their track's chips when they open.
TYPED_TEST(RaceRoomHandler, OpeningTheRoomShowsItsCharactersAndStartsTheFirstTrack) {
  Object* npc = nullptr;
  this->Build({{4.0f, true}}, [&](TypeParam& h) {
    npc = &this->world->CreateObject("Guest");
    h.NPCCollect = {npc};
  });
  // The guest was made visible, so the handler itself has hidden it at start because the room is
  // closed.
  EXPECT_FALSE(npc->activeSelf());
  EXPECT_FALSE(this->tables[0]->IsRoutineRunning("IEGenerateChips"));
  // This has to cover the family's default price. A step with an empty purse pays nothing, so with
  // too little money the loop below would never end.
  GD::SetCurrentBalance(100000);
  while (!this->handler->HasUnlocked) this->handler->CheckToUnlock(100);
  EXPECT_TRUE(npc->activeSelf());
  EXPECT_TRUE(this->tables[0]->IsRoutineRunning("IEGenerateChips"));
}

// The clothing pop-up grows in, stays its time and hides; `show` asks for it.
template <class Scene>
void ExpectPopUp(Scene& s, double seconds, const std::function<void()>& show) {
  Object* popUp = nullptr;
  s.Build({}, [&](auto& h) {
    popUp = &s.world->CreateObject("Pop Up");
    popUp->SetActive(false);
    h.ShowPopUp = popUp;
  });
  show();
  s.world->RunFrames(1);
  // One frame is enough for it to appear; 0 seconds stands for a pop-up that must stay hidden,
  // with nothing further to time.
  EXPECT_EQ(popUp->activeSelf(), seconds > 0);
  if (seconds <= 0) return;
  s.world->RunSeconds(0.35);
  EXPECT_NEAR(popUp->localScale().x, 1.0f, 1e-4f);
  // Together with the 0.35 s above, a stay of 4 s is checked at about 4.3 s, still shown, and at
  // about 4.4 s, hidden. Growth and stay together must end between the two.
  s.world->RunSeconds(seconds - 0.05);
  EXPECT_TRUE(popUp->activeSelf());
  s.world->RunSeconds(0.1);
  EXPECT_FALSE(popUp->activeSelf());
}

TEST_F(DiceScene, TheClothingPopUpShowsForFourSecondsBelowLevelTwo) {
  for (auto [clothing, seconds] : {std::pair{1, 4.0}, std::pair{2, 0.0}}) {
    TearDown();
    SetUp();
    store().SetInt(GD::DATA_CLOTHINGLEVEL_VALUE, clothing);
    // The handler is read when the callback runs, after Build has made it. A copy of the pointer
    // taken here would be null, as SetUp has just cleared it.
    ExpectPopUp(*this, seconds, [this] { handler->ShowPopUPCondition(); });
  }
}

// The car room's pad shows it for 2 s to an under-dressed player who steps on it; leaving hides it.
TEST_F(RaceScene, TheCarPadShowsTheClothingPopUpForTwoSecondsBelowLevelTwo) {
  for (auto [clothing, seconds] : {std::pair{0, 2.0}, std::pair{2, 0.0}}) {
    TearDown();
    SetUp();
    store().SetInt(GD::DATA_CLOTHINGLEVEL_VALUE, clothing);
    GD::SetCurrentBalance(5000);
    ExpectPopUp(*this, seconds, [this] {
      Object& pad = world->CreateObject("Car Pad");
      pad.tag = "CarGameTag";
      pad.AddComponent<MiniGameUnlockTrigger>();
      // The trigger method is called by hand, so the pad needs no collider. Its tag is what marks
      // it as the car room's pad.
      interaction->OnTriggerEnter(pad);
    });
  }
}

TEST_F(RaceScene, LeavingTheCarPadHidesThePopUp) {
  Object* popUp = nullptr;
  Build({}, [&](RaceGame& h) {
    popUp = &world->CreateObject("Pop Up");
    h.ShowPopUp = popUp;
  });
  Object& pad = world->CreateObject("Car Pad");
  pad.tag = "CarGameTag";
  pad.AddComponent<MiniGameUnlockTrigger>();
  interaction->OnTriggerEnter(pad);
  // Half a second is well inside the 2 s stay, so it is the leaving and not the elapsed time that
  // hides the pop-up.
  world->RunSeconds(0.5);
  EXPECT_TRUE(popUp->activeSelf());
  interaction->OnTriggerExit(pad);
  EXPECT_FALSE(popUp->activeSelf());
}

// ---- roulette: the exchanger and the further tables' pads ----

TEST_F(RouletteScene, EnableAllTableNeverTouchesTheFirstPad) {
  struct Case {
    int allUnlockTable;
    bool firstShown;
  };
  // The first pad is tried both shown and hidden under each setting, and has to keep the state it
  // had.
  for (Case c : {Case{1, false}, Case{1, true}, Case{0, true}, Case{0, false}}) {
    TearDown();
    SetUp();
    store().SetInt("AllUnlockTable", c.allUnlockTable);
    std::vector<Object*> pads;
    Object* dice = nullptr;
    Build({}, [&](RolleteGameHandler& h) {
      for (int i = 0; i < 3; ++i) {
        pads.push_back(&world->CreateObject("Pad " + std::to_string(i)));
        // The further pads begin in the opposite of the expected state, hidden with AllUnlockTable
        // at 1 and shown with 0, so a handler that did nothing would fail.
        pads.back()->SetActive(i == 0 ? c.firstShown : c.allUnlockTable == 0);
        h.TableUnlocker.push_back(pads.back());
      }
      dice = &world->CreateObject("Dice Area");
      h.DiceOBJ = dice;
    });
    world->RunSeconds(0.1);
    EXPECT_EQ(pads[0]->activeSelf(), c.firstShown);
    EXPECT_EQ(pads[1]->activeSelf(), c.allUnlockTable == 1);
    EXPECT_EQ(pads[2]->activeSelf(), c.allUnlockTable == 1);
    EXPECT_EQ(dice->activeSelf(), c.allUnlockTable == 1);
  }
}

}  // namespace
