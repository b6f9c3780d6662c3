// Tables' lock states, paying for them on their pads, the spend guard, restarts, the seat
// customers, the upgrade spot and the template's layout.
#include "machine_fixture.h"
#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/machine_collect_money.h"
#include "machines/machine_unlock.h"
#include "machines/race_machine.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "progression/spend_guard.h"
#include "state/event_manager.h"
#include "state/game_database.h"

namespace {

// A table of any family built from plain objects: play point, pad with its label, lock, pick-up
// spot, one pile, three seats and a move point.
std::string Table(const std::string& name, const std::string& type, const std::string& number, int x,
                  const std::string& extra = "") {
  // References are written as paths from the scene root, so this prefix has to equal the table's
  // own name, and two tables must not share one.
  std::string p = name + "/";
  // Horse and race tables get no seats, move point, felt or price text among their fields, though
  // the child objects are still built for them.
  bool payable = type != "HorseMachine" && type != "RaceMachine";
  std::string fields = R"("MachineNoEnum":")" + number + R"(","PlayPoint":")" + p + R"(Play","LockOBJ":")" +
                       p + R"(Lock","ChipsCollect":")" + p + R"(Collect","MachineUnlockOBJ":")" + p +
                       R"(Pad","ChipCollectDatas":[{"SpwanPoint":")" + p + R"(Pile"}])";
  if (payable)
    fields += R"(,"ChairNPC":[")" + p + R"(Seat 0",")" + p + R"(Seat 1",")" + p +
              R"(Seat 2"],"Movepoint":")" + p + R"(Move","MachineOBJ":[")" + p + R"(Felt"],"Text_Price":")" +
              p + R"(Price")";
  // Just card and dice pads name their own family. Any other type falls through to RolleteGame, so
  // the horse and race pads carry it too; no test here pays on those.
  std::string family = type == "CardMachine"   ? "CardGame"
                       : type == "DiceMachine" ? "DiceGame"
                                               : "RolleteGame";
  // The child names have to match the paths built above. The table stands at z 30 and Move at
  // local z -5, so a table at x 20 has its move point at (20, 0, 25).
  return R"({"name":")" + name + R"(","position":[)" + std::to_string(x) +
         R"(,0,30],"components":[{"type":")" + type + R"(","fields":{)" + fields + extra + R"(}}],"children":[
      {"name":"Play"},{"name":"Lock"},{"name":"Collect"},{"name":"Pile"},{"name":"Felt"},
      {"name":"Seat 0"},{"name":"Seat 1"},{"name":"Seat 2"},{"name":"Move","position":[0,0,-5]},
      {"name":"Price","components":[{"type":"RectTransform"},{"type":"Text"}]},
      {"name":"Pad","components":[{"type":"MachineUnlock","fields":{"MiniGameTypeEnum":")" +
         family + R"(","TMP_Value":")" + p + R"(Pad/Label","TMP_Hint":")" + p + R"(Pad/Hint"}}],
       "children":[{"name":"Label","components":[{"type":"RectTransform"},{"type":"Text"}]},
                   {"name":"Hint","components":[{"type":"RectTransform"},{"type":"Text"}]}]}]})";
}

std::string Families() {
  return Table("Dice 1", "DiceMachine", "One", 0) + "," + Table("Card 1", "CardMachine", "One", 10) + "," +
         Table("Card 2", "CardMachine", "Two", 20) + "," + Table("Horse 1", "HorseMachine", "One", 30) + "," +
         Table("Horse 2", "HorseMachine", "Two", 40) + "," + Table("Car 1", "RaceMachine", "One", 50);
}

std::string FamilyLists() {
  return R"({"path":"Dice Game","component":"DiceGame","fields":{"DiceMachinesCollection":["Dice 1"]}},
    {"path":"Card Game","component":"CardGame","fields":{"CardMachines":["Card 1","Card 2"]}},
    {"path":"Horse Game","component":"HorseGame","fields":{"HorseMachinesCollection":["Horse 1","Horse 2"]}},
    {"path":"Race Game","component":"RaceGame","fields":{"RaceMachinesCollection":["Car 1"]}})";
}

// Scenes with all five families; a test picks its starting state through the store keys it seeds.
class Unlocking : public MachineScene {
 protected:
  // The seed holds store keys set for the new game, and carry is an earlier game's store to go on
  // from. Leaving IS_FIRST_TIME out gives the 1000 starting money; seeding it to 1 starts with an
  // empty purse, so such tests add the money they need.
  void StartAll(const std::vector<std::pair<std::string, int>>& seed = {},
                const engine::KvStore* carry = nullptr) {
    // The first exchanger is part of every casino: the spend guard keeps its price.
    Start(
        Roulettes() + "," + Families() +
            R"(,{"name":"Exchanger One","components":[{"type":"ExchangerUnlock","fields":{"MachineNoEnum":"One"}}]})",
        RouletteList() + "," + FamilyLists(), seed, carry);
  }
  std::string Label(const std::string& path) { return Get<engine::Text>(path)->PlainText(); }
};

TEST_F(Unlocking, AFreshGameShowsEachFamilyInItsLockState) {
  StartAll();
  game->RunFrames(30);
  EXPECT_EQ(GameDatabase::CurrentBalance(), 1000);
  struct Case {
    const char* table;
    bool open;
    // False in each case below, also for the open Horse 1 and Car 1: they are open without a
    // purchase, and that alone does not start the chip routine.
    bool producing;
  };
  for (Case c : {Case{"Roulette One", false, false}, Case{"Roulette Two", false, false},
                 Case{"Dice 1", false, false}, Case{"Card 2", false, false}, Case{"Horse 1", true, false},
                 Case{"Horse 2", false, false}, Case{"Car 1", true, false}}) {
    engine::Object* t = Find(c.table);
    auto* m = t->GetComponent<MachineBase>();
    ASSERT_NE(m, nullptr) << c.table;
    EXPECT_EQ(m->hasUnlockedMachine, c.open) << c.table;
    EXPECT_EQ(m->IsRoutineRunning("IEGenerateChips"), c.producing) << c.table;
    std::string p = std::string(c.table) + "/";
    // Searching with rfind from position 0 is a prefix test. The roulette template calls these
    // children PlayPoint and Unlock Pad, while the tables built above call them Play and Pad.
    bool roulette = p.rfind("Roulette", 0) == 0;
    EXPECT_EQ(Shown(p + (roulette ? "PlayPoint" : "Play")), c.open) << c.table;
    EXPECT_EQ(Shown(p + (roulette ? "Unlock Pad" : "Pad")), !c.open) << c.table;
    EXPECT_EQ(Shown(p + "Lock"), !c.open) << c.table;
  }
  // A locked roulette table's body lets the player through; its pad label shows the price.
  EXPECT_FALSE(Find("Roulette One")->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(Label("Roulette One/Unlock Pad/Label/Value"), "500");
  EXPECT_EQ(Label("Dice 1/Pad/Label"), "500");
}

TEST_F(Unlocking, CardTwoIsPaidInFiveStepsAndOpensOnTheFifth) {
  StartAll(
      {{"IS_FIRST_TIME", 1}, {"First_Exchange_Unlocked", 1}, {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1}});
  Currency::Add(800);
  auto* card = Get<CardMachine>("Card 2");
  engine::Object* player = Find("Player");
  // Each call moves 100 from the purse into the table's paid sum. After step 4 the sum is 400 and
  // the table is still locked; step 5 makes it 500, the price, and leaves 300 of the 800.
  for (int step = 1; step <= 5; ++step) {
    EXPECT_EQ(card->UnlockWithMoney(100), 100) << step;
    EXPECT_EQ(card->GetCurrentValue(), step * 100) << step;
    EXPECT_EQ(GameDatabase::CurrentBalance(), 800 - step * 100) << step;
    EXPECT_EQ(card->hasUnlockedMachine, step == 5) << step;
  }
  EXPECT_EQ(store().GetInt("MINIGAME_MACHINE_CARD_UNLOCKED_2"), 1);
  EXPECT_TRUE(Shown("Card 2/Play"));
  EXPECT_TRUE(Shown("Card 2/Felt"));
  EXPECT_FALSE(Shown("Card 2/Pad"));
  EXPECT_EQ(Label("Card 2/Price"), "500");
  EXPECT_NE(world().Find("Particle_MachineUnlock"), nullptr);
  game->RunFrames(2);
  EXPECT_EQ(player->position(), engine::Vec3(20, 0, 25));  // Movepoint's x and z
  game->RunSeconds(2.1);
  EXPECT_EQ(world().Find("Particle_MachineUnlock"), nullptr);
  // Card One stays locked; a price that is not a multiple of 100 is not overpaid.
  auto* card1 = Get<CardMachine>("Card 1");
  // The purse still holds 300, so the second step is cut to 50 by what is missing from the price
  // (150 - 100) and not by lack of money.
  card1->MachinePrice = 150;
  EXPECT_EQ(card1->UnlockWithMoney(100), 100);
  EXPECT_EQ(card1->UnlockWithMoney(100), 50);
  EXPECT_EQ(card1->GetCurrentValue(), 150);
  EXPECT_TRUE(card1->hasUnlockedMachine);
}

TEST_F(Unlocking, PadLabelCountsDownAndHidesWhenTheTableOpens) {
  StartAll({{"IS_FIRST_TIME", 1},
            {"First_Exchange_Unlocked", 1},
            {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1},
            {"MINIGAME_MACHINE_CARD_UNLOCKED_VALUE_1", 200}});
  auto* pad = Get<MachineUnlock>("Card 1/Pad");
  EXPECT_EQ(Label("Card 1/Pad/Label"), "300");
  Currency::Add(1000);
  std::vector<std::string> seen;
  std::vector<bool> more;
  for (int i = 0; i < 3; ++i) {
    // The call returns true while there is more to pay and false on the step that opens the table,
    // so a caller that repeats it stops by itself. With 200 of 500 already paid, the label goes
    // from 300 to 200 to 100 and is then hidden.
    more.push_back(pad->UnlockExecute());
    seen.push_back(Shown("Card 1/Pad/Label") ? Label("Card 1/Pad/Label") : "hidden");
  }
  EXPECT_EQ(more, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(seen, (std::vector<std::string>{"200", "100", "hidden"}));
  EXPECT_TRUE(Get<CardMachine>("Card 1")->hasUnlockedMachine);
  EXPECT_FALSE(pad->UnlockExecute());  // already open: nothing more is taken
  // A step that takes nothing resets lastPaid. If the 100 of the step before remained, a caller
  // reading it would count money that was not taken.
  EXPECT_EQ(pad->lastPaid, 0);
}

TEST_F(Unlocking, RouletteTwoTakesNothingBeforeTheFirstExchanger) {
  // Roulette One is bought but First_Exchange_Unlocked is left out, and that alone holds table Two
  // back, even with 1000 in the purse.
  StartAll({{"IS_FIRST_TIME", 1}, {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1}});
  auto* pad = Get<MachineUnlock>("Roulette Two/Unlock Pad");
  auto* two = Get<RolleteMachine>("Roulette Two");
  Currency::Add(1000);
  EXPECT_FALSE(pad->UnlockExecute());
  // The table refuses by itself as well, so the rule also holds for callers that do not go through
  // the pad.
  EXPECT_EQ(two->UnlockWithMoney(100), 0);
  EXPECT_EQ(GameDatabase::CurrentBalance(), 1000);
  // A refused payment writes nothing: the key must not even appear with a zero.
  EXPECT_FALSE(store().HasKey("MINIGAME_MACHINE_ROLLETE_UNLOCKED_VALUE_2"));
  EXPECT_EQ(Label("Roulette Two/Unlock Pad/Label/Value"), "1000");
}

TEST_F(Unlocking, MoneyForTheFirstExchangerAndTableIsKeptUntilTheyAreBought) {
  StartAll();
  // 1000 money, the exchanger (500) and roulette One (500) not bought: the dice pad takes nothing
  // and says why; roulette One's own pad may take its price.
  auto* dicePad = Get<MachineUnlock>("Dice 1/Pad");
  // The reserve is the unpaid part of both prices, 500 + 500. That is the whole purse, so 1000 -
  // 1000 leaves nothing for the other pads.
  EXPECT_EQ(SpendGuard::Reserve(), 1000);
  EXPECT_FALSE(dicePad->UnlockExecute());
  EXPECT_EQ(dicePad->lastPaid, 0);
  EXPECT_EQ(GameDatabase::CurrentBalance(), 1000);
  EXPECT_TRUE(Shown("Dice 1/Pad/Hint"));
  EXPECT_EQ(Label("Dice 1/Pad/Hint"), "Keep 1000 for the exchanger and the first table");

  auto* onePad = Get<MachineUnlock>("Roulette One/Unlock Pad");
  int steps = 0;
  while (onePad->UnlockExecute()) ++steps;
  EXPECT_EQ(steps, 4);  // the fifth opens the table
  EXPECT_TRUE(Get<RolleteMachine>("Roulette One")->hasUnlockedMachine);
  EXPECT_EQ(GameDatabase::CurrentBalance(), 500);
  // The reserve is now the exchanger's 500, equal to the purse. The exchanger's own pad may draw
  // on it, while a pad with no claim gets 500 - 500 = 0.
  EXPECT_EQ(SpendGuard::Allowed(100, SpendGuard::Pad::FirstExchanger), 100);
  EXPECT_EQ(SpendGuard::Allowed(100), 0);

  // Half the exchanger paid: 250 of the 500 left are free to spend.
  store().SetInt("EXCHANGER_CURRENT_AMOUNT_1", 250);
  EXPECT_EQ(SpendGuard::Allowed(400), 250);
  EXPECT_EQ(SpendGuard::Hint(), "Keep 250 for the exchanger");
  // Once an exchanger is open nothing is held back.
  store().SetInt("EXCHANGER_CURRENT_UNLOCKED_1", 1);
  EXPECT_EQ(SpendGuard::Reserve(), 0);
  EXPECT_TRUE(dicePad->UnlockExecute());
  EXPECT_EQ(dicePad->lastPaid, 100);
  EXPECT_FALSE(Shown("Dice 1/Pad/Hint"));
}

// The pads say why they cannot take money while nobody stands on them, and say nothing once a
// step would take some.
TEST_F(Unlocking, ALockedPadSaysWhyItCannotTakeMoneyNow) {
  // One starting state and the hint expected on two pads; an empty text means that the hint is
  // hidden.
  struct Case {
    const char* when;
    std::vector<std::pair<std::string, int>> seed;
    const char* dice;  // Dice 1's pad
    const char* two;   // roulette Two's pad
  };
  // In the fresh case the 1000 is fully reserved, which stops the dice pad, while roulette Two
  // waits for the exchanger whatever the purse holds. The second case seeds IS_FIRST_TIME and so
  // has no money; the third leaves it out to get the 1000 with nothing held back.
  const Case cases[] = {
      {"fresh", {}, "Keep 1000 for the exchanger and the first table", "Buy the exchanger first"},
      {"exchanger open, no money",
       {{"IS_FIRST_TIME", 1},
        {"EXCHANGER_CURRENT_UNLOCKED_1", 1},
        {"First_Exchange_Unlocked", 1},
        {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1}},
       "No money to pay in",
       "No money to pay in"},
      {"exchanger open, money",
       {{"EXCHANGER_CURRENT_UNLOCKED_1", 1},
        {"First_Exchange_Unlocked", 1},
        {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1}},
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    StartAll(c.seed);
    game->RunFrames(2);
    EXPECT_EQ(Label("Dice 1/Pad/Hint"), c.dice);
    // This looks at the first character: an empty string begins with its terminator, so no text
    // goes together with no hint shown.
    EXPECT_EQ(Shown("Dice 1/Pad/Hint"), *c.dice != 0);
    // The roulette template hangs the hint under Label; in the tables built above it is a direct
    // child of the pad.
    EXPECT_EQ(Label("Roulette Two/Unlock Pad/Label/Hint"), c.two);
    EXPECT_EQ(Shown("Roulette Two/Unlock Pad/Label/Hint"), *c.two != 0);
  }
  // Roulette One's own pad is never held back for itself.
  StartAll();
  game->RunFrames(2);
  EXPECT_FALSE(Shown("Roulette One/Unlock Pad/Label/Hint"));
}

TEST_F(Unlocking, ARestartRestoresTablesPaymentsAndSeats) {
  StartAll({{"IS_FIRST_TIME", 1},
            {"First_Exchange_Unlocked", 1},
            {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1},
            {"EXCHANGER_CURRENT_UNLOCKED_1", 1},
            {"MACHINE_DATA_ROLLETE_CAPACITY_NO_1", 3}});
  Currency::Add(5000);
  auto* card = Get<CardMachine>("Card 1");
  // Five steps of 100 buy the card table, while the dice table is left at 200 of 500, so the
  // restart has one finished and one partial purchase to restore.
  for (int i = 0; i < 5; ++i) card->UnlockWithMoney(100);
  Get<DiceMachine>("Dice 1")->UnlockWithMoney(100);
  Get<DiceMachine>("Dice 1")->UnlockWithMoney(100);
  game->RunFrames(3);
  // Taken before the second start, because store() names the new game's store after it. The seed
  // is empty, so what the new game knows of the purchases comes from here.
  engine::KvStore& old = store();
  StartAll({}, &old);
  game->RunFrames(3);
  EXPECT_TRUE(Get<CardMachine>("Card 1")->hasUnlockedMachine);
  EXPECT_TRUE(Get<CardMachine>("Card 1")->IsRoutineRunning("IEGenerateChips"));
  EXPECT_TRUE(Shown("Card 1/Play"));
  EXPECT_FALSE(Get<DiceMachine>("Dice 1")->hasUnlockedMachine);
  EXPECT_EQ(Get<DiceMachine>("Dice 1")->GetCurrentValue(), 200);
  EXPECT_EQ(Label("Dice 1/Pad/Label"), "300");
  EXPECT_TRUE(Get<RolleteMachine>("Roulette One")->hasUnlockedMachine);
  EXPECT_TRUE(Find("Roulette One")->GetComponent<engine::BoxCollider>()->enabled());
  // Capacity level 3 seats two customers, also straight after a restart.
  EXPECT_TRUE(Shown("Roulette One/ChairNPC 0"));
  EXPECT_TRUE(Shown("Roulette One/ChairNPC 1"));
  EXPECT_FALSE(Shown("Roulette One/ChairNPC 2"));
}

TEST_F(Unlocking, SeatCustomersFollowTheCapacityLevel) {
  StartAll({{"IS_FIRST_TIME", 1}, {"MINIGAME_MACHINE_CARD_UNLOCKED_1", 1}});
  auto* card = Get<CardMachine>("Card 1");
  // The seats are written one character per chair in list order, 1 for shown and 0 for hidden.
  struct Case {
    int level;
    std::string seats;
  };
  // The number of shown seats follows 1 + level / 2, held between 1 and 3: level 3 gives 2, level
  // 9 would give 5 and stays at 3, level -2 would give 0 and is raised to 1. The -2 case comes
  // right after a full table, so it also checks that seats are emptied again.
  for (Case c : {Case{0, "100"}, Case{1, "100"}, Case{2, "110"}, Case{3, "110"}, Case{4, "111"},
                 Case{5, "111"}, Case{9, "111"}, Case{-2, "100"}, Case{1, "100"}}) {
    store().SetInt("MACHINE_DATA_CARD_CAPACITY_NO_1", c.level);
    card->RefreshChairNPC();
    std::string seats;
    for (int i = 0; i < 3; ++i) seats += Shown("Card 1/Seat " + std::to_string(i)) ? '1' : '0';
    EXPECT_EQ(seats, c.seats) << "level " << c.level;
  }
  // A locked table seats nobody.
  EXPECT_FALSE(Shown("Card 2/Seat 0"));
}

TEST_F(Unlocking, TheUpgradeSpotOpensThePanelOnlyAfterHalfASecond) {
  Start(Roulettes(), RouletteList(), {{"IS_FIRST_TIME", 1}, {"MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1}});
  std::vector<MiniGameType> raised;
  // The address of token is the subscriber's identity, used again to unsubscribe at the end. The
  // callback captures locals by reference, so it must be gone before this function returns.
  int token = 0;
  EventManager::OnMachineUpgradeTrigger.Subscribe(&token, "test",
                                                  [&](MiniGameType t) { raised.push_back(t); });
  engine::Object* player = Find("Player");
  engine::Vec3 spot = Find("Roulette One/Upgrade Spot")->position();
  struct Case {
    double stay;
    size_t raisedAfter;
  };
  // One stay is below the half second and one above it. The longer one must raise the event once,
  // not again on later frames.
  for (Case c : {Case{0.3, 0}, Case{0.6, 1}}) {
    raised.clear();
    player->SetPosition(spot);
    game->RunSeconds(c.stay);
    // Six units away is out of the spot. The extra second shows that leaving cancels the wait,
    // since a timer still running would fire within it.
    player->SetPosition(spot + engine::Vec3(0, 0, -6));
    game->RunSeconds(1.0);
    EXPECT_EQ(raised.size(), c.raisedAfter) << c.stay;
    if (!raised.empty()) {
      EXPECT_EQ(raised[0], MiniGameType::RolleteGame);
    }
  }
  EventManager::OnMachineUpgradeTrigger.UnsubscribeAll(&token);
}

TEST_F(Unlocking, TheRouletteTemplateKeepsItsPlacesApart) {
  Start(Roulettes(), RouletteList());
  engine::Object* t = Find("Roulette One");
  auto* m = t->GetComponent<RolleteMachine>();
  EXPECT_EQ(m->ChairNPC.size(), 3u);
  EXPECT_LE(m->BatCharge, 20);
  EXPECT_EQ(Find("Roulette One/ChipsCollect")->tag, "MachineCollect");
  EXPECT_EQ(Find("Roulette One/Unlock Pad")->tag, "MachineUnlock");
  EXPECT_NE(Find("Roulette One/ChipsCollect")->GetComponent<MachineCollectMoney>(), nullptr);
  // The player's body put on Movepoint touches no volume of the table and not its body.
  engine::Vec3 mp = m->Movepoint->position();
  engine::Aabb player{mp + engine::Vec3(-0.4f, 0, -0.4f), mp + engine::Vec3(0.4f, 1.8f, 0.4f)};
  int volumes = 0;
  for (auto* col : t->GetComponentsInChildren<engine::Collider>(true)) {
    engine::Aabb b = col->bounds();
    // Just x and z are compared, so a volume above or below the player's box counts as touching
    // too. The comparisons are strict, which allows a shared edge.
    bool overlaps =
        b.min.x < player.max.x && b.max.x > player.min.x && b.min.z < player.max.z && b.max.z > player.min.z;
    EXPECT_FALSE(overlaps) << col->gameObject().Path();
    volumes += col->isTrigger;
  }
  EXPECT_EQ(volumes, 4);
  // The floor chip carries the mark the player picks it up by.
  EXPECT_NE(game->Spawn("Floor Chip").GetComponent<ChipsTrigger>(), nullptr);
}

TEST_F(Unlocking, AChipsCollectionTriggerRunsItsActionsWhenThePlayerWalksIn) {
  // Sign starts hidden and Zone lies at x 30, away from the player. Empty has no OnTriggerEntere
  // list at all, which is the unbound case called below.
  Start(R"({"name":"Sign","active":false},
    {"name":"Zone","position":[30,0,0],"components":[
      {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[2,2,2]}},
      {"type":"ChipsCollectionTrigger","fields":{"OnTriggerEntere":[{"target":"Sign","op":"show"}]}}]},
    {"name":"Empty","components":[{"type":"ChipsCollectionTrigger"}]})");
  Get<ChipsCollectionTrigger>("Empty")->InvokeEvent();  // nothing bound: nothing happens
  game->RunFrames(2);
  EXPECT_FALSE(Shown("Sign"));
  Find("Player")->SetPosition({30, 0, 0});
  game->RunFrames(2);
  EXPECT_TRUE(Shown("Sign"));
}

}  // namespace
